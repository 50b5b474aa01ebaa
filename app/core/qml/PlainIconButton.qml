import QtQuick
import Pelvoran.Core

// A round icon button of plain items, for views shown before the control style is loaded. Its
// tooltip is its accessible name and is made only while the pointer rests on it.
Item {
    id: button
    property string iconName
    property string toolTipText
    property real iconSize: 20
    property color iconColor: Theme.loginFieldTrailingIcon
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed
    readonly property url toolTipUrl: "qrc:/qt/qml/Pelvoran/Core/HoverToolTip.qml"

    signal clicked

    function click() {
        if (button.enabled)
            button.clicked();
    }

    width: 40
    height: 40
    Accessible.role: Accessible.Button
    Accessible.name: button.toolTipText
    Accessible.ignored: !visible
    Accessible.onPressAction: button.click()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.iconColor
        opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
    }

    Icon {
        anchors.centerIn: parent
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.click()
    }

    Loader {
        active: button.hovered && button.toolTipText.length > 0
        asynchronous: true
        source: button.toolTipUrl
        onLoaded: item.target = button
    }
}
