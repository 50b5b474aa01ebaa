import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Shown in place of the sign-in while the protected storage cannot be used.
Rectangle {
    id: screen
    required property AppServices services

    objectName: "storage-error"
    color: Theme.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12

        Icon {
            name: "lock"
            size: 40
            color: Theme.error
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "storage-error-title"
            Layout.fillWidth: true
            text: "Korunan depolama kullanılamıyor"
            textFormat: Text.PlainText
            font.pixelSize: 18 * Theme.textScale
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: "storage-error-text"
            Layout.fillWidth: true
            text: screen.services.storageError
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            // A kept file's full name has no spaces to break at.
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            color: Theme.startupMessage
            Accessible.name: text
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            Button {
                objectName: "storage-error-retry"
                // Once the unreadable file is kept aside, the same check goes on with the new store.
                text: screen.services.storageKeptAside === "" ? "Yeniden dene" : "Devam et"
                enabled: !screen.services.startingAfresh
                onClicked: screen.services.checkStorage()
                Accessible.name: text
            }
            Button {
                objectName: "storage-error-start-afresh"
                visible: screen.services.storageUnreadable
                text: "Baştan başla"
                enabled: !screen.services.startingAfresh
                onClicked: screen.services.startStorageAfresh(screen)
                Accessible.name: text
            }
        }
    }
}
