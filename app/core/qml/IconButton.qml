import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A round icon-only button whose tooltip is also its accessible name.
ToolButton {
    id: button
    property string iconName
    property string toolTipText
    property real iconSize: Density.metrics.iconButtonIconSize
    property color iconColor: enabled ? Theme.iconButton : Theme.disabledForeground
    // Lets a PageHeader tell icon buttons from text buttons.
    readonly property bool iconOnly: true

    // Sized as the style sizes icon buttons: 32 in the desktop workspace, 48 on touch.
    display: AbstractButton.IconOnly
    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
    ToolTip.delay: 500
    Accessible.name: toolTipText
    Accessible.role: Accessible.Button
}
