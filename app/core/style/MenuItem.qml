import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Pelvoran.Core
import "clicks.js" as Clicks

// A menu entry with the list tile's height, paddings and text.
M.MenuItem {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics
    // The text's colour while enabled is the palette's window text, which a view sets for a
    // destructive entry.
    palette.windowText: Theme.onSurface
    readonly property color __foreground: enabled ? palette.windowText : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    padding: __metrics.tilePaddingH
    topPadding: __metrics.tilePaddingV + __metrics.tileMinVerticalPadding
    bottomPadding: __metrics.tilePaddingV + __metrics.tileMinVerticalPadding
    spacing: __metrics.tileGap
    font.pixelSize: __metrics.bodyMedium.size * Theme.textScale
    icon.width: __metrics.iconSize
    icon.height: __metrics.iconSize
    icon.color: enabled ? Theme.onSurfaceVariant : __foreground

    contentItem: IconText {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.__foreground
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: control.__metrics.tileMinHeight
        color: control.highlighted ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.08) : "transparent"

        Ripple {
            width: parent.width
            height: parent.height
            clip: visible
            pressed: control.pressed
            anchor: control
            active: control.down || control.highlighted
            color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.10)
        }
    }
}
