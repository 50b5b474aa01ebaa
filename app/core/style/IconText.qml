import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Pelvoran.Core

// A control's icon and text, laid out as the toolkit's icon label lays them out, but the text is
// always plain: the toolkit's own label reads anything that looks like markup as rich text. An icon
// given by name is a glyph of the theme's icon font ("add", "refresh"), one given by source an image.
Item {
    id: root

    property int display: T.AbstractButton.TextBesideIcon
    property bool mirrored: false
    property int alignment: Qt.AlignCenter
    property real spacing: 0
    property var icon
    property string text
    property font font
    property color color
    property real leftPadding: 0
    property real rightPadding: 0
    property real topPadding: 0
    property real bottomPadding: 0
    // Lets a control tell this content item from one a view put in its place.
    readonly property bool iconText: true
    readonly property alias label: label

    readonly property bool __showIcon: display !== T.AbstractButton.TextOnly && !!icon && (String(icon.name).length > 0 || String(icon.source).length > 0)
    readonly property bool __glyph: !!icon && String(icon.source).length === 0
    readonly property bool __showText: display !== T.AbstractButton.IconOnly && text.length > 0
    readonly property bool __under: display === T.AbstractButton.TextUnderIcon
    readonly property real __iconWidth: !__showIcon ? 0 : __glyph ? icon.width : image.implicitWidth
    readonly property real __iconHeight: !__showIcon ? 0 : __glyph ? icon.height : image.implicitHeight
    readonly property real __gap: __showIcon && __showText && __iconWidth > 0 ? spacing : 0
    readonly property real __textWidth: __showText ? label.implicitWidth : 0
    readonly property real __textHeight: __showText ? label.implicitHeight : 0

    readonly property real __availableWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property real __availableHeight: Math.max(0, height - topPadding - bottomPadding)
    readonly property real __shownTextWidth: __under ? Math.min(__textWidth, __availableWidth) : Math.min(__textWidth, Math.max(0, __availableWidth - __iconWidth - __gap))
    readonly property real __contentWidth: __under ? Math.max(__iconWidth, __shownTextWidth) : __iconWidth + __gap + __shownTextWidth
    readonly property real __contentHeight: __under ? __iconHeight + __gap + __textHeight : Math.max(__iconHeight, __textHeight)
    // Left and right swap places in a mirrored layout.
    readonly property int __horizontal: {
        const h = alignment & Qt.AlignHorizontal_Mask;
        if (!mirrored)
            return h;
        return h & Qt.AlignLeft ? Qt.AlignRight : h & Qt.AlignRight ? Qt.AlignLeft : h;
    }
    readonly property int __vertical: alignment & Qt.AlignVertical_Mask
    readonly property real __left: leftPadding + (__horizontal & Qt.AlignLeft ? 0 : __horizontal & Qt.AlignRight ? __availableWidth - __contentWidth : (__availableWidth - __contentWidth) / 2)
    readonly property real __top: topPadding + (__vertical & Qt.AlignTop ? 0 : __vertical & Qt.AlignBottom ? __availableHeight - __contentHeight : (__availableHeight - __contentHeight) / 2)

    implicitWidth: (__under ? Math.max(__iconWidth, __textWidth) : __iconWidth + __gap + __textWidth) + leftPadding + rightPadding
    implicitHeight: (__under ? __iconHeight + __gap + __textHeight : Math.max(__iconHeight, __textHeight)) + topPadding + bottomPadding

    IconImage {
        id: image
        visible: root.__showIcon && !root.__glyph
        source: root.icon && !root.__glyph ? root.icon.source : ""
        sourceSize: Qt.size(root.icon ? root.icon.width : 0, root.icon ? root.icon.height : 0)
        color: root.icon ? root.icon.color : "transparent"
        cache: root.icon ? root.icon.cache : true
        x: root.__under ? root.__left + (root.__contentWidth - width) / 2 : root.mirrored ? root.__left + root.__contentWidth - width : root.__left
        y: root.__under ? root.__top : root.__top + (root.__contentHeight - height) / 2
    }

    Text {
        id: glyph
        visible: root.__showIcon && root.__glyph
        text: root.__glyph && root.icon ? root.icon.name : ""
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: root.__iconHeight
        color: root.icon ? root.icon.color : "transparent"
        width: root.__iconWidth
        height: root.__iconHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        renderType: Text.QtRendering
        x: root.__under ? root.__left + (root.__contentWidth - width) / 2 : root.mirrored ? root.__left + root.__contentWidth - width : root.__left
        y: root.__under ? root.__top : root.__top + (root.__contentHeight - height) / 2
        Accessible.ignored: true
    }

    Text {
        id: label
        visible: root.__showText
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        elide: Text.ElideRight
        width: root.__shownTextWidth
        x: root.__under ? root.__left + (root.__contentWidth - width) / 2 : root.mirrored ? root.__left : root.__left + root.__iconWidth + root.__gap
        y: root.__under ? root.__top + root.__iconHeight + root.__gap : root.__top + (root.__contentHeight - height) / 2
        Accessible.ignored: true
    }
}
