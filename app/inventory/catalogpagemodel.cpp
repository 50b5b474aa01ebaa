#include "inventory/catalogpagemodel.h"

#include <QStringList>

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "inventory/productgroup.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

const QString CatalogPageModel::kSaveFailedText =
    QStringLiteral("Sütun ayarı kaydedilemedi. Lütfen tekrar deneyin.");

namespace {

const QString kSearchSubtitle =
    QStringLiteral("Olimpia / Euro kodu, stok adı, model veya özellik ile arayın");

QString dashIfEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

CatalogPageModel::CatalogPageModel(QObject* parent) : QObject(parent) {}

CatalogPageModel::~CatalogPageModel() {
    // A late layout load is dropped and no save failure is reported any more.
    m_disposed = true;
    ++m_stockGeneration;
    if (m_layout) {
        m_layout->dispose();
    }
}

void CatalogPageModel::componentComplete() {
    m_complete = true;
    start();
}

void CatalogPageModel::setSession(SessionController* session) {
    if (session == m_session) {
        return;
    }
    m_session = session;
    Q_EMIT sessionChanged();
    start();
}

void CatalogPageModel::setMessages(MessageHost* messages) {
    if (messages != m_messages) {
        m_messages = messages;
        Q_EMIT messagesChanged();
    }
}

void CatalogPageModel::setMode(const QString& mode) {
    if (m_started || mode == m_mode) {
        return;  // a mode is the page's identity; the shell makes a new page for another one
    }
    m_mode = mode;
    Q_EMIT modeChanged();
    Q_EMIT viewChanged();
}

std::optional<QString> CatalogPageModel::layoutKey(SessionController* session) {
    if (!session || !session->user() || !session->user()->is_object()) {
        return std::nullopt;
    }
    auto id = textOrNone(*session->user(), "id");
    if (!id) {
        return std::nullopt;
    }
    return QStringLiteral("norvik.ui.") + session->apiClient().baseUrl() + QStringLiteral(".") + *id +
           QStringLiteral(".catalog.columns");
}

void CatalogPageModel::start() {
    if (m_started || !m_complete || !m_session) {
        return;
    }
    m_started = true;
    m_searchTimer = m_session->clock()->createTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &Timer::timeout, this, [this] {
        m_offset = 0;
        m_query = m_searchText.trimmed();
        reloadCatalog();
    });

    ColumnLayoutModel::Reader reader;
    ColumnLayoutModel::Writer writer;
    if (auto key = layoutKey(m_session)) {
        SecureStore* store = &m_session->store();
        reader = [store, key = *key]() -> QCoro::Task<std::optional<QString>> {
            return store->read(key);
        };
        writer = [store, key = *key](QString text) -> QCoro::Task<void> {
            return store->write(key, std::move(text));
        };
    }
    QPointer<CatalogPageModel> self(this);
    m_layout = new ColumnLayoutModel(
        std::move(reader), std::move(writer),
        [self] {
            if (self && !self->m_disposed && self->m_messages) {
                self->m_messages->show(kSaveFailedText);
            }
        },
        this);
    m_results = new CatalogResultList(m_layout, this);
    Q_EMIT startedChanged();
    // The stock view never reads the stored layout.
    if (!stockMode()) {
        m_layout->loadColumnLayout();
    }
    rebuild();
}

QString CatalogPageModel::viewSwitchText() const {
    return m_tableOnCompact ? QStringLiteral("Mobil liste") : QStringLiteral("Excel tablosu");
}

QString CatalogPageModel::viewSwitchIcon() const {
    return m_tableOnCompact ? QStringLiteral("view_list") : QStringLiteral("table_chart");
}

QString CatalogPageModel::filterLabel() const {
    return m_compact ? QStringLiteral("Yalnız stoktakiler")
                     : QStringLiteral("Yalnız bu konumda stokta bulunanlar");
}

QString CatalogPageModel::title() const {
    if (stockMode()) {
        return QStringLiteral("Stok ve mal kabul");
    }
    if (bestSellers()) {
        return QStringLiteral("Çok satan camlar");
    }
    return QStringLiteral("Pelvoran");
}

QString CatalogPageModel::subtitle() const {
    return bestSellers() ? QStringLiteral("Satılan toplam adede göre çoktan aza otomatik sıralanır")
                         : kSearchSubtitle;
}

