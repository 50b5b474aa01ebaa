import QtQuick

// The outlined border of a text input, with a gap in its top edge where a floating label sits.
Item {
    id: outline
    property color color
    property real borderWidth: 1
    property real radius: 4
    property real gapStart: 0
    property real gapWidth: 0
    readonly property bool gapped: gapWidth > 0

    implicitWidth: 120

    Rectangle {
        anchors.fill: parent
        visible: !outline.gapped
        radius: outline.radius
        color: "transparent"
        border.width: outline.borderWidth
        border.color: outline.color
    }
    // With a gap: the same border drawn three times, each clipped around the gap.
    Item {
        visible: outline.gapped
        clip: true
        width: outline.gapStart
        height: outline.height
        Rectangle {
            width: outline.width
            height: outline.height
            radius: outline.radius
            color: "transparent"
            border.width: outline.borderWidth
            border.color: outline.color
        }
    }
    Item {
        id: after
        visible: outline.gapped
        clip: true
        x: outline.gapStart + outline.gapWidth
        width: Math.max(0, outline.width - x)
        height: outline.height
        Rectangle {
            x: -after.x
            width: outline.width
            height: outline.height
            radius: outline.radius
            color: "transparent"
            border.width: outline.borderWidth
            border.color: outline.color
        }
    }
    Item {
        id: below
        visible: outline.gapped
        clip: true
        x: outline.gapStart
        y: outline.borderWidth
        width: outline.gapWidth
        height: Math.max(0, outline.height - y)
        Rectangle {
            x: -below.x
            y: -below.y
            width: outline.width
            height: outline.height
            radius: outline.radius
            color: "transparent"
            border.width: outline.borderWidth
            border.color: outline.color
        }
    }
}
