import QtQuick
import Pelvoran.Core

// Shows its child with the workspace's sizes (compact on desktop): every control below it, and every
// dialog or menu opened from there, reads them through Density.metrics. The child anchors itself.
Item {
    Density.compact: true
}
