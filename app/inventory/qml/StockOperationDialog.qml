pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Posts one stock movement of the product. It never closes on a tap outside, and not by Escape
// while it saves.
Dialog {
    id: dialog
    objectName: "stock-operation-dialog"

    required property StockOperation operation

    modal: true
    closePolicy: dialog.operation.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: dialog.operation.title

    Connections {
        target: dialog.operation
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: Flickable {
        id: scroller

        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: form
            width: parent.width
            spacing: 10

            WarehouseRackPicker {
                objectName: "stock-source-picker"
                Layout.fillWidth: true
                racks: dialog.operation.racks
                warehouses: dialog.operation.warehouses
                selectedRack: dialog.operation.sourceRack
                enabled: dialog.operation.inputsEnabled
                keyPrefix: "stock-source"
                warehouseLabel: "Ambar"
                rackLabel: "Raf"
                onPicked: (rackId, warehouseKey) => dialog.operation.setSource(rackId, warehouseKey)
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "İşlem türü"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: kindField
                    objectName: "stock-operation-kind"
                    Layout.fillWidth: true
                    enabled: dialog.operation.inputsEnabled
                    model: dialog.operation.kinds
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.operation.kindIndex
                    Accessible.name: "İşlem türü"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "stock-operation-kind-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: kindField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.operation.kind = dialog.operation.kinds[index].value;
                        currentIndex = Qt.binding(() => dialog.operation.kindIndex);
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.operation.showsTargetVariant
                spacing: 4
                Label {
                    text: "Hedef fiziksel varyant"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: variantField
                    objectName: "stock-operation-target-variant"
                    Layout.fillWidth: true
                    enabled: dialog.operation.inputsEnabled
                    model: dialog.operation.siblings
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.operation.targetVariantIndex
                    Accessible.name: "Hedef fiziksel varyant"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "stock-operation-target-variant-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: variantField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.operation.targetVariant = dialog.operation.siblings[index].value;
                        currentIndex = Qt.binding(() => dialog.operation.targetVariantIndex);
                    }
                }
            }

            WarehouseRackPicker {
                objectName: "stock-target-picker"
                Layout.fillWidth: true
                visible: dialog.operation.showsTarget
                racks: dialog.operation.racks
                warehouses: dialog.operation.warehouses
                selectedRack: dialog.operation.targetRack
                enabled: dialog.operation.inputsEnabled
                keyPrefix: "stock-target"
                warehouseLabel: "Hedef ambar"
                rackLabel: "Hedef raf"
                onPicked: (rackId, warehouseKey) => dialog.operation.setTarget(rackId, warehouseKey)
            }

            TextField {
                objectName: "stock-operation-quantity"
                Layout.fillWidth: true
                enabled: dialog.operation.inputsEnabled
                placeholderText: dialog.operation.quantityLabel
                inputMethodHints: Qt.ImhDigitsOnly
                text: dialog.operation.quantityText
                Accessible.name: dialog.operation.quantityLabel
                onTextEdited: dialog.operation.quantityText = text
            }

            TextField {
                objectName: "stock-operation-reason"
                Layout.fillWidth: true
                enabled: dialog.operation.inputsEnabled
                placeholderText: "Gerekçe / belge notu"
                text: dialog.operation.reasonText
                Accessible.name: "Gerekçe / belge notu"
                onTextEdited: dialog.operation.reasonText = text
            }

            ErrorLine {
                objectName: "stock-operation-error"
                Layout.fillWidth: true
                text: dialog.operation.error
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "stock-operation-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.operation.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "stock-operation-save"
            text: dialog.operation.saveLabel
            flat: false
            highlighted: true
            enabled: !dialog.operation.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.operation.submit()
        }
    }
}
