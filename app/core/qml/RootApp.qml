import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Pelvoran.Core

ApplicationWindow {
    id: root
    required property AppServices services
    required property SessionController session

    title: "Pelvoran"
    width: 1280
    height: 720
    visible: true
    M.Material.theme: M.Material.Light
    M.Material.primary: Theme.primary
    M.Material.accent: Theme.primary
    color: Theme.pageBackground

    MessageHost {
        id: messages
        clock: root.services.clock
    }

    UpdateGate {
        anchors.fill: parent
        services: root.services
        messages: messages

        // No sign-in on storage that would forget the session, the device key and the journal.
        Loader {
            anchors.fill: parent
            active: root.services.storageReady
            sourceComponent: SessionGate {
                session: root.session
                messages: messages
            }
        }

        StorageErrorScreen {
            anchors.fill: parent
            visible: root.services.storageError !== ""
            services: root.services
        }
    }

    SnackBar {
        z: 100
        messages: messages
    }
}
