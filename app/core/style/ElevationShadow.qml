pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material.impl

// The shadow under a raised surface, placed inside it and drawn behind it. Only renderers that draw
// shader effects draw it (the software one draws none): the surface itself is a plain item, so
// without it only the shadow is gone, and the surface adds a border in its place.
Rectangle {
    id: elevationShadow

    property int elevation
    readonly property bool drawn: elevation > 0 && visible && GraphicsInfo.api !== GraphicsInfo.Software

    anchors.fill: parent
    z: -1
    color: "transparent"
    layer.enabled: drawn
    layer.effect: ElevationEffect {
        elevation: elevationShadow.elevation
    }
}
