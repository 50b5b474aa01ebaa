import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pelvoran.Core

ApplicationWindow {
    id: root
    required property AppServices services
    required property SessionController session

    title: "Pelvoran"
    width: 1280
    height: 720
    visible: true
    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    color: Theme.pageBackground

    MessageHost {
        id: messages
        clock: root.services.clock
    }

    UpdateGate {
        anchors.fill: parent
        services: root.services
        messages: messages

        SessionGate {
            anchors.fill: parent
            session: root.session
            messages: messages
        }
    }

    SnackBar {
        z: 100
        messages: messages
    }
}
