#include "inventory/productdetail.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include <QCoro/QCoroSignal>

#include "core/forms/dialogs.h"
#include "core/net/apiclient.h"

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/shell/pageregistry.h"
#include "inventory/stockoperation.h"

namespace pelvoran::inventory {
namespace {

const QString kNoSaleDialog = QStringLiteral("Satış ekranı bu sürümde henüz kullanılamıyor.");
const QString kNoShipmentDialog = QStringLiteral("Sevk ekranı bu sürümde henüz kullanılamıyor.");

QCoro::Task<void> saveListPrice(QPointer<SessionController> session, QString productId, Json values) {
    const qint64 amount = listPriceFromEntry(fromStd(values.value("price", std::string())));
    if (!session) {
        throw StateError(QStringLiteral("Oturum kapandı."));
    }
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("catalog/products/%1/price").arg(ApiClient::pathSegment(productId));
    Json body = Json::object();
    body["priceKurus"] = amount;
    co_await session->apiClient().apiRequest(method, path, body);
}

QCoro::Task<void> saveSubVariant(QPointer<SessionController> session, QString operationId, QString productId,
                                 Json values) {
    if (!session) {
        throw StateError(QStringLiteral("Oturum kapandı."));
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["baseProductId"] = toStd(productId);
    body["label"] = values.value("label", std::string());
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("catalog/variants");
    co_await session->apiClient().apiRequest(method, path, body);
}

}  // namespace

ProductDetailContent productDetailContent(const Json& product,
                                          const std::function<bool(const QString&)>& hasPermission,
                                          bool priceAuthority) {
    const ProductVariant v = ProductVariant::fromJson(product);
    ProductDetailContent c;
    c.title = v.olimpiaCode + QStringLiteral(" · ") + v.colorKey;
    c.description = v.description;
    c.infoLine = QStringList{v.position, v.model, v.features}.join(QStringLiteral(" · "));
    c.variantLabel = formatVariantLabel(product);
    c.priceLine =
        v.priceConflict
            ? QStringLiteral("Fiyat çakışması — onay gerekli")
            : QStringLiteral("Liste fiyatı: ") +
                  formatMoney(product.is_object() ? product.value("listPriceKurus", Json()) : Json());
    c.vehiclesLine = QStringLiteral("Uyumlu araçlar: ") + v.vehicleNames.join(QStringLiteral(" / "));
    // Quantities are shown as sent, so they are read from the record itself.
    const Json balances = product.is_object() ? product.value("balances", Json::array()) : Json::array();
    if (balances.is_array()) {
        for (const Json& balance : balances) {
            const Json rack = balance.is_object() ? balance.value("rack", Json()) : Json();
            const Json quantity = balance.is_object() ? balance.value("quantity", Json()) : Json();
            c.balanceLines << rackLabel(rack) + QStringLiteral(": ") + jsonText(quantity) +
                                  QStringLiteral(" adet");
        }
    }
    const bool manage = hasPermission(QStringLiteral("catalog.manage"));
    c.canCreateSubVariant = manage && !v.isSubVariant();
    c.canVerifyPrice = manage && priceAuthority;
    c.canShip = hasPermission(QStringLiteral("stock.adjust"));
    c.canAdjustStock = c.canShip;
    c.saleLabel = hasPermission(QStringLiteral("sale.create")) ? QStringLiteral("Fiyat ver / Satış")
                                                               : QStringLiteral("İndirim hesapla");
    c.saleEnabled = !v.priceConflict && v.listPriceKurus.has_value();
    return c;
}

qint64 listPriceFromEntry(const QString& text) {
    const std::optional<qint64> amount = parseKurusNonNegative(text);
    if (!amount || *amount < 1) {
        throw ApiError(QStringLiteral("Geçerli bir fiyat girin."));
    }
    return *amount;
}

// ---- ProductDetail

ProductDetail::ProductDetail(SessionController* session, Json product, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_product(std::move(product)),
      m_variant(ProductVariant::fromJson(m_product)) {
    rebuild();
    if (m_session) {
        connect(m_session, &SessionController::changed, this, &ProductDetail::rebuild);
    }
}

QVariantMap ProductDetail::record() const {
    return toVariant(m_product).toMap();
}

void ProductDetail::rebuild() {
    QPointer<SessionController> session = m_session;
    m_content = productDetailContent(
        m_product, [session](const QString& p) { return session && session->hasPermission(p); },
        session && session->priceAuthority());
    Q_EMIT changed();
}

void ProductDetail::choose(const QString& action) {
    const bool allowed = (action == QLatin1String("sub-variant") && m_content.canCreateSubVariant) ||
                         (action == QLatin1String("verify-price") && m_content.canVerifyPrice) ||
                         (action == QLatin1String("shipment") && m_content.canShip) ||
                         (action == QLatin1String("stock") && m_content.canAdjustStock) ||
                         (action == QLatin1String("sale") && m_content.saleEnabled);
    if (!allowed || m_chosenAction == action) {
        return;
    }
    m_chosenAction = action;
    Q_EMIT chosenActionChanged();
}

// ---- ProductActions

void ProductActions::setSession(SessionController* session) {
    if (m_session != session) {
        m_session = session;
        Q_EMIT sessionChanged();
    }
}

void ProductActions::setMessages(MessageHost* messages) {
    if (m_messages != messages) {
        m_messages = messages;
        Q_EMIT messagesChanged();
    }
}

void ProductActions::setCatalog(CatalogPageModel* catalog) {
    if (m_catalog == catalog) {
        return;
    }
    disconnect(m_catalogTaps);
    m_catalog = catalog;
    if (m_catalog) {
        m_catalogTaps = connect(m_catalog, &CatalogPageModel::productDetailRequested, this,
                                [this](const QVariantMap& row) { openProductDetail(QVariant(row)); });
    }
    Q_EMIT catalogChanged();
}

QObject* ProductActions::context() const {
    return m_context ? m_context.data() : parent();
}

void ProductActions::setContext(QObject* context) {
    if (m_context != context) {
        m_context = context;
        Q_EMIT contextChanged();
    }
}

void ProductActions::setOpening(bool opening) {
    if (m_catalog) {
        m_catalog->setDetailOpening(opening);
    }
    if (m_opening != opening) {
        m_opening = opening;
        Q_EMIT openingChanged();
    }
}

void ProductActions::showMessage(const QString& text) {
    if (m_messages) {
        m_messages->show(text);
    }
}

void ProductActions::reloadCatalog() {
    if (m_catalog) {
        m_catalog->reloadCatalog();
    }
    Q_EMIT reloadRequested();
}

bool ProductActions::openProductDetail(const QVariant& row) {
    return openProductDetail(fromVariant(row));
}

bool ProductActions::openProductDetail(const Json& row) {
    if (opening() || !m_session) {
        return false;
    }
    const Json id = row.is_object() ? row.value("id", Json()) : Json();
    showProductDetail(jsonText(id));
    return true;
}

QCoro::Task<void> ProductActions::showProductDetail(QString productId) {
    if (opening() || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    const quint64 flow = ++m_flow;
    setOpening(true);
    const Outcome<QString> path =
        attemptNow([&] { return QStringLiteral("products/") + ApiClient::pathSegment(productId); });
    if (!path.ok()) {
        setOpening(false);
        showMessage(path.errorText());
        co_return;
    }
    auto loading = m_session->apiClient().getJson(path.value());
    Outcome<Json> product = co_await attempt(std::move(loading));
    if (!self) {
        co_return;
    }
    setOpening(false);
    if (!product.ok()) {
        showMessage(product.errorText());
        co_return;
    }
    QPointer<ProductDetail> detail = new ProductDetail(m_session, std::move(product.value()), this);
    const Outcome<QObject*> shown = attemptNow([&] {
        return openDialog(context(),
                          QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ProductDetailDialog.qml")),
                          {{QStringLiteral("detail"), QVariant::fromValue<QObject*>(detail.data())}});
    });
    if (!shown.ok()) {
        showMessage(shown.errorText());
        detail->deleteLater();
        co_return;
    }
    QPointer<QObject> dialog = shown.value();
    // From the choice of an action (the detail still closing) until that action's own dialog is up, a
    // tap opens nothing.
    connect(detail, &ProductDetail::chosenActionChanged, this, [this, flow, detail] {
        if (detail && m_flow == flow && !detail->chosenAction().isEmpty()) {
            setOpening(true);
        }
    });
    Q_EMIT detailShown(detail);
    auto closing = untilClosed(dialog);
    co_await std::move(closing);
    if (dialog) {
        dialog->deleteLater();
    }
    if (!self || !detail) {
        co_return;
    }
    const QString action = detail->chosenAction();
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
    if (action == QLatin1String("sub-variant")) {
        co_await createSubVariant(detail);
    } else if (action == QLatin1String("verify-price")) {
        co_await verifyListPrice(detail);
    } else if (action == QLatin1String("shipment")) {
        co_await openShipmentFromCatalog(detail);
    } else if (action == QLatin1String("stock")) {
        co_await openStockOperation(detail);
    } else if (action == QLatin1String("sale")) {
        co_await sellFromCatalog(detail);
    }
}

QCoro::Task<void> ProductActions::runFormThenReload(RecordFormOptions options) {
    QPointer<ProductActions> self(this);
    auto shown = showRecordFormDialog(context(), std::move(options));
    setOpening(false);  // the form is up (or could not be made)
    const Outcome<std::optional<Json>> closed = co_await attempt(std::move(shown));
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
    }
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
    options.onSave = [session = m_session, id = detail->productId()](Json values) {
        return saveListPrice(session, id, std::move(values));
    };
    co_await runFormThenReload(std::move(options));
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
    options.onSave = [session = m_session, operationId, id = detail->productId()](Json values) {
        return saveSubVariant(session, operationId, id, std::move(values));
    };
    co_await runFormThenReload(std::move(options));
}

QCoro::Task<void> ProductActions::openStockOperation(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    ApiClient& api = m_session->apiClient();
    const Outcome<QString> variantsPath = attemptNow([&] {
        return QStringLiteral("products/") + ApiClient::pathSegment(detail->productId()) +
               QStringLiteral("/variants");
    });
    if (!variantsPath.ok()) {
        showMessage(variantsPath.errorText());
        co_return;
    }
    // All three at once; each task runs from its start.
    auto racksTask = attempt(api.getList(QStringLiteral("racks")));
    auto variantsTask = attempt(api.getList(variantsPath.value()));
    auto warehousesTask = attempt(api.getList(QStringLiteral("warehouses")));
    Outcome<Json> racks = co_await std::move(racksTask);
    Outcome<Json> variants = co_await std::move(variantsTask);
    Outcome<Json> warehouses = co_await std::move(warehousesTask);
    if (!self || !detail) {
        co_return;
    }
    for (const Outcome<Json>* loaded : {&racks, &variants, &warehouses}) {
        if (!loaded->ok()) {
            showMessage(loaded->errorText());
            co_return;
        }
    }
    if (racks.value().empty()) {
        showMessage(QStringLiteral("Önce Depo ve Raflar bölümünden ambar ve o ambara raf oluşturun."));
        co_return;
    }
    auto* operation = new StockOperation(m_session, detail->product(), std::move(racks.value()),
                                         std::move(variants.value()), std::move(warehouses.value()), this);
    const Outcome<QObject*> shown = attemptNow([&] {
        return openDialog(context(),
                          QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockOperationDialog.qml")),
                          {{QStringLiteral("operation"), QVariant::fromValue<QObject*>(operation)}});
    });
    setOpening(false);
    if (!shown.ok()) {
        delete operation;
        showMessage(shown.errorText());
        reloadCatalog();
        co_return;
    }
    QPointer<QObject> dialog = shown.value();
    operation->setParent(dialog);
    auto closing = untilClosed(dialog);
    co_await std::move(closing);
    if (dialog) {
        dialog->deleteLater();
    }
    if (self) {
        reloadCatalog();
    }
}

QCoro::Task<void> ProductActions::openShipmentFromCatalog(QPointer<ProductDetail> detail) {
    if (!detail || !m_session) {
        co_return;
    }
    QPointer<ProductActions> self(this);
    const std::optional<QUrl> url = registeredDialog(QStringLiteral("shipment-from-catalog"));
    if (!url || url->isEmpty()) {
        showMessage(kNoShipmentDialog);
        co_return;
    }
    const QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
                                 {QStringLiteral("product"), detail->record()}};
    const QStringList wanted{QStringLiteral("result")};
    auto shown = runDialog(context(), *url, properties, wanted);
    setOpening(false);
    const Outcome<QVariantMap> closed = co_await attempt(std::move(shown));
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
        co_return;
    }
    if (closed.value().value(QStringLiteral("result")).toBool()) {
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
    const std::optional<QUrl> url = registeredDialog(QStringLiteral("sale-dialog"));
    if (!url || url->isEmpty()) {
        showMessage(kNoSaleDialog);
        co_return;
    }
    const QVariantMap properties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
        {QStringLiteral("product"), detail->record()},
        {QStringLiteral("customerFile"), QVariant()},
        {QStringLiteral("collectLater"), m_session->hasPermission(QStringLiteral("sale.create"))},
        {QStringLiteral("createsFile"), false},
        {QStringLiteral("photo"), QVariant()}};
    const QStringList wanted{QStringLiteral("result"), QStringLiteral("answer")};
    auto shown = runDialog(context(), *url, properties, wanted);
    setOpening(false);
    const Outcome<QVariantMap> closed = co_await attempt(std::move(shown));
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
        co_return;
    }
    if (!closed.value().value(QStringLiteral("result")).toBool()) {
        co_return;
    }
    showMessage(QStringLiteral("Satış kaydedildi; stok ve cari birlikte işlendi."));
    reloadCatalog();
    const Json answer = fromVariant(closed.value().value(QStringLiteral("answer")));
    const std::optional<QString> fileId = textOrNone(answer, "customerFileId");
    const std::optional<QUrl> fileUrl = registeredDialog(QStringLiteral("customer-file-dialog"));
    if (!fileId || !fileUrl || fileUrl->isEmpty() || !m_session) {
        co_return;
    }
    const QVariantMap fileProperties{
        {QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
        {QStringLiteral("fileId"), *fileId}};
    auto fileShown = runDialog(context(), *fileUrl, fileProperties, QStringList());
    const Outcome<QVariantMap> fileClosed = co_await attempt(std::move(fileShown));
    if (!self) {
        co_return;
    }
    if (!fileClosed.ok()) {
        showMessage(fileClosed.errorText());
    }
    reloadCatalog();
}

}  // namespace pelvoran::inventory
