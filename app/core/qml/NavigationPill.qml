import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// One item of the bottom bar: the icon in a pill that is tinted while selected, the short label below.
AbstractButton {
    id: item
    property string iconName
    property string label
    property bool selected
    property int animationMs: 160
    property real textScale: 1

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    ToolTip.visible: hovered && ToolTip.text.length > 0
    ToolTip.delay: 600
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.selected: selected
    Accessible.onPressAction: item.clicked()

    background: Item {
    }
    FocusFrame {
        inset: 1
        shown: item.visualFocus
    }

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 3

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 28
                radius: 14
                color: item.selected ? Theme.mobileNavSelected : (item.hovered ? Theme.mobileNavHovered : "transparent")
                Behavior on color  {
                    ColorAnimation {
                        duration: item.animationMs
                    }
                }
                Icon {
                    anchors.centerIn: parent
                    name: item.iconName
                    size: 21
                    color: item.selected ? Theme.onMobileNavSelected : Theme.onMobileNav
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, item.width - 4)
                text: item.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(11 * item.textScale)
                font.weight: item.selected ? Font.Bold : Font.Medium
                color: item.selected ? Theme.onMobileNavSelected : Theme.onMobileNav
            }
        }
    }
}
