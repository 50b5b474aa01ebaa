import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Material's own colours for the controls it still draws come from here, for the whole window.
M.ApplicationWindow {
    color: Theme.pageBackground
    M.Material.theme: M.Material.Light
    M.Material.primary: Theme.primary
    M.Material.accent: Theme.primary
    M.Material.foreground: Theme.onSurface
}
