import QtQuick
import Pelvoran.Core

// A Material icon by its ligature name ("search", "inventory_2", ...).
Text {
    property string name
    property real size: 18
    text: name
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
