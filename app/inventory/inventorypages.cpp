/*
 * Registers the inventory menu sections and the shipment dialog with the shell's page registry. It
 * also offers a coroutine that opens that dialog. The first three sections share CatalogPage.qml
 * and differ only in the "mode" property they pass. The others load their own pages with no
 * properties. Sections that set .permission hand that string to the registry along with the rest
 * of the entry.
 */
#include "inventory/inventorypages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::inventory {

void registerInventoryPages() {
    // Every page URL is built from this qrc module prefix.
    const QString qml = QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/");
    const QUrl catalog(qml + QStringLiteral("CatalogPage.qml"));
    // Builds the {"mode": name} property map handed to the catalogue page.
    const auto mode = [](const char* name) {
        return QVariantMap{{QStringLiteral("mode"), QLatin1String(name)}};
    };
    // Places in the menu: tens, between the sales area's 20, 30 and 90.
    registerSection({.icon = QStringLiteral("car_repair"),
                     .key = QStringLiteral("catalog"),
                     .label = QStringLiteral("Pelvoran"),
                     .shortLabel = QStringLiteral("Pelvoran"),
                     .order = 10,
                     .onMobileBar = true},
                    {catalog, mode("catalog")});
    // This section shares the catalogue page in "best" mode and sets no permission.
    registerSection({.icon = QStringLiteral("trending_up"),
                     .key = QStringLiteral("best"),
                     .label = QStringLiteral("Çok Satanlar"),
                     .order = 40},
                    {catalog, mode("best")});
    registerSection({.icon = QStringLiteral("inventory_2"),
                     .key = QStringLiteral("stock"),
                     .label = QStringLiteral("Stok ve Mal Kabul"),
                     .permission = QStringLiteral("stock.read"),
                     .order = 50},
                    {catalog, mode("stock")});
    // Unlike the neighbouring stock sections, this one sets no permission.
    registerSection({.icon = QStringLiteral("warehouse"),
                     .key = QStringLiteral("racks"),
                     .label = QStringLiteral("Depo ve Raflar"),
                     .order = 60},
                    {QUrl(qml + QStringLiteral("WarehousesPage.qml")), {}});
    registerSection({.icon = QStringLiteral("swap_horiz"),
                     .key = QStringLiteral("movements"),
                     .label = QStringLiteral("Stok Hareketleri"),
                     .permission = QStringLiteral("stock.history.read"),
                     .order = 70},
                    {QUrl(qml + QStringLiteral("StockMovementsPage.qml")), {}});
    registerSection({.icon = QStringLiteral("local_shipping"),
                     .key = QStringLiteral("shipments"),
                     .label = QStringLiteral("Depolar Arası Sevk"),
                     .permission = QStringLiteral("stock.history.read"),
                     .order = 80},
                    {QUrl(qml + QStringLiteral("ShipmentsPage.qml")), {}});
    registerSection({.icon = QStringLiteral("upload_file"),
                     .key = QStringLiteral("import"),
                     .label = QStringLiteral("Fiyat Listesi"),
                     .permission = QStringLiteral("catalog.read"),
                     .order = 100},
                    {QUrl(qml + QStringLiteral("PriceImportPage.qml")), {}});
    // The dialog is registered under the same descriptor's key that runShipmentFromCatalog passes
    // to runSavingDialog.
    registerDialog(kShipmentFromCatalog.key, QUrl(qml + QStringLiteral("ShipmentFromCatalog.qml")));
}

QCoro::Task<bool> runShipmentFromCatalog(QObject* context, SessionController* session, QVariant product) {
    // The product goes in under the "product" property, and runSavingDialog's bool result is
    // returned unchanged.
    return runSavingDialog(context, kShipmentFromCatalog, session, {{QStringLiteral("product"), product}});
}

}  // namespace pelvoran::inventory
