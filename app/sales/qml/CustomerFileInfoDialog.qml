pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// "Dosya bilgileri": job kind, party, customer, vehicle, plate, note and due date of one file. A tap
// outside never closes it; Escape does only while it is not saving.
Dialog {
    id: dialog
    required property CustomerFileInfoForm form

    objectName: "file-info-dialog"
    title: "Dosya bilgileri"
    modal: true
    focus: true
    anchors.centerIn: parent
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    closePolicy: dialog.form.busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: Flickable {
        implicitWidth: Math.min(550, dialog.parent ? dialog.parent.width - 64 : 550)
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 10

            ProgressBar {
                objectName: "file-info-loading"
                Layout.fillWidth: true
                visible: dialog.form.loadingParties
                indeterminate: true
                Accessible.name: "Cariler yükleniyor"
            }
            // Every drop-down here shows its label above it, as the area's choice fields do.
            Label {
                objectName: "file-kind-label"
                Layout.bottomMargin: -6
                text: "İş türü"
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                Accessible.ignored: true
            }
            ComboBox {
                objectName: "file-kind"
                Layout.fillWidth: true
                model: dialog.form.kindItems
                textRole: "text"
                valueRole: "value"
                currentIndex: dialog.form.kindIndex
                enabled: dialog.form.editable
                Accessible.name: "İş türü"
                onActivated: index => dialog.form.chooseKind(index)
            }
            Label {
                objectName: "file-party-label"
                Layout.bottomMargin: -6
                text: "Cari hesabı"
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                Accessible.ignored: true
            }
            ComboBox {
                id: party
                objectName: "file-party"
                Layout.fillWidth: true
                model: dialog.form.partyItems
                textRole: "text"
                valueRole: "value"
                currentIndex: dialog.form.partyIndex
                enabled: dialog.form.editable && !dialog.form.linkedToSale
                Accessible.name: "Cari hesabı"
                onActivated: index => dialog.form.chooseParty(index)
                delegate: ItemDelegate {
                    id: partyOption
                    required property var modelData
                    required property int index
                    objectName: "file-party-item-" + index
                    width: party.width
                    text: modelData.text
                    Accessible.name: text
                    contentItem: Label {
                        text: partyOption.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            TextField {
                objectName: "file-customer"
                Layout.fillWidth: true
                placeholderText: "Müşteri / teslim alacak kişi"
                maximumLength: 160
                text: dialog.form.customerName
                enabled: dialog.form.editable && !dialog.form.linkedToSale
                selectByMouse: true
                Accessible.name: placeholderText
                onTextEdited: dialog.form.customerName = text
            }
            TextField {
                objectName: "file-vehicle-name"
                Layout.fillWidth: true
                placeholderText: "Araç marka / model (isteğe bağlı)"
                maximumLength: 160
                text: dialog.form.vehicleName
                enabled: dialog.form.editable
                selectByMouse: true
                Accessible.name: placeholderText
                onTextEdited: dialog.form.vehicleName = text
            }
            TextField {
                objectName: "file-plate"
                Layout.fillWidth: true
                placeholderText: "Plaka (isteğe bağlı)"
                maximumLength: 30
                text: dialog.form.plate
                enabled: dialog.form.editable
                selectByMouse: true
                Accessible.name: placeholderText
                onTextEdited: dialog.form.plate = text
            }
            TextArea {
                id: note
                objectName: "file-note"
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                placeholderText: "Not"
                text: dialog.form.note
                enabled: dialog.form.editable
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: {
                    if (note.length > 1000) {
                        note.remove(1000, note.length);
                    }
                    dialog.form.note = note.text;
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        text: "Ödeme vadesi (isteğe bağlı)"
                        font.weight: Font.DemiBold
                        Accessible.name: text
                    }
                    Label {
                        objectName: "file-due-date"
                        text: dialog.form.dueDateText
                        textFormat: Text.PlainText
                        color: Theme.onSurfaceVariant
                        Accessible.name: text
                    }
                }
                IconButton {
                    objectName: "file-due-clear"
                    visible: dialog.form.hasDueDate
                    enabled: dialog.form.editable
                    iconName: "close"
                    toolTipText: "Vadeyi kaldır"
                    onClicked: dialog.form.clearDueDate()
                }
                IconButton {
                    objectName: "file-due-pick"
                    enabled: dialog.form.editable
                    iconName: "calendar_today"
                    toolTipText: "Vade seç"
                    onClicked: dialog.form.pickDueDate(fields)
                }
            }
            Label {
                objectName: "file-info-linked"
                Layout.fillWidth: true
                visible: dialog.form.linkedToSale
                text: "Satışa bağlanan dosyanın müşteri ve cari bilgisi korunur."
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            ErrorLine {
                objectName: "file-info-error"
                Layout.fillWidth: true
                text: dialog.form.error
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
                objectName: "file-info-cancel"
                text: "Vazgeç"
                flat: true
                enabled: !dialog.form.busy
                Accessible.name: text
                onClicked: dialog.close()
            }
            Button {
                objectName: "file-info-save"
                text: dialog.form.primaryLabel
                highlighted: true
                enabled: dialog.form.saveEnabled
                Accessible.name: text
                onClicked: dialog.form.save()
            }
        }
    }
}
