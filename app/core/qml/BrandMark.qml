import QtQuick

// The app's brand image: a windscreen with its glare on a rounded indigo tile.
Item {
    id: mark
    implicitWidth: 72
    implicitHeight: 72
    Accessible.role: Accessible.Graphic
    Accessible.name: "Pelvoran"

    Canvas {
        anchors.fill: parent
        antialiasing: true
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const s = Math.min(width, height) / 100;
            ctx.scale(s, s);

            // Tile
            const tile = ctx.createLinearGradient(0, 0, 100, 100);
            tile.addColorStop(0, "#7C7FF5");
            tile.addColorStop(1, "#4338CA");
            ctx.fillStyle = tile;
            ctx.beginPath();
            ctx.roundedRect(0, 0, 100, 100, 24, 24);
            ctx.fill();

            // Windscreen: a wide pane, gently curved at top and bottom
            ctx.beginPath();
            ctx.moveTo(26, 30);
            ctx.quadraticCurveTo(50, 24, 74, 30);
            ctx.lineTo(86, 66);
            ctx.quadraticCurveTo(50, 76, 14, 66);
            ctx.closePath();
            const glass = ctx.createLinearGradient(0, 26, 0, 74);
            glass.addColorStop(0, "#FFFFFF");
            glass.addColorStop(1, "#DDE3FF");
            ctx.fillStyle = glass;
            ctx.fill();

            // Glare across the pane
            ctx.save();
            ctx.clip();
            ctx.fillStyle = "rgba(99, 102, 241, 0.22)";
            ctx.beginPath();
            ctx.moveTo(52, 20);
            ctx.lineTo(62, 20);
            ctx.lineTo(40, 80);
            ctx.lineTo(30, 80);
            ctx.closePath();
            ctx.fill();
            ctx.beginPath();
            ctx.moveTo(67, 20);
            ctx.lineTo(71, 20);
            ctx.lineTo(49, 80);
            ctx.lineTo(45, 80);
            ctx.closePath();
            ctx.fill();
            ctx.restore();

            // Mirror mount
            ctx.fillStyle = "#FFFFFF";
            ctx.beginPath();
            ctx.roundedRect(45, 18, 10, 5, 2.5, 2.5);
            ctx.fill();
        }
    }
}
