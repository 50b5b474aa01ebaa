/*
 * Opens a product's detail dialog from a catalog row and runs the action chosen there: verifying
 * the list price, a sub-variant, a stock operation, a shipment or a sale, each in its own dialog,
 * reloading the catalog afterwards. The opening flag, also passed to the catalog, blocks new taps
 * from the first request until the next dialog is up, and m_flow numbers each detail opening so
 * late callbacks of an older one cannot set it. Every coroutine checks a QPointer to itself after
 * each await, since the object may be deleted while a dialog is open.
 */
#include "inventory/productactions.h"

#include <QUrl>

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "core/shell/registereddialogs.h"
#include "inventory/inventorypages.h"
#include "inventory/stockoperation.h"

namespace pelvoran::inventory {
namespace {

QCoro::Task<void> saveListPrice(QPointer<SessionController> session, QString productId, Json values) {
    // The entered text is converted by listPriceFromEntry and sent as priceKurus in a POST to the
    // product's price path.
    const qint64 amount = listPriceFromEntry(fromStd(values.value("price", std::string())));
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const QString method = QStringLiteral("POST");
    const ApiPath path{"catalog/products", productId, "price"};
    Json body = Json::object();
    body["priceKurus"] = amount;
    auto request = session->apiClient().apiRequest(method, path, body);
    co_await std::move(request);
}

QCoro::Task<void> saveSubVariant(QPointer<QObject> context, QPointer<SessionController> session,
                                 QString operationId, QString productId, Json values) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["baseProductId"] = toStd(productId);
    body["label"] = values.value("label", std::string());
    const QString method = QStringLiteral("POST");
    const ApiPath path{"catalog/variants"};
    // Sent through journalledWrite with the operation id fixed when the form opened, so every save
    // of one form carries the same id.
    auto request = journalledWrite(context, session, method, path, body);
    co_await std::move(request);
}

}  // namespace

void ProductActions::setCatalog(CatalogPageModel* catalog) {
    if (m_catalog == catalog) {
        return;
    }
    m_catalog = catalog;
    Q_EMIT catalogChanged();
}

QObject* ProductActions::context() const {
    // Falls back to the parent when no context was set or the set one has been deleted.
    return m_context ? m_context.data() : parent();
}

void ProductActions::setContext(QObject* context) {
    if (m_context != context) {
        m_context = context;
        Q_EMIT contextChanged();
    }
}

void ProductActions::setOpening(bool opening) {
    // The catalog is told on every call; only the signal depends on a change.
    if (m_catalog) {
        m_catalog->setDetailOpening(opening);
    }
    if (m_opening != opening) {
        m_opening = opening;
        Q_EMIT openingChanged();
    }
}

void ProductActions::reloadCatalog() {
    if (m_catalog) {
        m_catalog->reloadCatalog();
    }
    // Emitted even without a catalog.
    Q_EMIT reloadRequested();
}

bool ProductActions::openProductDetail(const QVariant& row) {
    return openProductDetail(fromVariant(row));
}

bool ProductActions::openProductDetail(const Json& row) {
    // Returns false while a detail is opening or without a session, so a caller can tell a refused
    // tap.
    if (opening() || !m_session) {
        return false;
    }
    const Json id = row.is_object() ? row.value("id", Json()) : Json();
    // The task is started and not awaited; it runs until its first await before this returns.
    showProductDetail(jsonText(id));
    return true;
}

