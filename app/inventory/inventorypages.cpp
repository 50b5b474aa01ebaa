#include "inventory/inventorypages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::inventory {

void registerInventoryPages() {
    const QUrl catalog(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/CatalogPage.qml"));
    registerPage(QStringLiteral("catalog"), {catalog, {{QStringLiteral("mode"), QStringLiteral("catalog")}}});
    registerPage(QStringLiteral("stock"), {catalog, {{QStringLiteral("mode"), QStringLiteral("stock")}}});
    registerPage(QStringLiteral("best"), {catalog, {{QStringLiteral("mode"), QStringLiteral("best")}}});
    registerPage(QStringLiteral("movements"),
                 {QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockMovementsPage.qml")), {}});
    const QString qml = QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/");
    registerPage(QStringLiteral("racks"), {QUrl(qml + QStringLiteral("WarehousesPage.qml")), {}});
    registerPage(QStringLiteral("shipments"), {QUrl(qml + QStringLiteral("ShipmentsPage.qml")), {}});
    registerPage(QStringLiteral("import"), {QUrl(qml + QStringLiteral("PriceImportPage.qml")), {}});
    registerDialog(QStringLiteral("shipment-from-catalog"),
                   QUrl(qml + QStringLiteral("ShipmentFromCatalog.qml")));
    registerDialog(QStringLiteral("product-detail"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ProductDetailOpener.qml")));
}

}  // namespace pelvoran::inventory
