/*
 * Backs a catalog or stock page. It waits until QML construction is complete and a session is set,
 * then creates its search timer, column layout and both result lists once. The mode, fixed before
 * that start, chooses whether rebuild feeds the StockResultList or the CatalogResultList. Search
 * text is debounced by a single-shot timer, while the in-stock filter and sorting reload at once,
 * and each catalog reload bumps a counter handed to the list. The destructor marks the page
 * disposed so late layout callbacks and reloads do nothing.
 */
#include "inventory/catalogpagemodel.h"

#include <QStringList>

namespace pelvoran::inventory {

const QString CatalogPageModel::kSaveFailedText =
    QStringLiteral("Sütun ayarı kaydedilemedi. Lütfen tekrar deneyin.");

namespace {

const QString kSearchSubtitle =
    QStringLiteral("Olimpia / Euro kodu, stok adı, model veya özellik ile arayın");

}  // namespace

CatalogPageModel::CatalogPageModel(QObject* parent) : PageModel(parent) {
    // Either sessionChanged or componentComplete may come last; start runs on both, and its guards
    // make only the later one do the work.
    connect(this, &PageModel::sessionChanged, this, &CatalogPageModel::start);
}

CatalogPageModel::~CatalogPageModel() {
    // A late layout load is dropped and no save failure is reported any more.
    m_disposed = true;
    if (m_layout) {
        m_layout->dispose();
    }
}

void CatalogPageModel::componentComplete() {
    m_complete = true;
    start();
}

void CatalogPageModel::setMode(const QString& mode) {
    // After start the mode is ignored, since the lists and layout were already built for it.
    if (m_started || mode == m_mode) {
        return;  // a mode is the page's identity; the shell makes a new page for another one
    }
    m_mode = mode;
    Q_EMIT modeChanged();
    Q_EMIT viewChanged();
}

// The key joins the server's base URL and the user's id, so each user on each server gets a layout
// of their own; no user object or no id gives nullopt.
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
    // The timer exists only from here on, so search text set earlier is just stored until the
    // first reload.
    m_searchTimer = m_session->clock()->createTimer(this);
    m_searchTimer->setSingleShot(true);
    // On timeout the stock list goes back to its first page and the trimmed text becomes the
    // query, so "  abc " searches the same as "abc".
    connect(m_searchTimer, &Timer::timeout, this, [this] {
        m_stock->toFirstPage();
        m_query = m_searchText.trimmed();
        reloadCatalog();
    });

    ColumnLayoutModel::Reader reader;
    ColumnLayoutModel::Writer writer;
    // Without a key the reader and writer stay default-constructed.
    if (auto key = layoutKey(m_session)) {
        SecureStore* store = &m_session->store();
        reader = [store, key = *key]() -> QCoro::Task<std::optional<QString>> {
            return store->read(key);
        };
        writer = [store, key = *key](QString text) -> QCoro::Task<void> {
            return store->write(key, std::move(text));
        };
    }
    // The failure callback checks this QPointer and m_disposed, so a save that fails after the
    // page is gone shows nothing.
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
    m_stock = new StockResultList(this);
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
    // A result is plain when there is no query and the in-stock filter is off; empty plain results
    // get the first-use text.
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
        // Restarting on each change pushes the reload back by kSearchDelayMs from the last
        // keystroke.
        m_searchTimer->stop();
        m_searchTimer->start(kSearchDelayMs);
    }
}

void CatalogPageModel::setInStock(bool inStock) {
    if (inStock == m_inStock) {
        return;
    }
    m_inStock = inStock;
    // Before start m_stock is null, and reloadCatalog then returns without doing anything.
    if (m_stock) {
        m_stock->toFirstPage();
    }
    reloadCatalog();
}

void CatalogPageModel::setDetailOpening(bool opening) {
    if (opening != m_detailOpening) {
        m_detailOpening = opening;
        Q_EMIT detailOpeningChanged();
    }
}

ApiPath CatalogPageModel::listPath() const {
    return bestSellers() ? ApiPath{"best-sellers"} : ApiPath{"products"};
}

Json CatalogPageModel::listQuery() const {
    Json query = Json::object();
    query["q"] = toStd(m_query);
    query["inStock"] = m_inStock;
    query["view"] = "sheet";
    // The sort key and order are sent only for sortable views.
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
    // The counter rises with each reload and is passed to CatalogResultList::update.
    ++m_reloadCounter;
    rebuild();
}

void CatalogPageModel::rebuild() {
    Q_EMIT listChanged();
    if (stockMode()) {
        m_stock->update(&m_session->apiClient(), m_query, m_inStock);
    } else {
        m_results->update(&m_session->apiClient(), listPath(), listQuery(), m_reloadCounter);
    }
}

void CatalogPageModel::tapSort(const QString& columnKey) {
    if (!sortable()) {
        return;
    }
    // Tapping the current sort column flips its order, e.g. ascending to descending; a different
    // column starts ascending.
    sort(columnKey, columnKey == m_sortKey ? !m_ascending : true);
}

void CatalogPageModel::sort(const QString& columnKey, bool ascending) {
    if (!sortable()) {
        return;
    }
    m_sortKey = columnKey;
    m_ascending = ascending;
    reloadCatalog();
}

void CatalogPageModel::openProductDetail(const QVariantMap& row) {
    // Requests are dropped while a detail is already opening or when the row is empty.
    if (m_disposed || m_detailOpening || row.isEmpty()) {
        return;
    }
    Q_EMIT productDetailRequested(row);
}

ColumnLayoutEditor* CatalogPageModel::editColumns() {
    return m_layout ? m_layout->createEditor() : nullptr;
}

void CatalogPageModel::applyColumns(ColumnLayoutEditor* editor) {
    if (m_layout && editor) {
        m_layout->applyEdits(editor);
    }
    // The editor is released whether or not the layout existed to take its edits.
    if (editor) {
        editor->deleteLater();
    }
}

void CatalogPageModel::discardColumns(ColumnLayoutEditor* editor) {
    if (editor) {
        editor->deleteLater();
    }
}

}  // namespace pelvoran::inventory
