pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// A dispatch to another warehouse, or the receipt of a shipment. Never closed by a tap outside, and
// not by Escape while it saves.
Dialog {
    id: dialog
    objectName: "shipment-dialog"

    required property ShipmentDialogState form

    modal: true
    closePolicy: dialog.form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: dialog.form.title

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 10

            Label {
                objectName: "shipment-summary"
                Layout.fillWidth: true
                text: dialog.form.summary
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.name: text
            }

            Label {
                objectName: "shipment-remaining"
                Layout.fillWidth: true
                visible: dialog.form.receiving
                text: dialog.form.remainingLine
                textFormat: Text.PlainText
                color: Theme.secondaryText
                Accessible.name: text
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.form.receiving
                spacing: 4
                Label {
                    text: "Hedef raf"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: rackField
                    objectName: "shipment-target-rack"
                    Layout.fillWidth: true
                    enabled: dialog.form.inputsEnabled
                    model: dialog.form.rackItems
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.form.rackIndex
                    displayText: currentIndex < 0 ? "" : currentText
                    Accessible.name: "Hedef raf"
                    delegate: ItemDelegate {
                        id: targetRackOption
                        required property var modelData
                        required property int index
                        objectName: "shipment-target-rack-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: rackField.highlightedIndex === index
                        contentItem: Label {
                            text: targetRackOption.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.form.chooseRack(dialog.form.rackItems[index].value);
                        currentIndex = Qt.binding(() => dialog.form.rackIndex);
                    }
                }
            }

            WarehouseRackPicker {
                objectName: "shipment-source-picker"
                Layout.fillWidth: true
                visible: !dialog.form.receiving
                racks: dialog.form.receiving ? [] : dialog.form.racks
                warehouses: null
                selectedRack: dialog.form.rack
                enabled: dialog.form.inputsEnabled
                keyPrefix: "source"
                warehouseLabel: "Ambar"
                rackLabel: "Raf"
                onPicked: (rackId, warehouseKey) => dialog.form.setSource(rackId, warehouseKey)
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !dialog.form.receiving
                spacing: 4
                Label {
                    text: "Hedef ambar"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: targetField
                    objectName: dialog.form.targetKey
                    Layout.fillWidth: true
                    enabled: dialog.form.inputsEnabled
                    model: dialog.form.targetItems
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.form.targetIndex
                    displayText: currentIndex < 0 ? "" : currentText
                    Accessible.name: "Hedef ambar"
                    delegate: ItemDelegate {
                        id: targetOption
                        required property var modelData
                        required property int index
                        objectName: "shipment-target-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: targetField.highlightedIndex === index
                        contentItem: Label {
                            text: targetOption.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.form.chooseTarget(dialog.form.targetItems[index].value);
                        currentIndex = Qt.binding(() => dialog.form.targetIndex);
                    }
                }
            }

            TextField {
                objectName: "shipment-quantity"
                Layout.fillWidth: true
                enabled: dialog.form.inputsEnabled
                placeholderText: dialog.form.quantityLabel
                inputMethodHints: Qt.ImhDigitsOnly
                text: dialog.form.quantityText
                Accessible.name: dialog.form.quantityLabel
                onTextEdited: dialog.form.quantityText = text
            }

            TextField {
                objectName: "shipment-damaged"
                Layout.fillWidth: true
                visible: dialog.form.receiving
                enabled: dialog.form.inputsEnabled
                placeholderText: "Kırık / hasarlı adet"
                inputMethodHints: Qt.ImhDigitsOnly
                text: dialog.form.damagedText
                Accessible.name: "Kırık / hasarlı adet"
                onTextEdited: dialog.form.damagedText = text
            }

            TextField {
                objectName: "shipment-note"
                Layout.fillWidth: true
                enabled: dialog.form.inputsEnabled
                placeholderText: "Not (isteğe bağlı)"
                maximumLength: 1000
                text: dialog.form.noteText
                Accessible.name: "Not (isteğe bağlı)"
                onTextEdited: dialog.form.noteText = text
            }

            Label {
                Layout.fillWidth: true
                text: "Kaynak stok çıkışta azalır. Hedef stok yalnız teslim alınan sağlam adet kadar artar."
                wrapMode: Text.Wrap
                font.pixelSize: 12 * Theme.textScale
                color: Theme.mutedText
                Accessible.name: text
            }

            ErrorLine {
                objectName: "shipment-error"
                Layout.fillWidth: true
                text: dialog.form.error
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "shipment-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.form.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "shipment-save"
            text: dialog.form.saveLabel
            highlighted: true
            enabled: !dialog.form.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.form.submit()
        }
    }
}
