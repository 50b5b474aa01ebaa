import QtQuick
import Pelvoran.Core

// The sign-in form's filled button, of plain items so the form shows before the control style is
// loaded. While busy it shows a turning ring instead of its text and takes no clicks.
Item {
    id: button
    property string text
    property bool busy
    readonly property color disabledForeground: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    signal clicked

    function click() {
        if (button.enabled)
            button.clicked();
    }

    implicitHeight: Math.max(label.implicitHeight, 20) + 24
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: button.text
    Accessible.ignored: !visible
    Accessible.onPressAction: button.click()
    Keys.onSpacePressed: button.click()
    Keys.onReturnPressed: button.click()
    Keys.onEnterPressed: button.click()

    Rectangle {
        anchors.fill: parent
        radius: Math.min(Density.metrics.buttonRadius, height / 2)
        color: button.enabled ? Theme.primary : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.onPrimaryContainer

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onPrimary
            opacity: mouse.pressed ? 0.16 : mouse.containsMouse ? 0.08 : 0
        }
    }

    Text {
        id: label
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: 15 * Theme.textScale
        font.weight: Font.DemiBold
        color: button.enabled ? Theme.onPrimary : button.disabledForeground
        Accessible.ignored: true
    }

    ProgressRing {
        objectName: "login-progress"
        anchors.centerIn: parent
        width: 20
        height: 20
        strokeWidth: 2
        color: Theme.primary
        visible: button.busy
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.click()
    }
}
