import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// The invoice number and date of a mail-order receipt. A tap outside never closes it; Escape does
// only while it is not saving.
Dialog {
    id: dialog
    required property InvoiceDocumentsForm form

    objectName: "invoice-documents-dialog"
    title: "Fatura belgesini tamamla"
    modal: true
    focus: true
    anchors.centerIn: parent
    // Fixed, so a long error line wraps instead of widening the dialog.
    width: Math.min(500, dialog.parent ? dialog.parent.width - 32 : 500)
    closePolicy: dialog.form.busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            objectName: "invoice-recipient"
            Layout.fillWidth: true
            text: dialog.form.recipientLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Label {
            Layout.fillWidth: true
            text: "Bu kayıt fatura düzenlemez. Gerçek işleme ait faturayı dış fatura sisteminden yükleyin."
            color: Theme.onSurfaceVariant
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        TextField {
            objectName: "invoice-number"
            Layout.fillWidth: true
            placeholderText: "Fatura numarası"
            maximumLength: 100
            enabled: dialog.form.editable
            text: dialog.form.invoiceNumber
            selectByMouse: true
            Accessible.name: "Fatura numarası"
            onTextEdited: dialog.form.invoiceNumber = text
        }
        Button {
            id: dateButton
            objectName: "invoice-date"
            text: dialog.form.dateText
            enabled: dialog.form.editable
            flat: true
            Accessible.name: "Fatura tarihi " + text
            icon.name: "calendar_today"
            onClicked: dialog.form.pickDate(dialog.contentItem)
        }
        ErrorLine {
            objectName: "invoice-error"
            Layout.fillWidth: true
            text: dialog.form.error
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
                objectName: "invoice-cancel"
                text: "Vazgeç"
                flat: true
                enabled: !dialog.form.busy
                Accessible.name: text
                onClicked: dialog.close()
            }
            Button {
                objectName: "invoice-save"
                text: "Bilgileri kaydet"
                highlighted: true
                enabled: !dialog.form.busy
                Accessible.name: text
                onClicked: dialog.form.save()
            }
        }
    }
}
