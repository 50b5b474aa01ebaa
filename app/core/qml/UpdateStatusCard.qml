import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The application's updates on the profile page, from the nearest update gate.
Card {
    id: card
    objectName: "update-status-card"
    padding: 20

    UpdateStatusCardModel {
        id: status
        scope: card.UpdateScope.nearest
    }

    ColumnLayout {
        width: card.availableWidth
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: "Uygulama Güncellemeleri"
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: "update-status-installed"
            Layout.fillWidth: true
            visible: text.length > 0
            text: status.installedLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: "update-status-line"
            Layout.fillWidth: true
            text: status.statusLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Button {
            id: action
            objectName: "update-status-button"
            text: status.buttonText
            enabled: status.buttonEnabled
            Accessible.name: text
            onClicked: status.activate()
            contentItem: Row {
                spacing: 8
                ProgressRing {
                    visible: status.checking
                    width: 18
                    height: 18
                    strokeWidth: 2
                    color: Theme.outline
                    anchors.verticalCenter: parent.verticalCenter
                }
                Icon {
                    visible: !status.checking
                    name: "system_update"
                    size: 18
                    color: action.enabled ? Theme.primary : Theme.outline
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: action.text
                    textFormat: Text.PlainText
                    font: action.font
                    color: action.enabled ? Theme.primary : Theme.outline
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
