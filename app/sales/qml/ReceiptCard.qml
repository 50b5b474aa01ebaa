pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// One payment of a sale: how much and how it was paid, where it went, the state of its invoice
// documents, its documents and the uploads it still takes.
Card {
    id: receipt
    // The card's texts and offers, as the customer file's view model gives them.
    required property var card
    property bool busy: false
    signal openAsset(var asset)
    signal uploadSlip
    signal uploadInvoice
    signal editInvoice

    ColumnLayout {
        id: lines
        width: receipt.availableWidth
        spacing: 2

        Label {
            objectName: receipt.objectName + "-title"
            Layout.fillWidth: true
            text: receipt.card.title
            textFormat: Text.PlainText
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: receipt.objectName + "-info"
            Layout.fillWidth: true
            text: receipt.card.infoLine
            textFormat: Text.PlainText
            color: Theme.onSurfaceVariant
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: receipt.card.beneficiary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: receipt.card.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: receipt.objectName + "-documents"
            visible: receipt.card.mailOrder
            text: receipt.card.documentsText
            color: receipt.card.documentsColor || Theme.onSurface
            font.weight: Font.Bold
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            visible: receipt.card.mailOrder
            text: receipt.card.recipientLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            objectName: receipt.objectName + "-invoice"
            Layout.fillWidth: true
            visible: text.length > 0
            text: receipt.card.invoiceLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Flow {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: receipt.card.assets
                delegate: FileActionButton {
                    required property var modelData
                    required property int index
                    objectName: receipt.objectName + "-asset-" + index
                    enabled: !receipt.busy
                    text: modelData.label
                    iconName: modelData.icon
                    onClicked: receipt.openAsset(modelData.asset)
                }
            }
            FileActionButton {
                objectName: receipt.objectName + "-upload-slip"
                visible: receipt.card.canUploadSlip
                enabled: !receipt.busy
                text: "Maskelenmiş slip yükle"
                iconName: "upload"
                onClicked: receipt.uploadSlip()
            }
            FileActionButton {
                objectName: receipt.objectName + "-upload-invoice"
                visible: receipt.card.canUploadInvoice
                enabled: !receipt.busy
                text: "Fatura yükle"
                iconName: "upload"
                onClicked: receipt.uploadInvoice()
            }
            FileActionButton {
                objectName: receipt.objectName + "-edit-invoice"
                visible: receipt.card.canEditInvoice
                enabled: !receipt.busy
                text: "Fatura numarası / tarih"
                iconName: "edit_note"
                onClicked: receipt.editInvoice()
            }
        }
    }
}
