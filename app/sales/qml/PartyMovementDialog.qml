pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Books one movement on a party's account. A tap outside never closes it; Escape does only while it
// is not saving.
Dialog {
    id: dialog
    objectName: "party-movement-dialog"

    required property PartyMovement movement

    modal: true
    closePolicy: dialog.movement.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(430 + leftPadding + rightPadding, parent ? parent.width - 32 : 470)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: dialog.movement.title

    Connections {
        target: dialog.movement
        function onCloseRequested() {
            dialog.close();
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "İşlem"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: kindField
                    objectName: "party-movement-kind"
                    Layout.fillWidth: true
                    enabled: dialog.movement.inputsEnabled
                    model: dialog.movement.kinds
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.movement.kindIndex
                    Accessible.name: "İşlem"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "party-movement-kind-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: kindField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.movement.kind = dialog.movement.kinds[index].value;
                        currentIndex = Qt.binding(() => dialog.movement.kindIndex);
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: "Ödeme yöntemi"
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
                ComboBox {
                    id: methodField
                    objectName: "party-movement-method"
                    Layout.fillWidth: true
                    enabled: dialog.movement.inputsEnabled
                    model: dialog.movement.paymentMethods
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.movement.paymentMethodIndex
                    Accessible.name: "Ödeme yöntemi"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "party-movement-method-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: methodField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.movement.paymentMethod = dialog.movement.paymentMethods[index].value;
                        currentIndex = Qt.binding(() => dialog.movement.paymentMethodIndex);
                    }
                }
            }

            MoneyField {
                objectName: "party-movement-amount"
                Layout.fillWidth: true
                enabled: dialog.movement.inputsEnabled
                placeholderText: "Tutar (TL)"
                text: dialog.movement.amountText
                onTextChanged: dialog.movement.amountText = text
            }

            TextField {
                objectName: "party-movement-note"
                Layout.fillWidth: true
                enabled: dialog.movement.inputsEnabled
                placeholderText: "Açıklama / belge referansı"
                text: dialog.movement.noteText
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: dialog.movement.noteText = text
            }

            ErrorLine {
                objectName: "party-movement-error"
                Layout.fillWidth: true
                text: dialog.movement.error
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "party-movement-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.movement.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "party-movement-save"
            text: dialog.movement.saveLabel
            highlighted: true
            enabled: !dialog.movement.saving
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.movement.submit()
        }
    }
}
