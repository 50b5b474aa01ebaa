import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// "Müşteri dosyası": one customer file with its sale, payments, documents and photo, and the actions
// that fit its state. A tap outside never closes it; the close button and Escape do, except while an
// action runs.
Dialog {
    id: dialog
    required property SessionController session
    required property string fileId

    objectName: "customer-file-dialog"
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(1000, parent ? parent.width - 32 : 1000)
    height: (parent ? parent.height : 720) * 0.92
    closePolicy: fileModel.busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    CustomerFileDialogModel {
        id: fileModel
        objectName: "customer-file-model"
        session: dialog.session
        customerFileId: dialog.fileId
        context: body
        onCloseRequested: dialog.close()
    }

    readonly property var content: fileModel.content

    header: ColumnLayout {
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: dialog.Density.metrics.dialogPadding
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Label {
                Layout.fillWidth: true
                text: "Müşteri dosyası"
                font.pixelSize: 20 * Theme.textScale
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            IconButton {
                objectName: "customer-file-close"
                iconName: "close"
                toolTipText: "Kapat"
                enabled: !fileModel.busy
                onClicked: dialog.close()
            }
        }
        ProgressBar {
            objectName: "customer-file-busy"
            Layout.fillWidth: true
            visible: fileModel.busy
            indeterminate: true
            Accessible.name: "İşlem sürüyor"
        }
        ErrorLine {
            objectName: "customer-file-error"
            Layout.fillWidth: true
            Layout.leftMargin: dialog.Density.metrics.dialogPadding
            Layout.rightMargin: dialog.Density.metrics.dialogPadding
            text: fileModel.error
        }
    }

    contentItem: Item {
        id: body

        AsyncSection {
            anchors.fill: parent
            loader: fileModel.loader
            reloadToken: fileModel.reloadCounter
            content: Component {
                Flickable {
                    objectName: "customer-file-content"
                    contentHeight: fileColumn.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                    }

                    ColumnLayout {
                        id: fileColumn
                        width: parent.width
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 16
                            CustomerPhotoThumbnail {
                                objectName: "customer-file-photo"
                                Layout.preferredWidth: 160
                                Layout.preferredHeight: 110
                                session: dialog.session
                                customerFileId: dialog.fileId
                                assetId: dialog.content.photoAssetId || ""
                                thumbnail: true
                                fillMode: Image.PreserveAspectCrop
                                placeholderIcon: "directions_car"
                                onTapped: fileModel.openPhoto()
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "customer-file-name"
                                    Layout.fillWidth: true
                                    text: dialog.content.customerName || ""
                                    textFormat: Text.PlainText
                                    font.pixelSize: 20 * Theme.textScale
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-plate"
                                    text: dialog.content.plateLine || ""
                                    textFormat: Text.PlainText
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-party"
                                    text: dialog.content.partyLine || ""
                                    textFormat: Text.PlainText
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-created"
                                    text: dialog.content.createdLine || ""
                                    textFormat: Text.PlainText
                                    color: Theme.onSurfaceVariant
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-status"
                                    text: dialog.content.statusLabel || ""
                                    color: dialog.content.statusColor || Theme.onSurface
                                    font.weight: Font.Bold
                                    Accessible.name: text
                                }
                            }
                        }
                        Label {
                            objectName: "customer-file-due"
                            visible: text.length > 0
                            text: dialog.content.dueLine || ""
                            textFormat: Text.PlainText
                            Accessible.name: text
                        }
                        Label {
                            objectName: "customer-file-note"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: dialog.content.noteLine || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            Accessible.name: text
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            FileActionButton {
                                objectName: "customer-file-delete"
                                visible: !!dialog.content.canDelete
                                enabled: !fileModel.busy
                                text: "Dosyayı sil"
                                iconName: "delete"
                                palette.buttonText: Theme.error
                                onClicked: fileModel.deleteFile()
                            }
                            FileActionButton {
                                objectName: "customer-file-edit"
                                visible: !!dialog.content.canEdit
                                enabled: !fileModel.busy
                                text: "Dosya bilgileri"
                                iconName: "edit"
                                onClicked: fileModel.editInfo()
                            }
                            FileActionButton {
                                objectName: "customer-file-photo-upload"
                                visible: !!dialog.content.canEdit
                                enabled: !fileModel.busy
                                text: dialog.content.photoButtonLabel || ""
                                iconName: "add_a_photo"
                                onClicked: fileModel.uploadPhoto()
                            }
                            FileActionButton {
                                objectName: "customer-file-sell"
                                visible: !!dialog.content.canSell
                                enabled: !fileModel.busy
                                highlighted: true
                                text: "Cam seç / satış oluştur"
                                iconName: "add"
                                onClicked: fileModel.sell()
                            }
                            FileActionButton {
                                objectName: "customer-file-collect"
                                visible: !!dialog.content.canCollect
                                enabled: !fileModel.busy
                                highlighted: true
                                text: "Ödeme al"
                                iconName: "payments"
                                onClicked: fileModel.collect()
                            }
                            FileActionButton {
                                objectName: "customer-file-deliver"
                                visible: !!dialog.content.canDeliver
                                enabled: !fileModel.busy
                                text: "Teslimi onayla"
                                iconName: "local_shipping"
                                onClicked: fileModel.deliver()
                            }
                            FileActionButton {
                                objectName: "customer-file-cancel"
                                visible: !!dialog.content.canCancel
                                enabled: !fileModel.busy
                                text: dialog.content.cancelLabel || ""
                                iconName: "undo"
                                onClicked: fileModel.cancelSale()
                            }
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.outlineVariant
                        }
                        Label {
                            objectName: "customer-file-no-sale"
                            Layout.fillWidth: true
                            visible: !dialog.content.hasSale
                            text: "Henüz cam seçilmedi. Fotoğraflı dosya hazır; camı ve fiyatını belirleyerek devam edin."
                            wrapMode: Text.Wrap
                            Accessible.name: text
                        }
                        Repeater {
                            model: dialog.content.hasSale ? dialog.content.lines : []
                            delegate: ColumnLayout {
                                id: saleLine
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    objectName: "customer-file-line-" + saleLine.index
                                    Layout.fillWidth: true
                                    text: saleLine.modelData.label
                                    textFormat: Text.PlainText
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-line-amount-" + saleLine.index
                                    text: saleLine.modelData.amountLine
                                    textFormat: Text.PlainText
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "customer-file-line-list-" + saleLine.index
                                    text: saleLine.modelData.listLine
                                    textFormat: Text.PlainText
                                    color: Theme.onSurfaceVariant
                                    Accessible.name: text
                                }
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            visible: !!dialog.content.hasSale
                            spacing: 16
                            Label {
                                objectName: "customer-file-total"
                                text: dialog.content.totalText || ""
                                font.weight: Font.Bold
                                Accessible.name: text
                            }
                            Label {
                                objectName: "customer-file-paid"
                                text: dialog.content.paidText || ""
                                Accessible.name: text
                            }
                            Label {
                                objectName: "customer-file-remaining"
                                text: dialog.content.remainingText || ""
                                font.weight: Font.Bold
                                color: dialog.content.statusColor || Theme.onSurface
                                Accessible.name: text
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            visible: !!dialog.content.hasSale
                            implicitHeight: 1
                            color: Theme.outlineVariant
                        }
                        Label {
                            visible: !!dialog.content.hasSale
                            text: "Tahsilatlar ve belgeler"
                            font.pixelSize: 17 * Theme.textScale
                            font.weight: Font.Bold
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Label {
                            objectName: "customer-file-no-receipts"
                            visible: !!dialog.content.hasSale && dialog.content.receipts.length === 0
                            text: "Henüz ödeme alınmadı."
                            Accessible.name: text
                        }
                        Repeater {
                            model: dialog.content.hasSale ? dialog.content.receipts : []
                            delegate: ReceiptCard {
                                required property var modelData
                                required property int index
                                objectName: "receipt-card-" + index
                                Layout.fillWidth: true
                                card: modelData
                                busy: fileModel.busy
                                onOpenAsset: asset => fileModel.openAsset(asset)
                                onUploadSlip: fileModel.uploadSlip(modelData.id)
                                onUploadInvoice: fileModel.uploadInvoice(modelData.id)
                                onEditInvoice: fileModel.editInvoice(modelData.id)
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: 8
    }
}
