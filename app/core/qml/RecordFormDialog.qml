import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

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

    onClosed: dialog.form.markClosed()

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: ScrollView {
        id: scroller
        implicitWidth: 420
        implicitHeight: Math.min(fieldsColumn.implicitHeight, (dialog.parent ? dialog.parent.height : 600) * 0.6)
        contentWidth: 420
        clip: true

        ColumnLayout {
            id: fieldsColumn
            width: 420
            spacing: 0

            Repeater {
                model: dialog.form.fields

                delegate: Loader {
                    id: fieldBox
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    sourceComponent: modelData.kind === "phone" ? phoneField : (modelData.kind === "money" ? moneyField : textField)

                    Component {
                        id: textField
                        TextField {
                            objectName: "record-form-field-" + fieldBox.modelData.key
                            placeholderText: fieldBox.modelData.label
                            enabled: dialog.form.inputsEnabled
                            echoMode: fieldBox.modelData.secret ? TextInput.Password : TextInput.Normal
                            passwordCharacter: "•"
                            selectByMouse: true
                            Accessible.name: fieldBox.modelData.label
                            onTextChanged: dialog.form.setValue(fieldBox.modelData.key, text)
                        }
                    }
                    Component {
                        id: moneyField
                        MoneyField {
                            objectName: "record-form-field-" + fieldBox.modelData.key
                            placeholderText: fieldBox.modelData.label
                            enabled: dialog.form.inputsEnabled
                            onTextChanged: dialog.form.setValue(fieldBox.modelData.key, text)
                        }
                    }
                    Component {
                        id: phoneField
                        PhoneListField {
                            id: phones
                            objectName: "record-form-field-" + fieldBox.modelData.key
                            label: fieldBox.modelData.label
                            maxRows: 1
                            enabled: dialog.form.inputsEnabled
                            onTextChanged: dialog.form.setValue(fieldBox.modelData.key, text)

                            Connections {
                                target: dialog.form
                                function onValidateRequested() {
                                    dialog.form.setFieldValid(fieldBox.modelData.key, phones.validate());
                                }
                            }
                        }
                    }
                }
            }

            ErrorLine {
                objectName: "record-form-error"
                text: dialog.form.error
                Layout.fillWidth: true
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
                Accessible.name: text
                onClicked: dialog.form.save()
            }
        }
    }
}
