pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// "Ödeme al": one payment against the sale of a customer file. A tap outside never closes it; Escape
// does only while it is not saving. Accepted (its result) once a payment was saved, else rejected.
Dialog {
    id: dialog
    objectName: "collection-dialog"

    property SessionController session
    property var customerFile
    readonly property CollectionModel model: CollectionModel {
        session: dialog.session
        customerFile: dialog.customerFile
    }

    modal: true
    closePolicy: dialog.model.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(520 + leftPadding + rightPadding, parent ? parent.width - 32 : 560)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: "Ödeme al"

    Component.onCompleted: dialog.model.start()
    onClosed: dialog.model.markClosed()

    Connections {
        target: dialog.model
        function onCloseRequested() {
            dialog.accept();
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
            spacing: 10

            Label {
                objectName: "collection-headline"
                Layout.fillWidth: true
                text: dialog.model.headline
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.name: text
            }

            MoneyField {
                objectName: "collection-amount"
                Layout.fillWidth: true
                enabled: dialog.model.inputsEnabled
                placeholderText: "Alınan tutar (TL)"
                text: dialog.model.amountText
                onTextChanged: dialog.model.amountText = text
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
                    objectName: "collection-method"
                    Layout.fillWidth: true
                    enabled: dialog.model.inputsEnabled
                    model: dialog.model.methods
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: dialog.model.methodIndex
                    Accessible.name: "Ödeme yöntemi"
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        objectName: "collection-method-item-" + modelData.value
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData.text
                        highlighted: methodField.highlightedIndex === index
                        Accessible.name: modelData.text
                    }
                    onActivated: index => {
                        dialog.model.method = dialog.model.methods[index].value;
                        currentIndex = Qt.binding(() => dialog.model.methodIndex);
                    }
                }
            }

            ProgressBar {
                objectName: "collection-loading"
                Layout.fillWidth: true
                visible: dialog.model.loading
                indeterminate: true
                Accessible.name: "Yükleniyor"
            }

            // Made afresh for each method, so a choice never carries over.
            Repeater {
                model: dialog.model.showsDestination ? [dialog.model.method] : []
                delegate: ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: dialog.model.destinationLabel
                        font.pixelSize: 12 * Theme.textScale
                        color: Theme.onSurfaceVariant
                        Accessible.ignored: true
                    }
                    ComboBox {
                        id: destinationField
                        objectName: "collection-destination-" + dialog.model.method
                        Layout.fillWidth: true
                        enabled: dialog.model.inputsEnabled
                        model: dialog.model.destinations
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: dialog.model.destinationIndex
                        Accessible.name: dialog.model.destinationLabel
                        delegate: ItemDelegate {
                            id: destinationOption
                            required property var modelData
                            required property int index
                            objectName: "collection-destination-item-" + modelData.value
                            width: ListView.view ? ListView.view.width : implicitWidth
                            text: modelData.text
                            highlighted: destinationField.highlightedIndex === index
                            Accessible.name: modelData.text
                            // A long label is cut; a label is shown as plain text.
                            contentItem: Label {
                                text: destinationOption.modelData.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                        onActivated: index => {
                            dialog.model.destinationId = dialog.model.destinations[index].value;
                            currentIndex = Qt.binding(() => dialog.model.destinationIndex);
                        }
                    }
                    Button {
                        objectName: "collection-define-destination"
                        visible: dialog.model.showsDefineButton
                        enabled: dialog.model.inputsEnabled
                        text: "Önce ödeme hesabı / POS tanımla"
                        flat: true
                        Accessible.name: text
                        onClicked: dialog.model.defineDestinations()
                        icon.name: "add"
                    }
                    Label {
                        objectName: "collection-beneficiary"
                        Layout.fillWidth: true
                        visible: dialog.model.hasChosenDestination
                        text: dialog.model.beneficiary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.onSurfaceVariant
                        Accessible.name: text
                    }
                    TextEdit {
                        objectName: "collection-iban"
                        Layout.fillWidth: true
                        visible: dialog.model.hasChosenDestination && dialog.model.iban.length > 0
                        text: dialog.model.iban
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.onSurface
                        font.pixelSize: Density.metrics.bodyMedium.size * Theme.textScale
                        Accessible.name: text
                    }
                }
            }

            Label {
                objectName: "collection-notice"
                Layout.fillWidth: true
                visible: dialog.model.notice.length > 0
                text: dialog.model.notice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.onSurfaceVariant
                Accessible.name: text
            }

            TextField {
                objectName: "collection-note"
                Layout.fillWidth: true
                enabled: dialog.model.inputsEnabled
                placeholderText: "Açıklama (isteğe bağlı)"
                maximumLength: 1000
                text: dialog.model.noteText
                selectByMouse: true
                Accessible.name: placeholderText
                onTextChanged: dialog.model.noteText = text
            }

            ErrorLine {
                objectName: "collection-error"
                Layout.fillWidth: true
                text: dialog.model.error
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "collection-cancel"
            text: "Vazgeç"
            flat: true
            enabled: !dialog.model.busy
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "collection-save"
            text: dialog.model.saveLabel
            highlighted: true
            enabled: dialog.model.saveEnabled
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.model.submit()
        }
    }
}
