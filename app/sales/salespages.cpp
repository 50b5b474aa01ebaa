#include "sales/salespages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {
    const auto url = [](const char* file) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/") + QLatin1String(file));
    };
    registerPage(QStringLiteral("parties"), {url("PartiesPage.qml"), {}});
    registerPage(QStringLiteral("cash"), {url("CashMovementsPage.qml"), {}});
    registerDialog(QStringLiteral("payment-destinations-dialog"), url("PaymentDestinationsDialog.qml"));
    registerDialog(QStringLiteral("collection-dialog"), url("CollectionDialog.qml"));
    // Props session and fileId; callers reload once it has closed.
    registerDialog(QStringLiteral("customer-file-dialog"), url("CustomerFileDialog.qml"));
    registerDialog(QStringLiteral("product-picker"), url("ProductPickerDialog.qml"));
    registerDialog(QStringLiteral("sale-dialog"), url("SaleDialog.qml"));
    registerPage(QStringLiteral("sales"), {url("DailyFilesPage.qml"), {}});
}

}  // namespace pelvoran::sales
