pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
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
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 3
        }
    }
}
