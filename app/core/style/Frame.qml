import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// The card look: white, a 1 px border, no shadow, radius 12 (8 in the workspace).
M.Frame {
    id: control

    padding: 12
    verticalPadding: 12

    background: Rectangle {
        radius: control.Density.metrics.cardRadius
        color: Theme.cardBackground
        border.width: Theme.cardBorderWidth
        border.color: Theme.cardBorder
    }
}
