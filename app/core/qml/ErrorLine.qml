import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A dialog's error line: the text in the theme's error colour, shown while there is one. A new text is
// brought into view in the scrolling body that holds the line once the body is laid out, and kept
// there while the layout still settles, until the user scrolls.
Label {
    id: line

    property Flickable __scroller: null
    property bool __pending: false

    function __findScroller() {
        for (let p = line.parent; p; p = p.parent) {
            if (p instanceof Flickable)
                return p;
        }
        return null;
    }

    function __reveal() {
        const scroller = line.__scroller;
        if (!line.__pending || !scroller || !line.visible || scroller.height <= 0)
            return;
        const top = line.mapToItem(scroller.contentItem, 0, 0).y;
        const bottom = top + line.height;
        const highest = Math.max(0, scroller.contentHeight - scroller.height);
        if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(highest, bottom - scroller.height);
        else if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top);
    }

    function __follow() {
        if (line.__pending)
            revealSoon.restart();
    }

    visible: text.length > 0
    textFormat: Text.PlainText
    color: Theme.error
    wrapMode: Text.Wrap
    Accessible.name: text

    onTextChanged: {
        line.__scroller = line.__findScroller();
        line.__pending = text.length > 0;
        line.__follow();
    }
    onYChanged: line.__follow()
    onHeightChanged: line.__follow()
    onVisibleChanged: line.__follow()

    // After what moved the line has finished its turn.
    Timer {
        id: revealSoon
        interval: 0
        onTriggered: line.__reveal()
    }

    Connections {
        target: line.__scroller
        ignoreUnknownSignals: true

        function onContentHeightChanged() {
            line.__follow();
        }
        function onHeightChanged() {
            line.__follow();
        }
        function onMovementStarted() {
            line.__pending = false;
        }
    }
}
