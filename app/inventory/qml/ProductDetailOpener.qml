import QtQuick
import Pelvoran.Core
import Pelvoran.Inventory

// The product detail of one catalogue page and every dialog that starts from it. The page makes
// one, hands it its state, and each row tap of that state opens the tapped product.
Item {
    id: opener

    property SessionController session
    property MessageHost messages
    property CatalogPageModel catalog
    readonly property bool opening: actions.opening

    // A row with "id"; false when ignored because a product is still loading.
    function openProductDetail(row) {
        return actions.openProductDetail(row);
    }

    objectName: "product-detail-opener"
    visible: false

    ProductActions {
        id: actions
        objectName: "product-actions"
        session: opener.session
        messages: opener.messages
        catalog: opener.catalog
    }
}
