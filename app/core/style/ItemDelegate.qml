import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Pelvoran.Core
import "clicks.js" as Clicks

// A list tile: dense in the workspace on desktop, with its paddings and gaps.
M.ItemDelegate {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics
    readonly property TextStyle __title: __metrics.compact || __metrics.tileMinHeight < 56 ? __metrics.bodyMedium : __metrics.bodyLarge

    padding: __metrics.tilePaddingH
    leftPadding: __metrics.tilePaddingH
    rightPadding: __metrics.tilePaddingH
    topPadding: __metrics.tilePaddingV + __metrics.tileMinVerticalPadding
    bottomPadding: __metrics.tilePaddingV + __metrics.tileMinVerticalPadding
    spacing: __metrics.tileGap

    font.pixelSize: __title.size * Theme.textScale
    icon.width: __metrics.iconSize
    icon.height: __metrics.iconSize
    icon.color: enabled ? Theme.onSurfaceVariant : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    contentItem: IconText {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: control.display === T.AbstractButton.IconOnly || control.display === T.AbstractButton.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
    }

    background: Rectangle {
        implicitHeight: control.__metrics.tileMinHeight
        color: control.highlighted ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "transparent"

        Ripple {
            width: parent.width
            height: parent.height
            clip: visible
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.10)
        }
    }

    // The keyboard focus, marked the same on every control.
    FocusFrame {
        anchors.fill: control.background
        shown: control.visualFocus
    }
}