QString CatalogPageModel::emptyText() const {
    const bool plain = m_query.isEmpty() && !m_inStock;
    if (bestSellers()) {
        return plain ? QStringLiteral("Henüz satış yok. Satış yaptıkça çok satanlar burada oluşacak.")
                     : QStringLiteral("Aramanıza uygun çok satan cam bulunamadı.");
    }
    return plain ? QStringLiteral(
                       "Cam bulunamadı. İlk kullanımda Fiyat Listesi bölümünden Olimpia Excel’ini aktarın.")
                 : QStringLiteral("Aramanıza uygun cam bulunamadı.");
}

void CatalogPageModel::setCompact(bool compact) {
    if (compact != m_compact) {
        m_compact = compact;
        Q_EMIT viewChanged();
    }
}

void CatalogPageModel::toggleTableOnCompact() {
    m_tableOnCompact = !m_tableOnCompact;
    Q_EMIT viewChanged();
}

void CatalogPageModel::setSearchText(const QString& text) {
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    Q_EMIT searchTextChanged();
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->start(kSearchDelayMs);
    }
}

void CatalogPageModel::setInStock(bool inStock) {
    if (inStock == m_inStock) {
        return;
    }
    m_inStock = inStock;
    m_offset = 0;
    reloadCatalog();
}

void CatalogPageModel::setDetailOpening(bool opening) {
    if (opening != m_detailOpening) {
        m_detailOpening = opening;
        Q_EMIT detailOpeningChanged();
    }
}

QString CatalogPageModel::listPath() const {
    return bestSellers() ? QStringLiteral("best-sellers") : QStringLiteral("products");
}

Json CatalogPageModel::listQuery() const {
    Json query = Json::object();
    query["q"] = toStd(m_query);
    if (stockMode()) {
        query["offset"] = m_offset;
        query["inStock"] = m_inStock;
        return query;
    }
    query["inStock"] = m_inStock;
    query["view"] = "sheet";
    if (sortable()) {
        query["sort"] = toStd(m_sortKey);
        query["order"] = m_ascending ? "asc" : "desc";
    }
    return query;
}

void CatalogPageModel::reloadCatalog() {
    if (m_disposed || !m_started) {
        return;
    }
    ++m_reloadCounter;
    rebuild();
}

void CatalogPageModel::rebuild() {
    Q_EMIT listChanged();
    if (stockMode()) {
        loadStock();
    } else {
        m_results->update(&m_session->apiClient(), listPath(), listQuery(), m_reloadCounter);
    }
}

void CatalogPageModel::tapSort(const QString& columnKey) {
    if (!sortable()) {
        return;
    }
    sort(columnKey, columnKey == m_sortKey ? !m_ascending : true);
}

void CatalogPageModel::sort(const QString& columnKey, bool ascending) {
    if (!sortable()) {
        return;
    }
    m_sortKey = columnKey;
    m_ascending = ascending;
    m_offset = 0;
    reloadCatalog();
}

void CatalogPageModel::previousPage() {
    if (m_offset == 0) {
        return;
    }
    m_offset = std::max(0, m_offset - kStockPageSize);
    reloadCatalog();
}

void CatalogPageModel::nextPage() {
    if (!canGoForward()) {
        return;
    }
    m_offset += kStockPageSize;
    reloadCatalog();
}

void CatalogPageModel::retryStock() {
    loadStock();
}

void CatalogPageModel::openProductDetail(const QVariantMap& row) {
    if (m_disposed || m_detailOpening || row.isEmpty()) {
        return;
    }
    Q_EMIT productDetailRequested(row);
}

void CatalogPageModel::openStockRow(int index) {
    if (m_stockValue && index >= 0 && index < m_stockRows.size()) {
        openProductDetail(m_stockRows.at(index).toMap().value(QStringLiteral("record")).toMap());
    }
}

ColumnLayoutEditor* CatalogPageModel::editColumns() {
    return m_layout ? m_layout->createEditor() : nullptr;
}

void CatalogPageModel::applyColumns(ColumnLayoutEditor* editor) {
    if (m_layout && editor) {
        m_layout->applyEdits(editor);
    }
    if (editor) {
        editor->deleteLater();
    }
}

