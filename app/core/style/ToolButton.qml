import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T
import Pelvoran.Core
import "clicks.js" as Clicks

// An icon button: round for an icon alone, rounded for text; sizes from the density.
M.ToolButton {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics
    readonly property bool __round: display === T.AbstractButton.IconOnly || text.length === 0
    readonly property color __foreground: !enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38) : checked || highlighted ? Theme.primary : Theme.onSurfaceVariant

    topInset: __metrics.iconButtonInset
    bottomInset: __metrics.iconButtonInset
    leftInset: __round ? __metrics.iconButtonInset : 0
    rightInset: __round ? __metrics.iconButtonInset : 0
    padding: __metrics.iconButtonPadding
    topPadding: __metrics.iconButtonInset + __metrics.iconButtonPadding
    bottomPadding: __metrics.iconButtonInset + __metrics.iconButtonPadding
    leftPadding: (__round ? __metrics.iconButtonInset : 0) + __metrics.iconButtonPadding
    rightPadding: leftPadding
    spacing: 6

    font.pixelSize: __metrics.labelLarge.size * Theme.textScale
    font.weight: __metrics.labelLarge.weight
    font.capitalization: Font.MixedCase

    icon.width: __metrics.iconButtonIconSize
    icon.height: __metrics.iconButtonIconSize
    icon.color: __foreground

    contentItem: IconText {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.__foreground
    }

    background: Rectangle {
        implicitWidth: control.__metrics.iconButtonSize
        implicitHeight: control.__metrics.iconButtonSize
        radius: control.__round ? Math.min(width, height) / 2 : 6
        color: control.checked ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12) : "transparent"

        Ripple {
            clipRadius: parent.radius
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.__foreground.r, control.__foreground.g, control.__foreground.b, 0.12)
        }
    }

    // The keyboard focus, marked the same on every control.
    FocusFrame {
        anchors.fill: control.background
        shown: control.visualFocus
    }
}
