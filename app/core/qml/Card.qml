import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A card: white, a 1 px border, no shadow, radius 12 (8 in the workspace).
Pane {
    id: card
    padding: Density.metrics.compact ? 12 : 16

    background: Rectangle {
        radius: card.Density.metrics.cardRadius
        color: Theme.cardBackground
        border.width: Theme.cardBorderWidth
        border.color: Theme.cardBorder
    }
}