QCoro::Task<void> ProductActions::showProductDetail(QString productId) {
    if (opening() || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    // Each opening gets a new flow number; handlers of an older detail compare it and do nothing.
    const quint64 flow = ++m_flow;
    setOpening(true);
    const ApiPath path{"products", productId};
    // An id that cannot form a valid path ends the opening at once and frees taps.
    if (!path.valid()) {
        setOpening(false);
        showMessage(kBadAnswerText);
        co_return;
    }
    auto loading = m_session->apiClient().getJson(path);
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> product = co_await std::move(loadingAttempt);
    if (!self) {
        co_return;
    }
    // Cleared when the load ends, so a failed load frees taps too.
    setOpening(false);
    if (!product.ok()) {
        showMessage(product.errorText());
        co_return;
    }
    // The detail outlives its dialog: the action chosen there reads it afterwards.
    QPointer<ProductDetail> detail = new ProductDetail(m_session, std::move(product.value()), this);
    // From the choice of an action (the detail still closing) until that action's own dialog is up, a
    // tap opens nothing.
    connect(detail, &ProductDetail::chosenActionChanged, this, [this, flow, detail] {
        // Only a non-empty choice of the current flow sets the flag; a detail deleted meanwhile is
        // skipped through its QPointer.
        if (detail && m_flow == flow && !detail->chosenAction().isEmpty()) {
            setOpening(true);
        }
    });
    auto shown =
        runDialog(context(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ProductDetailDialog.qml")),
                  {{QStringLiteral("detail"), QVariant::fromValue<QObject*>(detail.data())}}, {});
    auto closing = attempt(std::move(shown));
    const Outcome<QVariantMap> closed = co_await std::move(closing);
    // With the detail gone there is no choice to read.
    if (!self || !detail) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
        // The detail is parented to this object, so each path after the dialog deletes it
        // explicitly.
        detail->deleteLater();
        co_return;
    }
    const QString action = detail->chosenAction();
    // The flag stays set only when an action follows; closing without a choice frees taps.
    setOpening(!action.isEmpty());
    auto running = runAction(detail, action);
    co_await std::move(running);
    // An action that ended before its dialog was up (a failed load, no racks) lets the next tap through.
    if (self && m_flow == flow) {
        setOpening(false);
    }
    if (detail) {
        detail->deleteLater();
    }
}

QCoro::Task<void> ProductActions::runAction(QPointer<ProductDetail> detail, QString action) {
    // An unknown or empty action name runs nothing.
    if (action == QLatin1String("sub-variant")) {
        auto flow = createSubVariant(detail);
        co_await std::move(flow);
    } else if (action == QLatin1String("verify-price")) {
        auto flow = verifyListPrice(detail);
        co_await std::move(flow);
    } else if (action == QLatin1String("shipment")) {
        auto flow = openShipmentFromCatalog(detail);
        co_await std::move(flow);
    } else if (action == QLatin1String("stock")) {
        auto flow = openStockOperation(detail);
        co_await std::move(flow);
    } else if (action == QLatin1String("sale")) {
        auto flow = sellFromCatalog(detail);
        co_await std::move(flow);
    }
}

QCoro::Task<void> ProductActions::runFormThenReload(RecordFormOptions options) {
    QPointer<ProductActions> self(this);
    auto shown = showRecordFormDialog(context(), std::move(options));
    // Cleared as soon as the form dialog is made, so taps work again while the form is open.
    setOpening(false);  // the form is up (or could not be made)
    auto shownAttempt = attempt(std::move(shown));
    const Outcome<std::optional<Json>> closed = co_await std::move(shownAttempt);
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
    }
    // Reloaded whether the form was saved, closed or failed.
    reloadCatalog();
}

QCoro::Task<void> ProductActions::verifyListPrice(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    RecordFormOptions options;
    options.title = QStringLiteral("Liste fiyatını doğrula");
    options.labels = {{QStringLiteral("price"), QStringLiteral("Liste fiyatı (TL)")}};
    options.moneyKeys = {QStringLiteral("price")};
    // The session and product id are captured by value, so the save does not need the detail to
    // still exist.
    options.onSave = [session = m_session, id = detail->productId()](Json values) {
        return saveListPrice(session, id, std::move(values));
    };
    auto form = runFormThenReload(std::move(options));
    co_await std::move(form);
}

QCoro::Task<void> ProductActions::createSubVariant(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    // One identifier for this opening of the form: a retry after a refusal or a lost answer is the
    // same write, rebuilt from what the form holds now.
    const QString operationId = ApiClient::newOperationId();
    RecordFormOptions options;
    options.title = QStringLiteral("Fiziksel alt varyant oluştur");
    options.labels = {
        {QStringLiteral("label"), QStringLiteral("Doğrulanmış ayrım (sağ/sol, delik, sensör...)")}};
    // The context is a QPointer to this object, so a save after its deletion passes a null
    // context.
    options.onSave = [context = QPointer<QObject>(this), session = m_session, operationId,
                      id = detail->productId()](Json values) {
        return saveSubVariant(context, session, operationId, id, std::move(values));
    };
    auto form = runFormThenReload(std::move(options));
    co_await std::move(form);
}

