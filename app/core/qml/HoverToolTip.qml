import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The tooltip of a button made of plain items, loaded only while the pointer rests on it; the loader
// hands it the button.
ToolTip {
    objectName: "hover-tooltip"
    property PlainIconButton target

    parent: target
    text: target ? target.toolTipText : ""
    delay: 500
    visible: target !== null
}
