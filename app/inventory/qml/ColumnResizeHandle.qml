import QtQuick
import QtQuick.Controls
import Pelvoran.Core
import Pelvoran.Inventory

// The drag handle on a column edge: the column follows the pointer while dragging (nothing saved),
// the end of the drag saves; a double tap restores the default width and saves.
Item {
    id: handle

    property string columnKey
    property string label
    property real columnWidth
    property real defaultWidth

    signal widthChanging(real width)
    signal finished

    implicitWidth: 12
    implicitHeight: 44

    ColumnResizeGesture {
        id: gesture
    }

    Rectangle {
        anchors.centerIn: parent
        width: 2
        height: 22
        radius: 1
        color: area.containsMouse || gesture.dragging ? Theme.resizeHandleActive : Theme.resizeHandle
    }

    MouseArea {
        id: area
        objectName: "column-resize-" + handle.columnKey
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.SizeHorCursor
        Accessible.name: toolTip.text
        Accessible.role: Accessible.Grip

        property real pressX: 0
        property real lastX: 0

        function sceneX(mouse) {
            return area.mapToItem(null, mouse.x, mouse.y).x;
        }

        onPressed: mouse => {
            pressX = sceneX(mouse);
            lastX = pressX;
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return;
            const x = sceneX(mouse);
            if (!gesture.dragging) {
                if (Math.abs(x - pressX) < Qt.styleHints.startDragDistance)
                    return;
                // The drag counts from where the pointer went down.
                gesture.begin(handle.columnWidth);
                lastX = pressX;
            }
            handle.widthChanging(gesture.update(x - lastX));
            lastX = x;
        }
        onReleased: {
            if (gesture.dragging) {
                gesture.end();
                handle.finished();
            }
        }
        onCanceled: {
            if (gesture.dragging) {
                gesture.end();
                handle.finished();
            }
        }
        onDoubleClicked: {
            handle.widthChanging(handle.defaultWidth);
            handle.finished();
        }
    }

    ToolTip {
        id: toolTip
        text: handle.label + ": genişliği sürükleyerek ayarlayın; çift tıklayarak sıfırlayın"
        visible: area.containsMouse && !gesture.dragging
        delay: 600
    }
}
