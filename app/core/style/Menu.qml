pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

M.Menu {
    id: control

    // Not in the accessibility tree while closed.
    Binding {
        target: control.background ? control.background.parent : null
        property: "Accessible.ignored"
        value: !control.visible
        when: control.background !== null
    }

    verticalPadding: 4
    delegate: MenuItem {
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: control.Density.metrics.tileMinHeight
        radius: 4
        color: Theme.surfaceContainer
        border.width: shadow.drawn ? 0 : 1
        border.color: Theme.outlineVariant

        ElevationShadow {
            id: shadow
            radius: parent.radius
            elevation: 3
        }
    }
}
