import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// A yes/no question. A tap outside, Escape or "Vazgeç" is a no.
Dialog {
    id: dialog
    property string message
    // true only after "Onayla"; read once the dialog has closed.
    property bool answer: false
    signal completed(bool answer)

    objectName: "confirm-dialog"
    title: "İşlemi onayla"
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: dialog.answer = false
    onClosed: dialog.completed(dialog.answer)

    contentItem: Item {
        implicitWidth: Math.min(420, Math.max(280, messageMetrics.advanceWidth + 2))
        implicitHeight: messageLabel.implicitHeight

        TextMetrics {
            id: messageMetrics
            font: messageLabel.font
            text: dialog.message
        }
        Label {
            id: messageLabel
            objectName: "confirm-message"
            width: parent.width
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + dialog.Density.metrics.dialogActionsTop + dialog.Density.metrics.dialogActionsBottom

        RowLayout {
            id: buttons
            anchors.fill: parent
            anchors.leftMargin: dialog.Density.metrics.dialogActionsLeft
            anchors.rightMargin: dialog.Density.metrics.dialogActionsRight
            anchors.topMargin: dialog.Density.metrics.dialogActionsTop
            anchors.bottomMargin: dialog.Density.metrics.dialogActionsBottom
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "confirm-no"
                text: "Vazgeç"
                flat: true
                Accessible.name: text
                onClicked: {
                    dialog.answer = false;
                    dialog.close();
                }
            }
            Button {
                objectName: "confirm-yes"
                text: "Onayla"
                highlighted: true
                Accessible.name: text
                onClicked: {
                    dialog.answer = true;
                    dialog.close();
                }
            }
        }
    }
}
