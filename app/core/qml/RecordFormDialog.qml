import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The form dialog of a RecordForm: one field per key, "Vazgeç" and "Kaydet". A tap outside never
// closes it; Escape does only while it is not saving.
Dialog {
    id: dialog
    required property RecordForm form

    objectName: "record-form-dialog"
    title: dialog.form.title
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: dialog.form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    padding: 20

    onClosed: dialog.form.markClosed()

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: "#0F172A"
        leftPadding: 20
        rightPadding: 20
        topPadding: 18
        Accessible.name: text
    }

    contentItem: ScrollView {
        id: scroller
        implicitWidth: 420
        implicitHeight: Math.min(fieldsColumn.implicitHeight,
                                 (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentWidth: 420
        clip: true

        ColumnLayout {
            id: fieldsColumn
            width: 420
            spacing: 0

            Repeater {
                model: dialog.form.fields

                delegate: ColumnLayout {
                    id: fieldBox
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    spacing: 4

                    Label {
                        text: fieldBox.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: "#475569"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    TextField {
                        objectName: "record-form-field-" + fieldBox.modelData.key
                        Layout.fillWidth: true
                        enabled: !dialog.form.saving
                        echoMode: fieldBox.modelData.secret ? TextInput.Password : TextInput.Normal
                        passwordCharacter: "•"
                        inputMethodHints: fieldBox.modelData.kind === "money"
                                          ? Qt.ImhFormattedNumbersOnly
                                          : (fieldBox.modelData.kind === "phone" ? Qt.ImhDialableCharactersOnly
                                                                                : Qt.ImhNone)
                        selectByMouse: true
                        Accessible.name: fieldBox.modelData.label
                        onTextChanged: dialog.form.setValue(fieldBox.modelData.key, text)
                    }
                }
            }

            Label {
                objectName: "record-form-error"
                visible: dialog.form.error.length > 0
                text: dialog.form.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#B3261E"
                Layout.fillWidth: true
                Accessible.name: text
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "record-form-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.form.saving
            Accessible.name: text
            onClicked: dialog.form.cancel()
        }
        Button {
            objectName: "record-form-save"
            text: dialog.form.saveLabel
            highlighted: true
            enabled: !dialog.form.saving
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            Accessible.name: text
            onClicked: dialog.form.save()
        }
    }
}
