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
            font.pixelSize: 18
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
            wrapMode: Text.Wrap
            color: Theme.startupMessage
            Accessible.name: text
        }
        Button {
            objectName: "storage-error-retry"
            text: "Yeniden dene"
            Layout.alignment: Qt.AlignHCenter
            onClicked: screen.services.checkStorage()
            Accessible.name: text
        }
    }
}
