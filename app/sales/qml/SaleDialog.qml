import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory
import Pelvoran.Sales

// One product variant turned into a sale, or, without the right to sell, a discount calculator. A
// tap outside never closes it, Escape not while it saves. The opener reads "result" and "answer"
// once closed() has come.
Item {
    id: host
    objectName: "sale-dialog-host"

    property SessionController session
    property var product: ({})
    property var customerFile: null
    property bool collectLater: false
    property bool createsFile: false
    property var photo: null
    property bool result: false
    property var answer: null

    signal closed

    function open() {
        dialog.open();
    }

    anchors.fill: parent

    SaleDialogState {
        id: state
        session: host.session
        product: host.product || ({})
        customerFile: host.customerFile
        collectLater: host.collectLater
        createsFile: host.createsFile
        photo: host.photo
        onSaved: answer => {
            host.answer = answer;
            host.result = true;
            dialog.close();
        }
        onFocusDiscountRequested: discountField.forceActiveFocus()
        onFocusUnitPriceRequested: unitPriceField.forceActiveFocus()
    }

    Dialog {
        id: dialog
        objectName: "sale-dialog"

        readonly property bool wide: host.width >= 600
        readonly property bool editing: state.editing

        modal: true
        closePolicy: state.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
        anchors.centerIn: parent
        width: Math.min(560 + leftPadding + rightPadding, host.width - 32)
        height: Math.min(implicitHeight, host.height - 32)
        title: state.title

        onClosed: {
            state.release();
            host.closed();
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
                spacing: 8

                Label {
                    objectName: "sale-product"
                    Layout.fillWidth: true
                    text: state.productHeadline
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                Label {
                    Layout.fillWidth: true
                    text: state.productDescription
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                Label {
                    Layout.fillWidth: true
                    text: state.productPlace
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                Label {
                    Layout.fillWidth: true
                    visible: state.productFeatures.length > 0
                    text: state.productFeatures
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                Label {
                    Layout.fillWidth: true
                    visible: state.productVariantLabel.length > 0
                    text: state.productVariantLabel
                    textFormat: Text.PlainText
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                Label {
                    objectName: "sale-list-price"
                    Layout.fillWidth: true
                    text: state.listPriceLine
                    textFormat: Text.PlainText
                    Accessible.name: text
                }
                Label {
                    objectName: "sale-no-stock"
                    Layout.fillWidth: true
                    visible: state.salesAllowed && !state.hasStock
                    text: "Bu camın hiçbir rafta stoğu yok. Satış için önce Stok ve Mal Kabul’den giriş yapın."
                    color: Theme.error
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                TextField {
                    objectName: "sale-quantity"
                    Layout.fillWidth: true
                    visible: state.salesAllowed
                    enabled: dialog.editing
                    placeholderText: "Adet"
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: state.quantityText
                    Accessible.name: "Adet"
                    onTextChanged: state.quantityText = text
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RadioButton {
                        objectName: "sale-mode-discount"
                        text: "Yüzdeyle indirim"
                        autoExclusive: false
                        checked: !state.priceDriven
                        enabled: dialog.editing
                        Accessible.name: text
                        onClicked: state.chooseDiscountMode()
                    }
                    RadioButton {
                        objectName: "sale-mode-unit-price"
                        text: "TL fiyatı yaz"
                        autoExclusive: false
                        checked: state.priceDriven
                        enabled: dialog.editing
                        Accessible.name: text
                        onClicked: state.chooseUnitPriceMode()
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    columns: dialog.wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        TextField {
                            id: discountField
                            Layout.fillWidth: true
                            enabled: dialog.editing
                            placeholderText: "İndirim %"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: state.discountText
                            Accessible.name: "İndirim %"
                            onTextChanged: state.discountText = text
                        }
                        Label {
                            visible: state.discountError.length > 0
                            text: state.discountError
                            color: Theme.error
                            font.pixelSize: 12 * Theme.textScale
                            Accessible.name: text
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        MoneyField {
                            id: unitPriceField
                            objectName: "sale-unit-price"
                            Layout.fillWidth: true
                            enabled: dialog.editing
                            placeholderText: "Satış birim fiyatı (TL)"
                            text: state.unitPriceText
                            onTextChanged: state.unitPriceText = text
                        }
                        Label {
                            objectName: "sale-unit-price-error"
                            visible: state.unitPriceError.length > 0
                            text: state.unitPriceError
                            color: Theme.error
                            font.pixelSize: 12 * Theme.textScale
                            Accessible.name: text
                        }
                    }
                }

                Label {
                    objectName: "sale-direct-discount"
                    Layout.fillWidth: true
                    visible: state.directDiscountLine.length > 0
                    text: state.directDiscountLine
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: totals.implicitHeight + 20
                    radius: 8
                    color: Theme.surfaceContainerHigh
                    ColumnLayout {
                        id: totals
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 4
                        Label {
                            objectName: "sale-net-unit"
                            text: state.netUnitLine
                            Accessible.name: text
                        }
                        Label {
                            objectName: "sale-effective-discount"
                            text: state.effectiveDiscountLine
                            Accessible.name: text
                        }
                        Label {
                            objectName: "sale-total"
                            text: state.totalLine
                            font.weight: Font.Bold
                            Accessible.name: text
                        }
                    }
                }

                Label {
                    objectName: "sale-calculator-note"
                    Layout.fillWidth: true
                    visible: !state.salesAllowed
                    text: "Bu hesaplama kayıtlı fiyatı ve stok miktarını değiştirmez."
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: state.salesAllowed
                    spacing: 8

                    TextField {
                        objectName: "sale-customer"
                        Layout.fillWidth: true
                        enabled: dialog.editing
                        placeholderText: state.customerLabel
                        text: state.customerText
                        Accessible.name: state.customerLabel
                        onTextChanged: state.customerText = text
                    }

                    ChoiceField {
                        Layout.fillWidth: true
                        enabled: dialog.editing
                        label: "Cari (isteğe bağlı)"
                        fieldKey: "sale-party"
                        itemKeyPrefix: "sale-party-item-"
                        items: state.partyItems
                        currentIndex: state.partyIndex
                        onChosen: value => state.chooseParty(value)
                    }

                    WarehouseRackPicker {
                        objectName: "sale-source-picker"
                        Layout.fillWidth: true
                        racks: state.racks
                        selectedRack: state.rackId
                        enabled: dialog.editing
                        keyPrefix: "sale-source"
                        warehouseLabel: "Çıkış ambarı"
                        rackLabel: "Çıkış rafı"
                        rackText: rack => state.rackText(rack)
                        onPicked: (rackId, warehouseKey) => state.pickRack(rackId, warehouseKey)
                    }

                    Label {
                        objectName: "sale-track-payment-note"
                        Layout.fillWidth: true
                        visible: state.trackPayment
                        text: "Satış dosyaya kaydedilir. Tahsilatı listedeki dosyadan, ödeme yöntemi ve hesabını seçerek yaparsınız."
                        color: Theme.onSurfaceVariant
                        wrapMode: Text.Wrap
                        Accessible.name: text
                    }

                    ChoiceField {
                        Layout.fillWidth: true
                        visible: !state.trackPayment
                        enabled: dialog.editing
                        label: "Ödeme durumu"
                        fieldKey: "sale-pay-mode-" + state.payMode
                        itemKeyPrefix: "sale-pay-mode-item-"
                        items: state.payModes
                        currentIndex: state.payModeIndex
                        onChosen: value => state.choosePayMode(value)
                    }

                    ChoiceField {
                        Layout.fillWidth: true
                        visible: state.showsPaymentMethod
                        enabled: dialog.editing
                        label: "Ödeme şekli"
                        fieldKey: "sale-payment-method"
                        itemKeyPrefix: "sale-payment-method-item-"
                        items: state.paymentMethods
                        currentIndex: state.paymentMethodIndex
                        onChosen: value => state.choosePaymentMethod(value)
                    }

                    MoneyField {
                        objectName: "sale-paid"
                        Layout.fillWidth: true
                        visible: state.showsPaid
                        enabled: dialog.editing
                        placeholderText: "Alınan ödeme (TL)"
                        ToolTip.text: "Örnek: 1.500,50"
                        ToolTip.visible: activeFocus && text.length === 0
                        text: state.paidText
                        onTextChanged: state.paidText = text
                    }

                    TextField {
                        objectName: "sale-note"
                        Layout.fillWidth: true
                        enabled: dialog.editing
                        placeholderText: "Not / plaka"
                        text: state.noteText
                        Accessible.name: "Not / plaka"
                        onTextChanged: state.noteText = text
                    }
                }

                ErrorLine {
                    objectName: "sale-error"
                    Layout.fillWidth: true
                    text: state.error
                }
            }
        }

        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            Button {
                objectName: "sale-cancel"
                text: state.cancelLabel
                flat: true
                enabled: !state.busy
                // The linter cannot read the button roles' enumeration.
                // qmllint disable type
                DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
                // qmllint enable type
                Accessible.name: text
                onClicked: dialog.close()
            }
            Button {
                id: saveButton
                objectName: "sale-save"
                visible: state.salesAllowed
                text: state.saveLabel
                highlighted: true
                icon.name: "check"
                enabled: state.saveEnabled
                // The linter cannot read the button roles' enumeration.
                // qmllint disable type
                DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
                // qmllint enable type
                Accessible.name: text
                onClicked: state.submit()
            }
        }
    }
}
