import QtQuick
import Pelvoran.Core

// The mark of the keyboard focus: a ring in the primary colour around what holds it, drawn only while
// the focus came by keyboard (or a list the keyboard moves in has it).
Rectangle {
    property bool shown: false
    property real inset: -2

    anchors.fill: parent
    anchors.margins: inset
    visible: shown
    color: "transparent"
    radius: 6
    border.width: 2
    border.color: Theme.primary
    Accessible.ignored: true
}
