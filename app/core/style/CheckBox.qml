import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Pelvoran.Core
import "clicks.js" as Clicks

// The box keeps Material's look; its touch area follows the density (32 in the desktop workspace).
M.CheckBox {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)
    Accessible.onToggleAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics
    // Material's parts drawn here (box, cursor) take the accent; as a fallback style Material reads no
    // global settings, so a window without RootApp's colours would show its default pink.
    M.Material.accent: Theme.primary

    // The touch area sets the height; a label taller than the box does not add to it.
    implicitHeight: Math.max(__metrics.checkSize, implicitContentHeight + 8) + topInset + bottomInset
    padding: (__metrics.checkSize - 18) / 2
    verticalPadding: (__metrics.checkSize - 18) / 2
    leftPadding: Math.min(8, (__metrics.checkSize - 18) / 2)
    rightPadding: leftPadding
    spacing: 8
    font.pixelSize: __metrics.bodyMedium.size * Theme.textScale

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // The keyboard focus, marked the same on every control.
    FocusFrame {
        shown: control.visualFocus
    }
}
