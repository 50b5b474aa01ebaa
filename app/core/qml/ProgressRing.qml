import QtQuick
import Pelvoran.Core

// A small spinning ring for busy buttons, of a given stroke width.
Item {
    id: ring
    property color color: Theme.onPrimary
    property real strokeWidth: 2
    property bool running: visible

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "İşlem sürüyor"
    Accessible.ignored: !visible

    Canvas {
        id: arc
        anchors.fill: parent
        antialiasing: true
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = ring.color;
            ctx.lineWidth = ring.strokeWidth;
            ctx.lineCap = "round";
            const r = (Math.min(width, height) - ring.strokeWidth) / 2;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5);
            ctx.stroke();
        }

        RotationAnimator on rotation  {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: ring.running
        }
    }

    onColorChanged: arc.requestPaint()
}
