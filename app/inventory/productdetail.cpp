#include "inventory/productdetail.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include <QCoro/QCoroSignal>

#include "core/apiclient.h"
#include "core/dialogs.h"

#include "core/errors.h"
#include "core/formatters.h"
#include "core/pageregistry.h"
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
    setOpening(true);
    std::optional<Json> product;
    QString failure;
    try {
        const QString path = QStringLiteral("products/") + ApiClient::pathSegment(productId);
        product = co_await m_session->apiClient().getJson(path);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self) {
        co_return;
    }
    setOpening(false);
    if (!product) {
        showMessage(failure);
        co_return;
    }
    QPointer<ProductDetail> detail = new ProductDetail(m_session, std::move(*product), this);
    try {
        QPointer<QObject> dialog = openDialog(
            context(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ProductDetailDialog.qml")),
            {{QStringLiteral("detail"), QVariant::fromValue<QObject*>(detail.data())}});
        Q_EMIT detailShown(detail);
        co_await untilClosed(dialog);
        if (dialog) {
            dialog->deleteLater();
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self || !detail) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        detail->deleteLater();
        co_return;
    }
    co_await runAction(detail, detail->chosenAction());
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
    std::exception_ptr failure;
    try {
        (void)co_await showRecordFormDialog(context(), std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            showMessage(errorText(e));
        }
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
    // All three at once; each task runs from its start.
    auto racksTask = api.getList(QStringLiteral("racks"));
    auto variantsTask =
        api.getList(QStringLiteral("products/") + ApiClient::pathSegment(detail->productId()) +
                    QStringLiteral("/variants"));
    auto warehousesTask = api.getList(QStringLiteral("warehouses"));
    Json racks;
    Json variants;
    Json warehouses;
    QString failure;
    try {
        racks = co_await std::move(racksTask);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    try {
        variants = co_await std::move(variantsTask);
    } catch (const std::exception& e) {
        failure = failure.isEmpty() ? errorText(e) : failure;
    }
    try {
        warehouses = co_await std::move(warehousesTask);
    } catch (const std::exception& e) {
        failure = failure.isEmpty() ? errorText(e) : failure;
    }
    if (!self || !detail) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        co_return;
    }
    if (racks.empty()) {
        showMessage(QStringLiteral("Önce Depo ve Raflar bölümünden ambar ve o ambara raf oluşturun."));
        co_return;
    }
    auto* operation = new StockOperation(m_session, detail->product(), std::move(racks), std::move(variants),
                                         std::move(warehouses), this);
    QPointer<StockOperation> guard(operation);
    try {
        QPointer<QObject> dialog = openDialog(
            context(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockOperationDialog.qml")),
            {{QStringLiteral("operation"), QVariant::fromValue<QObject*>(operation)}});
        operation->setParent(dialog);
        co_await untilClosed(dialog);
        if (dialog) {
            dialog->deleteLater();
        }
    } catch (const std::exception& e) {
        failure = errorText(e);
        delete guard.data();
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
    }
    reloadCatalog();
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
    bool dispatched = false;
    QString failure;
    try {
        const QVariantMap properties{
            {QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
            {QStringLiteral("product"), detail->record()}};
        const QStringList wanted{QStringLiteral("result")};
        auto shown = runDialog(context(), *url, properties, wanted);
        const QVariantMap closed = co_await std::move(shown);
        dispatched = closed.value(QStringLiteral("result")).toBool();
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        co_return;
    }
    if (dispatched) {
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
    bool saved = false;
    Json answer;
    QString failure;
    try {
        const QVariantMap properties{
            {QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
            {QStringLiteral("product"), detail->record()},
            {QStringLiteral("customerFile"), QVariant()},
            {QStringLiteral("collectLater"), m_session->hasPermission(QStringLiteral("sale.create"))},
            {QStringLiteral("createsFile"), false},
            {QStringLiteral("photo"), QVariant()}};
        const QStringList wanted{QStringLiteral("result"), QStringLiteral("answer")};
        auto shown = runDialog(context(), *url, properties, wanted);
        const QVariantMap closed = co_await std::move(shown);
        saved = closed.value(QStringLiteral("result")).toBool();
        answer = fromVariant(closed.value(QStringLiteral("answer")));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        co_return;
    }
    if (!saved) {
        co_return;
    }
    showMessage(QStringLiteral("Satış kaydedildi; stok ve cari birlikte işlendi."));
    reloadCatalog();
    const std::optional<QString> fileId = textOrNone(answer, "customerFileId");
    const std::optional<QUrl> fileUrl = registeredDialog(QStringLiteral("customer-file-dialog"));
    if (!fileId || !fileUrl || fileUrl->isEmpty() || !m_session) {
        co_return;
    }
    try {
        const QVariantMap properties{
            {QStringLiteral("session"), QVariant::fromValue<QObject*>(m_session.data())},
            {QStringLiteral("fileId"), *fileId}};
        const QStringList wanted;
        auto shown = runDialog(context(), *fileUrl, properties, wanted);
        (void)co_await std::move(shown);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
    }
    reloadCatalog();
}

}  // namespace pelvoran::inventory
