import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A text button with a leading icon, as the customer file's actions and the receipt cards use.
Button {
    id: button
    property string iconName

    flat: !button.highlighted
    icon.name: button.iconName
    Accessible.name: button.text
}
