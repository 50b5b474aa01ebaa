import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Insets from the window, title and action area from the density; a dialog opened from inside the
// workspace takes the workspace's sizes.
M.Dialog {
    id: control

    readonly property ThemeMetrics __metrics: Density.metrics

    // Named by its title on the accessibility bus and not there while closed. Qt names the dialog's
    // own item only when the title is set while a screen reader already listens, and never again.
    Binding {
        target: control.background ? control.background.parent : null
        property: "Accessible.name"
        value: control.title
        when: control.background !== null
    }
    Binding {
        target: control.background ? control.background.parent : null
        property: "Accessible.ignored"
        value: !control.visible
        when: control.background !== null
    }

    // Wherever the focus goes inside the dialog, its scroll areas bring it into view.
    FocusInView {
        scope: control.background ? control.background.parent : null
    }

    // Only the top one of stacked dialogs stays modal, so the wheel reaches it.
    ModalStack {
        popup: control
    }

    leftMargin: __metrics.dialogInsetH
    rightMargin: __metrics.dialogInsetH
    topMargin: __metrics.dialogInsetV
    bottomMargin: __metrics.dialogInsetV
    padding: __metrics.dialogPadding
    topPadding: 16
    font.pixelSize: __metrics.dialogContent.size * Theme.textScale

    background: Rectangle {
        radius: control.__metrics.dialogRadius
        color: Theme.surfaceContainerHigh
        border.width: shadow.drawn ? 0 : 1
        border.color: Theme.outlineVariant

        ElevationShadow {
            id: shadow
            radius: parent.radius
            elevation: 6
        }
    }

    header: Label {
        text: control.title
        visible: control.title.length > 0
        elide: Label.ElideRight
        padding: control.__metrics.dialogPadding
        bottomPadding: 0
        font.pixelSize: control.__metrics.dialogTitle.size * Theme.textScale
        font.weight: control.__metrics.dialogTitle.weight
        color: Theme.onSurface
        Accessible.role: Accessible.Heading
    }

    footer: DialogButtonBox {
        visible: count > 0
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.32)
        Behavior on opacity  {
            NumberAnimation {
                duration: 150
            }
        }
    }

    T.Overlay.modeless: Rectangle {
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.32)
        Behavior on opacity  {
            NumberAnimation {
                duration: 150
            }
        }
    }
}
