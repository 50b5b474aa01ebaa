#include "sales/salespages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {
    const auto url = [](const char* file) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/") + QLatin1String(file));
    };
    registerSection(
        {QStringLiteral("receipt_long"), QStringLiteral("sales"), QStringLiteral("Günlük Eksik Listesi"),
         QStringLiteral("Günlük"), QStringLiteral("sale.read")},
        {url("DailyFilesPage.qml"), {}});
    registerSection(
        {QStringLiteral("account_balance_wallet"), QStringLiteral("parties"), QStringLiteral("Cariler"),
         QStringLiteral("Cariler"), QStringLiteral("currentAccount.read")},
        {url("PartiesPage.qml"), {}});
    registerSection({QStringLiteral("payments"),
                     QStringLiteral("cash"),
                     QStringLiteral("Para Hareketleri"),
                     {},
                     QStringLiteral("report.read")},
                    {url("CashMovementsPage.qml"), {}});
    registerDialog(QStringLiteral("payment-destinations-dialog"), url("PaymentDestinationsDialog.qml"));
    registerDialog(QStringLiteral("collection-dialog"), url("CollectionDialog.qml"));
    // Props session and fileId; callers reload once it has closed.
    registerDialog(QStringLiteral("customer-file-dialog"), url("CustomerFileDialog.qml"));
    registerDialog(QStringLiteral("product-picker"), url("ProductPickerDialog.qml"));
    registerDialog(QStringLiteral("sale-dialog"), url("SaleDialog.qml"));
}

}  // namespace pelvoran::sales
