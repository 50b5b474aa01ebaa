/*
 * Keeps a window of server list pages in a list ordered by last read, with a hash from page start
 * to list node, and loads missing pages through the loader given to resetRowCache. Rows ask
 * through requestPage, which defers the load by one event-loop turn. loadCatalogPage checks the
 * answer's items and total, stores it with storePage, which evicts the least recently read pages,
 * then emits changed and pagesChanged. Every deferred step and every finished load compares the
 * generation it captured with the current one, so resetRowCache or dispose silence earlier work.
 * No load runs before resetRowCache has set a loader.
 */
#include "inventory/pagedrowcache.h"

#include <QPointer>

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"

namespace pelvoran::inventory {

const QString PagedRowCache::kInconsistentText =
    QStringLiteral("Katalog yanıtı tutarsız; listeyi yenileyin.");

PagedRowCache::PagedRowCache(QObject* parent) : QObject(parent) {}

PagedRowCache::~PagedRowCache() {
    m_disposed = true;
}

// Refuses indexes outside the known total, pages already held, loading or queued, and failed pages
// unless retry is set; with total 120, index 130 asks for nothing, and a failed page at 50 loads
// again only through retryPage.
void PagedRowCache::requestPage(int index, bool retry) {
    const int start = pageStart(index);
    if (m_disposed || index < 0 || index >= m_total || m_index.contains(start) || m_loading.contains(start) ||
        m_queued.contains(start) || (!retry && m_errors.contains(start))) {
        return;
    }
    // Captured so that a reset between this call and the queued step cancels the request.
    const quint64 generation = m_generation;
    m_queued.insert(start);
    QPointer<PagedRowCache> self(this);
    // Queued rather than loaded now: other rows of the same page asking in the same turn find the
    // start in m_queued and add nothing.
    QMetaObject::invokeMethod(
        this,
        [self, start, generation] {
            // Deletion, dispose or a reset since the request leaves nothing to do; a reset has
            // already emptied m_queued.
            if (!self || self->m_disposed || self->m_generation != generation) {
                return;
            }
            self->m_queued.remove(start);
            // With three loads in flight, a fourth page is parked in m_dropped; the load that ends
            // next names it in pagesChanged so its rows call requestPage again.
            if (self->m_loading.size() < kMaxLoading) {
                self->loadCatalogPage(start, generation);
            } else {
                // Dropped: the page stays missing and its rows ask again when a load ends.
                self->m_dropped.insert(start);
            }
        },
        Qt::QueuedConnection);
}

// Index 123 lies in the page starting at 100, at offset 23; a missing page, or an offset past a
// short last page, gives nullptr.
const Json* PagedRowCache::rowAt(int index) {
    if (index < 0) {
        return nullptr;
    }
    const int start = pageStart(index);
    auto it = m_index.find(start);
    if (it == m_index.end()) {
        return nullptr;
    }
    // splice moves the node to the back without invalidating the iterator held in m_index, so the
    // hash stays valid while the page becomes most recently read.
    m_pages.splice(m_pages.end(), m_pages, *it);
    const Json& items = (*it)->second;
    const auto offset = static_cast<size_t>(index - start);
    return offset < items.size() ? &items[offset] : nullptr;
}

std::optional<QString> PagedRowCache::pageErrorAt(int index) const {
    auto it = m_errors.constFind(pageStart(index));
    return it == m_errors.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QList<int> PagedRowCache::loadedPages() const {
    QList<int> starts;
    for (const auto& page : m_pages) {
        starts.append(page.first);
    }
    return starts;
}

// The generation is raised first so every queued step and load of the earlier loader drops its
// answer.
QCoro::Task<void> PagedRowCache::resetRowCache(Loader loader) {
    ++m_generation;
    m_loader = std::move(loader);
    m_pages.clear();
    m_index.clear();
    m_loading.clear();
    m_queued.clear();
    m_dropped.clear();
    m_errors.clear();
    m_total = 0;
    m_firstPageError.reset();
    m_initialLoading = true;
    if (!m_disposed) {
        // Emitted before the first load so a view shows the empty, loading state at once.
        Q_EMIT changed();
    }
    auto first = loadCatalogPage(0, m_generation);
    co_await std::move(first);
}

void PagedRowCache::dispose() {
    m_disposed = true;
    ++m_generation;
}

// A page loaded again replaces its old node; the new one goes to the back, and pages beyond
// kMaxPages leave from the front, so storing a ninth page evicts the one read least recently.
QList<int> PagedRowCache::storePage(int start, Json items) {
    auto existing = m_index.find(start);
    if (existing != m_index.end()) {
        m_pages.erase(*existing);
        m_index.erase(existing);
    }
    m_pages.emplace_back(start, std::move(items));
    m_index.insert(start, std::prev(m_pages.end()));
    QList<int> evicted;
    while (m_pages.size() > static_cast<size_t>(kMaxPages)) {
        evicted.append(m_pages.front().first);
        m_index.remove(m_pages.front().first);
        m_pages.pop_front();
    }
    return evicted;
}

QCoro::Task<void> PagedRowCache::loadCatalogPage(int start, quint64 generation) {
    if (m_disposed || !m_loader || m_loading.contains(start)) {
        co_return;
    }
    m_loading.insert(start);
    // A page that was parked or failed is now loading; removing its error redraws its rows as
    // loading instead of failed.
    m_dropped.remove(start);
    if (m_errors.remove(start) > 0) {
        Q_EMIT pagesChanged({start});  // its rows show it loading again
    }
    QPointer<PagedRowCache> self(this);
    // Copied so that a reset during the wait cannot destroy the function this call runs.
    Loader loader = m_loader;
    auto load = attemptCall([&] { return loader(start); });
    const Outcome<Json> answer = co_await std::move(load);
    // A stale answer is discarded without touching m_loading, which a reset has already emptied.
    if (!self || m_disposed || m_generation != generation) {
        co_return;
    }
    QList<int> touched{start};
    std::optional<QString> failure;
    if (!answer.ok()) {
        failure = answer.errorText();
    } else {
        const Json& body = answer.value();
        const Json total = body.is_object() && body.contains("total") ? body["total"] : Json();
        // A missing total counts as zero, which passes the checks below only with an empty items
        // array.
        const qint64 t = parseIntOrZero(total);
        const bool itemsOk = body.is_object() && body.contains("items") && body["items"].is_array() &&
                             std::all_of(body["items"].begin(), body["items"].end(),
                                         [](const Json& item) { return item.is_object(); });
        if (!itemsOk) {
            failure = kBadAnswerText;
        } else {
            const auto count = static_cast<qint64>(body["items"].size());
            // Checked: a total of INT64_MIN would make t − start undefined.
            const std::optional<qint64> left = checkedSub(t, start);
            // The expected count is what the total leaves from start, capped at a page: total 120
            // expects 50 at start 0 and 20 at start 100; a start past the total expects 0.
            const qint64 expected = left ? std::clamp<qint64>(*left, 0, kPageSize) : -1;
            if (t < 0 || !left || count > kPageSize || count != expected ||
                t > std::numeric_limits<int>::max()) {
                failure = kInconsistentText;
            } else {
                // The total changes only through an answer that passed the checks, so a failed
                // page keeps the last good total.
                m_total = static_cast<int>(t);
                touched += storePage(start, body["items"]);
            }
        }
    }
    if (failure) {
        m_errors.insert(start, *failure);
        if (start == 0) {
            // A failure of page 0 is also kept as the whole list's error.
            m_firstPageError = *failure;
        }
    }
    m_loading.remove(start);
    if (start == 0) {
        m_initialLoading = false;
    }
    // Parked pages are named so their rows ask again now that a load slot is free.
    touched += m_dropped.values();
    m_dropped.clear();
    Q_EMIT changed();
    // Handlers of changed may delete or reset the cache, so the check is repeated before
    // pagesChanged.
    if (self && !m_disposed && m_generation == generation) {
        Q_EMIT pagesChanged(touched);
    }
}

}  // namespace pelvoran::inventory
