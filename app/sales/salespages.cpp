/*
 * Registers the sales area's menu sections and dialog pages with the shell, and provides coroutine
 * helpers that open those dialogs and turn what each one leaves on close into a typed result.
 * openSaleDialog is not exposed; it is registered as the sale dialog's runner. The product picker
 * and collection helpers are public and go through the same registered dialog keys.
 */
#include "sales/salespages.h"

#include "core/shell/pageregistry.h"

namespace pelvoran::sales {
namespace {

// The five inputs become the dialog's properties, and "result" and "answer" are read back when it
// closes. A missing result reads as false, and the answer goes through fromVariant.
QCoro::Task<SaleDialogResult> openSaleDialog(QObject* context, SaleDialogProperties properties) {
    const QVariantMap shown{{QStringLiteral("product"), properties.product},
                            {QStringLiteral("customerFile"), properties.customerFile},
                            {QStringLiteral("collectLater"), properties.collectLater},
                            {QStringLiteral("createsFile"), properties.createsFile},
                            {QStringLiteral("photo"), properties.photo}};
    auto running = runRegisteredDialog(context, kSaleDialog, properties.session, shown,
                                       {QStringLiteral("result"), QStringLiteral("answer")});
    const QVariantMap closed = co_await std::move(running);
    co_return SaleDialogResult{closed.value(QStringLiteral("result")).toBool(),
                               fromVariant(closed.value(QStringLiteral("answer")))};
}

}  // namespace

void registerSalesPages() {
    // Every page and dialog of the area is a QML file in the same qrc folder.
    const auto url = [](const char* file) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/") + QLatin1String(file));
    };
    // Places in the menu: between the inventory area's tens.
    registerSection({.icon = QStringLiteral("receipt_long"),
                     .key = QStringLiteral("sales"),
                     .label = QStringLiteral("Günlük Eksik Listesi"),
                     .shortLabel = QStringLiteral("Günlük"),
                     .permission = QStringLiteral("sale.read"),
                     .order = 20,
                     .onMobileBar = true},
                    {url("DailyFilesPage.qml"), {}});
    registerSection({.icon = QStringLiteral("account_balance_wallet"),
                     .key = QStringLiteral("parties"),
                     .label = QStringLiteral("Cariler"),
                     .shortLabel = QStringLiteral("Cariler"),
                     .permission = QStringLiteral("currentAccount.read"),
                     .order = 30,
                     .onMobileBar = true},
                    {url("PartiesPage.qml"), {}});
    // The cash section sets no short label and no mobile bar flag, so those take their defaults.
    registerSection({.icon = QStringLiteral("payments"),
                     .key = QStringLiteral("cash"),
                     .label = QStringLiteral("Para Hareketleri"),
                     .permission = QStringLiteral("report.read"),
                     .order = 90},
                    {url("CashMovementsPage.qml"), {}});
    // Each dialog key is paired with its QML page; the sale dialog's key must be registered before
    // its runner is used to open it.
    registerDialog(kPaymentDestinationsDialog.key, url("PaymentDestinationsDialog.qml"));
    registerDialog(kCollectionDialog.key, url("CollectionDialog.qml"));
    registerDialog(kCustomerFileDialog.key, url("CustomerFileDialog.qml"));
    registerDialog(kProductPicker.key, url("ProductPickerDialog.qml"));
    registerDialog(kSaleDialog.key, url("SaleDialog.qml"));
    registerSaleDialogRunner(&openSaleDialog);
}

QCoro::Task<std::optional<QVariantMap>> runProductPicker(QObject* context, SessionController* session) {
    auto running = runRegisteredDialog(context, kProductPicker, session, {}, {QStringLiteral("result")});
    const QVariantMap closed = co_await std::move(running);
    const QVariant product = closed.value(QStringLiteral("result"));
    // A result that is invalid, null or an empty map is treated as no product picked.
    if (!product.isValid() || product.isNull() || product.toMap().isEmpty()) {
        co_return std::nullopt;
    }
    co_return product.toMap();
}

// This is not a coroutine itself: it builds the property map and returns runSavingDialog's task
// directly.
QCoro::Task<bool> runCollectionDialog(QObject* context, SessionController* session, QString customerFile) {
    return runSavingDialog(context, kCollectionDialog, session,
                           {{QStringLiteral("customerFile"), customerFile}});
}

}  // namespace pelvoran::sales
