import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A text button with a leading icon, as the customer file's actions and the receipt cards use.
Button {
    id: button
    property string iconName
    property color iconColor: button.highlighted ? Theme.onPrimary : Theme.primary
    property color textColor: button.highlighted ? Theme.onPrimary : Theme.primary

    flat: !button.highlighted
    opacity: button.enabled ? 1 : 0.5
    Accessible.name: button.text
    contentItem: Row {
        spacing: 6
        Icon {
            name: button.iconName
            size: 18
            color: button.iconColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            color: button.textColor
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