void CatalogPageModel::discardColumns(ColumnLayoutEditor* editor) {
    if (editor) {
        editor->deleteLater();
    }
}

void CatalogPageModel::loadStock() {
    const quint64 generation = ++m_stockGeneration;
    runStockLoad(generation, listQuery());
}

QCoro::Task<void> CatalogPageModel::runStockLoad(quint64 generation, Json query) {
    QPointer<CatalogPageModel> self(this);
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return;
    }
    auto load = session->apiClient().getJson(QStringLiteral("products"), std::move(query));
    const Outcome<Json> answer = co_await attempt(std::move(load));
    if (!self || m_disposed || generation != m_stockGeneration) {
        co_return;
    }
    const Outcome<QVariantList> rows = answer.ok() ? attemptNow([&] { return stockRowsOf(answer.value()); })
                                                   : Outcome<QVariantList>(answer.failure());
    if (!rows.ok()) {
        m_stockError = rows.errorText();
        m_stockValue.reset();
        m_stockRows.clear();
    } else {
        m_stockError.reset();
        m_stockValue = answer.value();
        m_stockRows = rows.value();
    }
    Q_EMIT stockChanged();
}

QVariantList CatalogPageModel::stockRowsOf(const Json& answer) {
    QVariantList rows;
    const Json& items = memberOf(answer, "items");
    if (items.is_array()) {
        for (const auto& item : items) {
            if (item.is_object()) {
                rows.append(stockRowView(item));
            }
        }
    }
    return rows;
}

bool CatalogPageModel::stockEmpty() const {
    return m_stockValue && m_stockRows.isEmpty();
}

QString CatalogPageModel::pagerText() const {
    if (!m_stockValue) {
        return {};
    }
    // As received; a missing total reads as 0, as it does for the pager's buttons.
    const Json& total = memberOf(*m_stockValue, "total");
    const QString totalText = total.is_null() ? QStringLiteral("0") : jsonText(total);
    return totalText + QStringLiteral(" varyant · ") + QString::number(m_offset + 1) + QStringLiteral("–") +
           QString::number(m_offset + m_stockRows.size());
}

bool CatalogPageModel::canGoForward() const {
    if (!m_stockValue || !m_stockValue->is_object()) {
        return false;
    }
    // The next offset must still be a page index the list can hold.
    return m_offset <= std::numeric_limits<int>::max() - kStockPageSize &&
           m_offset + m_stockRows.size() < parseIntOrZero(m_stockValue->value("total", Json()));
}

QVariantMap stockRowView(const Json& variant) {
    const ProductVariant p = ProductVariant::fromJson(variant);
    const std::optional<qint64> total = p.totalStock();
    if (!total) {
        throw FormatError(PagedRowCache::kInconsistentText);
    }
    const qint64 quantity = *total;
    QStringList racks;
    const Json balances = variant.value("balances", Json::array());
    if (balances.is_array()) {
        for (const auto& b : balances) {
            const qint64 q = parseIntOrZero(b.is_object() ? b.value("quantity", Json()) : Json());
            if (q > 0) {
                const Json rack = b.value("rack", Json::object());
                racks.append(rackLabel(rack) + QStringLiteral(": ") + valueText(b, "quantity"));
            }
        }
    }
    const QString info =
        QStringList{dashIfEmpty(p.position), dashIfEmpty(p.model), p.features}.join(QStringLiteral(" · "));
    return {
        {QStringLiteral("olimpiaCode"), dashIfEmpty(p.olimpiaCode)},
        {QStringLiteral("colorKey"), dashIfEmpty(p.colorKey)},
        {QStringLiteral("description"), dashIfEmpty(p.description)},
        {QStringLiteral("infoLine"), info},
        {QStringLiteral("variantLine"), formatVariantLabel(variant)},
        {QStringLiteral("rackLine"), racks.join(QStringLiteral(" · "))},
        {QStringLiteral("priceText"), p.priceConflict ? QStringLiteral("Fiyatı doğrula")
                                                      : formatMoney(variant.value("listPriceKurus", Json()))},
        {QStringLiteral("quantityText"), QString::number(quantity) + QStringLiteral(" adet")},
        {QStringLiteral("lowStock"), quantity < 1},
        {QStringLiteral("record"), p.toVariantMap()},
    };
}

}  // namespace pelvoran::inventory