QCoro::Task<void> ProductActions::openStockOperation(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    ApiClient& api = m_session->apiClient();
    const ApiPath variantsPath{"products", detail->productId(), "variants"};
    if (!variantsPath.valid()) {
        showMessage(kBadAnswerText);
        co_return;
    }
    // All three at once; each task runs from its start.
    auto racksTask = attempt(api.getList("racks"));
    auto variantsTask = attempt(api.getList(variantsPath));
    auto warehousesTask = attempt(api.getList("warehouses"));
    // Awaited in order, but all three requests already run, so the wait lasts as long as the
    // slowest.
    Outcome<Json> racks = co_await std::move(racksTask);
    Outcome<Json> variants = co_await std::move(variantsTask);
    Outcome<Json> warehouses = co_await std::move(warehousesTask);
    if (!self || !detail) {
        co_return;
    }
    // The first failure in the order racks, variants, warehouses is shown and the rest ignored.
    for (const Outcome<Json>* loaded : {&racks, &variants, &warehouses}) {
        if (!loaded->ok()) {
            showMessage(loaded->errorText());
            co_return;
        }
    }
    // An empty rack list ends the flow with a hint instead of an operation dialog.
    if (racks.value().empty()) {
        showMessage(QStringLiteral("Önce Depo ve Raflar bölümünden ambar ve o ambara raf oluşturun."));
        co_return;
    }
    // Parented to this object, so it lives as long as this object; the dialog receives it under
    // the name operation.
    auto* operation = new StockOperation(m_session, detail->product(), std::move(racks.value()),
                                         std::move(variants.value()), std::move(warehouses.value()), this);
    auto shown = runModelDialog(
        context(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockOperationDialog.qml")),
        QStringLiteral("operation"), operation);
    setOpening(false);  // the dialog is up (or could not be made)
    auto closing = attempt(std::move(shown));
    const Outcome<void> closed = co_await std::move(closing);
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
    }
    reloadCatalog();
}

template <typename T>
QCoro::Task<std::optional<T>> ProductActions::whenClosed(QCoro::Task<T> running) {
    QPointer<ProductActions> self(this);
    setOpening(false);  // the dialog is up (or could not be made)
    auto runningAttempt = attempt(std::move(running));
    Outcome<T> closed = co_await std::move(runningAttempt);
    if (!self) {
        co_return std::nullopt;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
        co_return std::nullopt;
    }
    co_return std::move(closed.value());
}

QCoro::Task<void> ProductActions::openShipmentFromCatalog(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    // The detail's record is handed over as it is, and the dialog's result tells whether a
    // dispatch was saved.
    auto running = runShipmentFromCatalog(context(), m_session, detail->record());
    auto closing = whenClosed(std::move(running));
    const std::optional<bool> sent = co_await std::move(closing);
    // Only a saved dispatch reports and reloads; an empty optional or false does nothing more.
    if (sent.value_or(false)) {
        showMessage(
            QStringLiteral("Sevk çıkışı yapıldı. Teslimi Depolar Arası Sevk bölümünden kaydedebilirsiniz."));
        reloadCatalog();
    }
}

QCoro::Task<void> ProductActions::sellFromCatalog(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    SaleDialogProperties sale;
    sale.session = m_session;
    sale.product = detail->record();
    // collectLater follows the sale.create permission of the current session.
    sale.collectLater = m_session->hasPermission(QStringLiteral("sale.create"));
    auto running = runSaleDialog(context(), std::move(sale));
    auto closing = whenClosed(std::move(running));
    const std::optional<SaleDialogResult> closed = co_await std::move(closing);
    // Nothing follows unless the sale dialog reports a saved sale.
    if (!closed || !closed->saved) {
        co_return;
    }
    showMessage(QStringLiteral("Satış kaydedildi; stok ve cari birlikte işlendi."));
    reloadCatalog();
    const std::optional<QString> fileId = textOrNone(closed->answer, "customerFileId");
    // The customer file dialog follows only when the answer names a file, that dialog is offered,
    // and the session still exists.
    if (!fileId || !kCustomerFileDialog.offered() || !m_session) {
        co_return;
    }
    auto fileShown = runCustomerFileDialog(context(), m_session, *fileId);
    auto fileShownAttempt = attempt(std::move(fileShown));
    const Outcome<void> fileClosed = co_await std::move(fileShownAttempt);
    if (!self) {
        co_return;
    }
    if (!fileClosed.ok()) {
        showMessage(fileClosed.errorText());
    }
    // Reloaded again once the customer file dialog has closed, whatever its outcome.
    reloadCatalog();
}

}  // namespace pelvoran::inventory
