#include "inventory/inventorypages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::inventory {

void registerInventoryPages() {
    const QString qml = QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/");
    const QUrl catalog(qml + QStringLiteral("CatalogPage.qml"));
    const auto mode = [](const char* name) {
        return QVariantMap{{QStringLiteral("mode"), QLatin1String(name)}};
    };
    registerSection({QStringLiteral("car_repair"),
                     QStringLiteral("catalog"),
                     QStringLiteral("Pelvoran"),
                     QStringLiteral("Pelvoran"),
                     {}},
                    {catalog, mode("catalog")});
    registerSection(
        {QStringLiteral("trending_up"), QStringLiteral("best"), QStringLiteral("Çok Satanlar"), {}, {}},
        {catalog, mode("best")});
    registerSection({QStringLiteral("inventory_2"),
                     QStringLiteral("stock"),
                     QStringLiteral("Stok ve Mal Kabul"),
                     {},
                     QStringLiteral("stock.read")},
                    {catalog, mode("stock")});
    registerSection(
        {QStringLiteral("warehouse"), QStringLiteral("racks"), QStringLiteral("Depo ve Raflar"), {}, {}},
        {QUrl(qml + QStringLiteral("WarehousesPage.qml")), {}});
    registerSection({QStringLiteral("swap_horiz"),
                     QStringLiteral("movements"),
                     QStringLiteral("Stok Hareketleri"),
                     {},
                     QStringLiteral("stock.history.read")},
                    {QUrl(qml + QStringLiteral("StockMovementsPage.qml")), {}});
    registerSection({QStringLiteral("local_shipping"),
                     QStringLiteral("shipments"),
                     QStringLiteral("Depolar Arası Sevk"),
                     {},
                     QStringLiteral("stock.history.read")},
                    {QUrl(qml + QStringLiteral("ShipmentsPage.qml")), {}});
    registerSection({QStringLiteral("upload_file"),
                     QStringLiteral("import"),
                     QStringLiteral("Fiyat Listesi"),
                     {},
                     QStringLiteral("catalog.read")},
                    {QUrl(qml + QStringLiteral("PriceImportPage.qml")), {}});
    registerDialog(kShipmentFromCatalog.key, QUrl(qml + QStringLiteral("ShipmentFromCatalog.qml")));
    registerDialog(QStringLiteral("product-detail"), QUrl(qml + QStringLiteral("ProductDetailOpener.qml")));
}

QCoro::Task<bool> runShipmentFromCatalog(QObject* context, SessionController* session, QVariant product) {
    return runSavingDialog(context, kShipmentFromCatalog, session, {{QStringLiteral("product"), product}});
}

}  // namespace pelvoran::inventory
