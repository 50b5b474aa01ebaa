import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Body text by default (body-medium of the density).
M.Label {
    id: control

    font.pixelSize: Density.metrics.bodyMedium.size
    color: enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
    linkColor: Theme.primary
}
