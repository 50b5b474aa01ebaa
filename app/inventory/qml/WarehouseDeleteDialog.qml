import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// "Depoyu sil?": never closed by a tap outside, and not by Escape while it deletes.
Dialog {
    id: dialog
    required property WarehouseDeletion deletion

    objectName: "warehouse-delete-dialog"
    title: "Depoyu sil?"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    closePolicy: dialog.deletion.deleting ? Popup.NoAutoClose : Popup.CloseOnEscape

    Connections {
        target: dialog.deletion
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: ColumnLayout {
        spacing: 10
        Label {
            objectName: "warehouse-delete-message"
            Layout.fillWidth: true
            text: dialog.deletion.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        ErrorLine {
            objectName: "warehouse-delete-error"
            Layout.fillWidth: true
            text: dialog.deletion.error
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "warehouse-delete-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.deletion.deleting
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            id: confirmButton
            objectName: "warehouse-delete-confirm"
            text: dialog.deletion.confirmLabel
            enabled: !dialog.deletion.deleting
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.deletion.confirm()
            background: Rectangle {
                implicitHeight: 36
                implicitWidth: 96
                radius: 18
                color: Theme.error
                opacity: confirmButton.enabled ? 1 : 0.6
            }
            contentItem: Label {
                text: confirmButton.text
                textFormat: Text.PlainText
                color: Theme.onError
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
