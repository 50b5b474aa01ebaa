pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// A label above a drop-down of {value, text} items; each item's key is itemKeyPrefix and its value.
ColumnLayout {
    id: root

    property string label
    property var items: []
    property int currentIndex: -1
    property string fieldKey
    property string itemKeyPrefix

    signal chosen(string value)

    spacing: 4

    Label {
        text: root.label
        font.pixelSize: 12 * Theme.textScale
        color: Theme.onSurfaceVariant
        Accessible.ignored: true
    }
    ComboBox {
        id: field
        objectName: root.fieldKey
        Layout.fillWidth: true
        enabled: root.enabled
        model: root.items
        textRole: "text"
        valueRole: "value"
        currentIndex: root.currentIndex
        // From the choice given, not the box's own index: the box takes its first item by itself
        // when its items change, and nothing chosen must show nothing.
        displayText: root.currentIndex < 0 || root.currentIndex >= root.items.length ? "" : root.items[root.currentIndex].text
        Accessible.name: root.label
        delegate: ItemDelegate {
            id: option
            required property var modelData
            required property int index
            objectName: root.itemKeyPrefix + modelData.value
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData.text
            highlighted: field.highlightedIndex === index
            contentItem: Text {
                text: option.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: option.font
                color: Theme.onSurface
                verticalAlignment: Text.AlignVCenter
            }
            Accessible.name: modelData.text
        }
        onActivated: index => {
            root.chosen(root.items[index].value);
            currentIndex = Qt.binding(() => root.currentIndex);
        }
    }
}
