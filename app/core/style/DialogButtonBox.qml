import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// The action area of a dialog: text buttons, padded as the density says.
M.DialogButtonBox {
    id: control

    readonly property ThemeMetrics __metrics: Density.metrics

    spacing: 8
    leftPadding: __metrics.dialogActionsLeft
    rightPadding: __metrics.dialogActionsRight
    topPadding: __metrics.dialogActionsTop
    bottomPadding: __metrics.dialogActionsBottom

    // Not a bound component: the box makes its standard buttons (those of Qt's own file and message
    // dialogs too) outside this file's context.
    delegate: Button {
        flat: true
    }

    background: Item {
        implicitHeight: control.__metrics.buttonMinHeight + 2 * control.__metrics.buttonInset
    }
}
