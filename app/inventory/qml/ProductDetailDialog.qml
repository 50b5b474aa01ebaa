pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// One product with its price, vehicles and rack stock; every per-product action starts here. A
// button records its action and closes the dialog; the action's own dialog opens after it.
Dialog {
    id: dialog
    objectName: "product-detail-dialog"

    required property ProductDetail detail

    function choose(action) {
        dialog.detail.choose(action);
        dialog.close();
    }

    modal: true
    // A tap outside counts as "Kapat".
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(540, parent ? parent.width - 32 : 540)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: dialog.detail.title

    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 6

            Label {
                objectName: "product-detail-description"
                Layout.fillWidth: true
                text: dialog.detail.description
                textFormat: Text.PlainText
                font.pixelSize: Density.metrics.titleMedium.size * Theme.textScale
                font.weight: Density.metrics.titleMedium.weight
                color: Theme.onSurface
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            Label {
                objectName: "product-detail-info"
                Layout.fillWidth: true
                text: dialog.detail.infoLine
                textFormat: Text.PlainText
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            Label {
                objectName: "product-detail-variant-label"
                Layout.fillWidth: true
                visible: dialog.detail.variantLabel.length > 0
                text: dialog.detail.variantLabel
                textFormat: Text.PlainText
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            Label {
                objectName: "product-detail-price"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: dialog.detail.priceLine
                textFormat: Text.PlainText
                color: dialog.detail.priceConflict ? Theme.error : Theme.onSurface
                font.pixelSize: 15 * Theme.textScale
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            Label {
                objectName: "product-detail-vehicles"
                Layout.fillWidth: true
                text: dialog.detail.vehiclesLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Accessible.name: text
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 10
                text: "Ambar ve raf stokları"
                font.weight: 700
                Accessible.name: text
            }
            Label {
                objectName: "product-detail-no-balances"
                Layout.fillWidth: true
                visible: dialog.detail.balanceLines.length === 0
                text: "Raf atanmadı · stok yok"
                color: Theme.onSurfaceVariant
                Accessible.name: text
            }
            Repeater {
                model: dialog.detail.balanceLines
                delegate: Label {
                    required property string modelData
                    required property int index
                    objectName: "product-detail-balance-" + index
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
            }
        }
    }

    footer: Flow {
        id: actions
        spacing: 4
        leftPadding: Density.metrics.dialogActionsLeft
        rightPadding: Density.metrics.dialogActionsRight
        topPadding: Density.metrics.dialogActionsTop
        bottomPadding: Density.metrics.dialogActionsBottom

        Button {
            objectName: "product-detail-close"
            text: "Kapat"
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "product-detail-sub-variant"
            visible: dialog.detail.canCreateSubVariant
            text: "Fiziksel alt varyant"
            flat: true
            Accessible.name: text
            onClicked: dialog.choose("sub-variant")
        }
        Button {
            objectName: "product-detail-verify-price"
            visible: dialog.detail.canVerifyPrice
            text: "Fiyatı doğrula"
            flat: true
            Accessible.name: text
            onClicked: dialog.choose("verify-price")
        }
        Button {
            objectName: "product-detail-shipment"
            visible: dialog.detail.canShip
            text: "Diğer depoya sevk"
            flat: true
            Accessible.name: text
            onClicked: dialog.choose("shipment")
        }
        Button {
            objectName: "product-detail-stock"
            visible: dialog.detail.canAdjustStock
            text: "Stok işlemi"
            flat: true
            Accessible.name: text
            onClicked: dialog.choose("stock")
        }
        Button {
            objectName: "product-detail-sale"
            text: dialog.detail.saleLabel
            enabled: dialog.detail.saleEnabled
            highlighted: true
            Accessible.name: text
            onClicked: dialog.choose("sale")
        }
    }
}
