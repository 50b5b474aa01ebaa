import QtQuick
import Pelvoran.Core
import Pelvoran.Inventory

// What the product detail opens for "Diğer depoya sevk": the dispatch of its product, or the message
// that stopped it. result is true once a dispatch was saved.
Item {
    id: opener

    property SessionController session
    property var product
    property bool result: false
    signal closed

    function open() {
        dispatch.start();
    }

    objectName: "shipment-from-catalog"
    visible: false

    ShipmentCatalogOpener {
        id: dispatch
        session: opener.session
        product: opener.product
        context: opener
        onFinished: saved => {
            opener.result = saved;
            opener.closed();
        }
    }
}
