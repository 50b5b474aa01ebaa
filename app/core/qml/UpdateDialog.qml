import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// A newer release: its notes, the download with progress and the installer's start. A tap outside
// never closes it; Escape only for an optional update that is not downloading.
Dialog {
    id: dialog
    property var update
    property UpdateService service

    objectName: "update-dialog"
    title: "Yeni güncelleme var"
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: updating.dismissible ? Popup.CloseOnEscape : Popup.NoAutoClose

    UpdateDialogState {
        id: updating
        objectName: "update-dialog-state"
        update: dialog.update
        service: dialog.service
    }

    contentItem: ScrollView {
        implicitWidth: 440
        implicitHeight: Math.min(column.implicitHeight, (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentWidth: 440
        clip: true

        ColumnLayout {
            id: column
            width: 440
            spacing: 12

            Label {
                objectName: "update-dialog-version"
                Layout.fillWidth: true
                text: updating.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.standard.titleLarge.size * Theme.textScale
                font.weight: Theme.standard.titleLarge.weight
                Accessible.name: text
            }
            Label {
                objectName: "update-dialog-mandatory"
                Layout.fillWidth: true
                visible: updating.mandatory
                text: "Bu sürüm güvenli çalışmaya devam etmek için zorunludur."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                Accessible.name: text
            }
            Label {
                objectName: "update-dialog-notes"
                Layout.fillWidth: true
                visible: text.length > 0
                text: updating.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            ProgressBar {
                objectName: "update-dialog-progress"
                Layout.fillWidth: true
                visible: updating.busy
                indeterminate: updating.progress < 0
                value: Math.max(0, updating.progress)
                Accessible.name: progressLabel.text
            }
            Label {
                id: progressLabel
                objectName: "update-dialog-progress-text"
                Layout.fillWidth: true
                visible: updating.busy
                text: updating.progressText
                textFormat: Text.PlainText
                Accessible.name: text
            }
            Label {
                objectName: "update-dialog-started"
                Layout.fillWidth: true
                visible: updating.installerStarted
                text: updating.startedText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            ErrorLine {
                objectName: "update-dialog-error"
                Layout.fillWidth: true
                text: updating.error
            }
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
                objectName: "update-dialog-close"
                visible: updating.showsClose
                text: updating.closeText
                flat: true
                Accessible.name: text
                onClicked: dialog.close()
            }
            Button {
                id: primary
                objectName: "update-dialog-install"
                visible: updating.showsPrimary
                enabled: !updating.busy
                text: updating.primaryText
                highlighted: true
                Accessible.name: text
                onClicked: updating.startDownload()
                icon.name: "download"
            }
        }
    }
}
