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
    registerDialog(kPaymentDestinationsDialog.key, url("PaymentDestinationsDialog.qml"));
    registerDialog(kCollectionDialog.key, url("CollectionDialog.qml"));
    registerDialog(kCustomerFileDialog.key, url("CustomerFileDialog.qml"));
    registerDialog(kProductPicker.key, url("ProductPickerDialog.qml"));
    registerDialog(kSaleDialog.key, url("SaleDialog.qml"));
}

QCoro::Task<std::optional<QVariantMap>> runProductPicker(QObject* context, SessionController* session) {
    auto running = runRegisteredDialog(context, kProductPicker, session, {}, {QStringLiteral("result")});
    const QVariantMap closed = co_await std::move(running);
    const QVariant product = closed.value(QStringLiteral("result"));
    if (!product.isValid() || product.isNull() || product.toMap().isEmpty()) {
        co_return std::nullopt;
    }
    co_return product.toMap();
}

QCoro::Task<bool> runCollectionDialog(QObject* context, SessionController* session, QString customerFile) {
    return runSavingDialog(context, kCollectionDialog, session,
                           {{QStringLiteral("customerFile"), customerFile}});
}

}  // namespace pelvoran::sales
