import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core
import "clicks.js" as Clicks

// A switch with a 52 × 32 track; its touch area follows the density (40 in the desktop workspace).
M.Switch {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)
    Accessible.onToggleAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics

    padding: 8
    verticalPadding: (__metrics.switchHeight - 32) / 2
    spacing: 12
    font.pixelSize: __metrics.bodyMedium.size * Theme.textScale

    indicator: Rectangle {
        id: track
        implicitWidth: 52
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding) : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, control.checked ? 0.12 : 0.04) : control.checked ? Theme.primary : Theme.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: control.enabled ? Theme.outline : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)

        Rectangle {
            id: halo
            width: 40
            height: 40
            radius: 20
            anchors.centerIn: thumb
            color: control.checked ? Theme.primary : Theme.onSurface
            opacity: control.enabled && (control.hovered || control.visualFocus) ? (control.pressed ? 0.12 : 0.08) : 0
        }

        Rectangle {
            id: thumb
            property real size: control.pressed ? 28 : control.checked ? 24 : 16
            width: size
            height: size
            radius: size / 2
            x: (control.visualPosition * (track.width - track.height)) + (track.height - size) / 2
            y: (track.height - size) / 2
            color: !control.enabled ? (control.checked ? Theme.surface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)) : control.checked ? Theme.onPrimary : Theme.outline

            Behavior on x  {
                enabled: !control.pressed
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on size  {
                NumberAnimation {
                    duration: 100
                }
            }
        }
    }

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
