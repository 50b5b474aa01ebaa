import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// A section row of the mobile menu sheet; the current section is highlighted.
ItemDelegate {
    id: row
    property var entry: ({})
    property bool current
    property real textScale: 1
    signal chosen

    objectName: "menu-" + entry.key
    implicitHeight: Math.max(48, implicitContentHeight + 12)
    leftPadding: 20
    rightPadding: 16
    Accessible.name: entry.label
    Accessible.selectable: true
    Accessible.selected: current
    onClicked: row.chosen()

    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 10
        color: row.current ? Theme.menuRowSelected : (row.down ? Theme.menuRowPressed : "transparent")
    }

    contentItem: RowLayout {
        spacing: 14
        Icon {
            name: row.entry.icon || ""
            size: 22
            color: row.current ? Theme.menuRowSelectedIcon : Theme.menuRowIcon
        }
        Label {
            Layout.fillWidth: true
            text: row.entry.label || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Math.round(14 * row.textScale)
            font.weight: row.current ? Font.DemiBold : Font.Normal
            color: row.current ? Theme.menuRowSelectedText : Theme.menuRowText
        }
        Icon {
            name: "chevron_right"
            size: 20
            color: Theme.hintIcon
        }
    }
}
