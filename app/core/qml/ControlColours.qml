import QtQuick
// First, before Material: a style module imported before the controls makes itself the style of the
// whole process, whatever the environment names; the controls read the project's style first.
import QtQuick.Controls
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Material's own colours for the controls it still draws, set on the window so they reach every item
// in it and the popups in its overlay. Apart from the window's frame, so the frame and the sign-in
// form show without the control style.
Item {
    id: colours
    visible: false

    Component.onCompleted: {
        const window = colours.Window.window;
        window.M.Material.theme = M.Material.Light;
        window.M.Material.primary = Theme.primary;
        window.M.Material.accent = Theme.primary;
        window.M.Material.foreground = Theme.onSurface;
    }
}
