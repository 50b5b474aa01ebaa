pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Warehouse above rack, both full width. The rack belongs to the caller: it gets picked(rackId,
// warehouseKey) on every choice and passes the rack back through selectedRack.
ColumnLayout {
    id: root

    property var racks: []
    property var warehouses: null
    property var selectedRack: null
    property string keyPrefix
    property string warehouseLabel: "Ambar"
    property string rackLabel: "Raf"
    property var rackText: null

    signal picked(var rackId, string warehouseKey)

    spacing: 4

    WarehouseRackPickerModel {
        id: picker
        racks: root.racks || []
        warehouses: root.warehouses
        selectedRack: root.selectedRack
        enabled: root.enabled
        keyPrefix: root.keyPrefix
        rackText: root.rackText
        onPicked: (rackId, warehouseKey) => root.picked(rackId, warehouseKey)
    }

    Label {
        text: root.warehouseLabel
        font.pixelSize: 12 * Theme.textScale
        color: Theme.fieldCaption
        Accessible.ignored: true
    }
    ComboBox {
        id: warehouseField
        objectName: picker.warehouseFieldKey
        Layout.fillWidth: true
        model: picker.warehouseItems
        textRole: "text"
        valueRole: "value"
        currentIndex: picker.warehouseIndex
        displayText: currentIndex < 0 ? "" : currentText
        Accessible.name: root.warehouseLabel
        delegate: ItemDelegate {
            id: warehouseOption
            required property var modelData
            required property int index
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData.text
            objectName: root.keyPrefix + "-warehouse-item-" + modelData.value
            highlighted: warehouseField.highlightedIndex === index
            contentItem: Text {
                text: warehouseOption.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: warehouseOption.font
                verticalAlignment: Text.AlignVCenter
            }
            Accessible.name: modelData.text
        }
        onActivated: index => {
            picker.chooseWarehouse(picker.warehouseItems[index].value);
            currentIndex = Qt.binding(() => picker.warehouseIndex);
        }
    }

    Label {
        text: root.rackLabel
        font.pixelSize: 12 * Theme.textScale
        color: Theme.fieldCaption
        Layout.topMargin: 4
        Accessible.ignored: true
    }
    ComboBox {
        id: rackField
        objectName: picker.rackFieldKey
        Layout.fillWidth: true
        enabled: picker.rackFieldEnabled
        model: picker.rackItems
        textRole: "text"
        valueRole: "value"
        currentIndex: picker.rackIndex
        displayText: currentIndex < 0 ? "" : currentText
        Accessible.name: root.rackLabel
        delegate: ItemDelegate {
            id: rackOption
            required property var modelData
            required property int index
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData.text
            objectName: root.keyPrefix + "-rack-item-" + modelData.value
            highlighted: rackField.highlightedIndex === index
            contentItem: Text {
                text: rackOption.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: rackOption.font
                verticalAlignment: Text.AlignVCenter
            }
            Accessible.name: modelData.text
        }
        onActivated: index => {
            picker.chooseRack(picker.rackItems[index].value);
            currentIndex = Qt.binding(() => picker.rackIndex);
        }
    }
    Label {
        visible: picker.rackNote.length > 0
        text: picker.rackNote
        textFormat: Text.PlainText
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 12 * Theme.textScale
        color: Theme.fieldCaption
        Accessible.name: text
    }
}
