pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Adds or edits one payment destination. A tap outside never closes it; Escape does only while it is
// not saving. After an unknown outcome the inputs stay locked and "Kaydet" sends the same body.
Dialog {
    id: dialog
    objectName: "payment-destination-form"

    required property PaymentDestinationForm form

    modal: true
    closePolicy: dialog.form.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(520 + leftPadding + rightPadding, parent ? parent.width - 32 : 560)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: dialog.form.title

    Connections {
        target: dialog.form
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: fields
            width: scroller.width
            spacing: 10

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "Tür"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: kindField
                    objectName: "payment-destination-kind"
                    Layout.fillWidth: true
                    enabled: dialog.form.inputsEnabled
                    model: dialog.form.kinds
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.form.kindIndex
                    Accessible.name: "Tür"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "payment-destination-kind-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: kindField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.form.kind = dialog.form.kinds[index].value;
                        currentIndex = Qt.binding(() => dialog.form.kindIndex);
                    }
                }
            }

            TextField {
                objectName: "payment-destination-label"
                Layout.fillWidth: true
                enabled: dialog.form.inputsEnabled
                placeholderText: "Görünen ad (ör. Tavlan — banka hesabı)"
                maximumLength: 120
                text: dialog.form.labelText
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: dialog.form.labelText = text
            }

            TextField {
                objectName: "payment-destination-beneficiary"
                Layout.fillWidth: true
                enabled: dialog.form.inputsEnabled
                placeholderText: "Hesap / POS sahibi"
                maximumLength: 160
                text: dialog.form.beneficiaryText
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: dialog.form.beneficiaryText = text
            }

            TextField {
                objectName: "payment-destination-iban"
                Layout.fillWidth: true
                visible: dialog.form.showsIban
                enabled: dialog.form.inputsEnabled
                placeholderText: "TR IBAN"
                maximumLength: 34
                text: dialog.form.ibanText
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: dialog.form.ibanText = text
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.form.showsSupplier
                spacing: 4
                Label {
                    text: "Borç ödenecek esnafın carisi"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: supplierField
                    objectName: "pos-supplier"
                    Layout.fillWidth: true
                    enabled: dialog.form.inputsEnabled
                    model: dialog.form.parties
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.form.partyIndex
                    Accessible.name: "Borç ödenecek esnafın carisi"
                    delegate: ItemDelegate {
                        id: supplierOption
                        required property var modelData
                        required property int index
                        objectName: "pos-supplier-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: supplierField.highlightedIndex === index
                        Accessible.name: modelData.text
                        // A long name is cut; a name is shown as plain text.
                        contentItem: Label {
                            text: supplierOption.modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    onActivated: index => {
                        dialog.form.counterpartyId = dialog.form.parties[index].value;
                        currentIndex = Qt.binding(() => dialog.form.partyIndex);
                    }
                }
            }

            Switch {
                objectName: "payment-destination-active"
                visible: dialog.form.editing
                enabled: dialog.form.inputsEnabled
                text: "Kullanımda"
                checked: dialog.form.active
                Accessible.name: text
                onToggled: {
                    dialog.form.active = checked;
                    checked = Qt.binding(() => dialog.form.active);
                }
            }

            ErrorLine {
                objectName: "payment-destination-error"
                Layout.fillWidth: true
                text: dialog.form.error
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "payment-destination-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.form.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "payment-destination-save"
            text: dialog.form.saveLabel
            highlighted: true
            enabled: !dialog.form.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.form.submit()
        }
    }
}
