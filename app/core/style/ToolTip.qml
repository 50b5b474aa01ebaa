import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// A plain tooltip: dark, small text, 4 px corners.
M.ToolTip {
    id: control

    // Not in the accessibility tree while closed.
    Binding {
        target: control.background ? control.background.parent : null
        property: "Accessible.ignored"
        value: !control.visible
        when: control.background !== null
    }

    padding: 8
    topPadding: 4
    bottomPadding: 4
    margins: 8
    font.pixelSize: Density.metrics.bodySmall.size * Theme.textScale

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.inverseOnSurface
    }

    background: Rectangle {
        implicitHeight: 24
        radius: 4
        color: Theme.inverseSurface
        opacity: 0.92
    }
}
