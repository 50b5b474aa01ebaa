import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// Lays its child out at least 320 wide and 400 × text scale high, scrolling where the space is smaller:
// the horizontal scroller outside, the vertical one inside it. The child anchors itself to fill.
Item {
    id: root
    default property alias content: box.data

    readonly property real boxWidth: Math.max(width, Theme.minimumPageWidth)
    readonly property real boxHeight: Math.max(height, Theme.minimumPageHeight)
    readonly property bool scrollsHorizontally: width < Theme.minimumPageWidth
    readonly property bool scrollsVertically: height < boxHeight

    Flickable {
        id: horizontal
        objectName: "workspace-scroll-horizontal"
        anchors.fill: parent
        clip: root.scrollsHorizontally
        interactive: root.scrollsHorizontally
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: root.boxWidth
        contentHeight: height
        ScrollBar.horizontal: ScrollBar {
            policy: root.scrollsHorizontally ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Flickable {
            id: vertical
            objectName: "workspace-scroll-vertical"
            width: root.boxWidth
            height: horizontal.height
            clip: root.scrollsVertically
            interactive: root.scrollsVertically
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: root.boxHeight
            ScrollBar.vertical: ScrollBar {
                policy: root.scrollsVertically ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            Item {
                id: box
                objectName: "workspace-page-box"
                width: root.boxWidth
                height: root.boxHeight
            }
        }
    }
}
