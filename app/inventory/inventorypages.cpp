#include "inventory/inventorypages.h"

#include "core/pageregistry.h"

namespace pelvoran::inventory {

void registerInventoryPages() {
    registerPage(QStringLiteral("movements"),
                 {QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockMovementsPage.qml")), {}});
    registerDialog(QStringLiteral("product-detail"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ProductDetailOpener.qml")));
}

}  // namespace pelvoran::inventory
