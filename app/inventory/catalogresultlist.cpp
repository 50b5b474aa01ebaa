/*
 * Keeps one paged row cache in step with the page's client, path, query and reload counter. update
 * compares these with the last call, and on any difference reload bumps the revision and restarts
 * the cache with a fetcher bound to copies of those values. A fetch can still be running after a
 * later update; because the fetcher holds copies, it keeps using the values it was made with.
 */
#include "inventory/catalogresultlist.h"

namespace pelvoran::inventory {

namespace {

// The query arrives as a copy, so setting the offset on it leaves the list's stored query
// untouched.
QCoro::Task<Json> fetchPage(QPointer<ApiClient> api, ApiPath path, Json query, int start) {
    // The client is held weakly, so once it has been destroyed the fetch raises the session-closed
    // error instead of issuing a request.
    if (!api) {
        throw StateError(kSessionClosedText);
    }
    query["offset"] = start;
    auto load = api->getJson(std::move(path), std::move(query));
    co_return co_await std::move(load);
}

}  // namespace

CatalogResultList::CatalogResultList(ColumnLayoutModel* layout, QObject* parent)
    : QObject(parent),
      m_cache(new PagedRowCache(this)),
      m_sheet(new CatalogSheetModel(m_cache, layout, this)),
      m_cards(new CatalogCardModel(m_cache, this)) {
    connect(m_cache, &PagedRowCache::changed, this, &CatalogResultList::stateChanged);
}

CatalogResultList::~CatalogResultList() {
    m_cache->dispose();
}

void CatalogResultList::update(ApiClient* api, const ApiPath& path, const Json& query, int reloadCounter) {
    // The first call always reloads, because m_started starts false.
    if (m_started && api == m_api.data() && path == m_path && query == m_query &&
        reloadCounter == m_reloadCounter) {
        return;
    }
    m_started = true;
    m_api = api;
    m_path = path;
    m_query = query;
    m_reloadCounter = reloadCounter;
    reload();
}

void CatalogResultList::reload() {
    if (!m_started || m_cache->disposed()) {
        return;
    }
    ++m_revision;
    Q_EMIT revisionChanged();
    // The revision is bumped before the reset, so a view watching it hears of the restart before
    // the cache reports its new state.
    m_cache->resetRowCache([api = m_api, path = m_path, query = m_query](int start) {
        return fetchPage(api, path, query, start);
    });
}

QString CatalogResultList::countText() const {
    return QString::number(m_cache->total()) + QStringLiteral(" satır");
}

}  // namespace pelvoran::inventory
