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
            // While checking, a ring stands in the icon's place, kept by a blank glyph.
            icon.name: status.checking ? " " : "system_update"
            ProgressRing {
                visible: status.checking
                x: action.mirrored ? action.width - action.rightPadding - width : action.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                width: action.icon.width
                height: action.icon.height
                strokeWidth: 2
                color: Theme.outline
            }
        }
    }
}
