import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Body text by default (body-medium of the density, at the user's text scale), always plain: a view
// that composes markup itself must say so.
M.Label {
    id: control

    font.pixelSize: Density.metrics.bodyMedium.size * Theme.textScale
    textFormat: Text.PlainText
    color: enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
    linkColor: Theme.primary
    // A hidden text (an empty error line, a placeholder behind content) is not read out.
    Accessible.ignored: !visible
}
