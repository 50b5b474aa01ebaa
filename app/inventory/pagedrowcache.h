#pragma once
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <list>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/json.h"

namespace pelvoran::inventory {

// Rows of a long server list fetched on demand, a page of 50 at a time. Rows being drawn ask for
// their page; at most 3 loads run at once, at most 8 pages are kept (the least recently read goes),
// failures are kept per page, and answers of an earlier search (an older generation) are dropped.
// `changed` covers the whole (total, first load and its error); `pagesChanged` names the pages whose
// rows read differently, so a view redraws only those.
class PagedRowCache : public QObject {
    Q_OBJECT
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY changed)
    Q_PROPERTY(bool hasFirstPageError READ hasFirstPageError NOTIFY changed)
    Q_PROPERTY(QString firstPageError READ firstPageErrorText NOTIFY changed)
public:
    static constexpr int kPageSize = 50;
    static constexpr int kMaxPages = 8;
    static constexpr int kMaxLoading = 3;

    // Fetches the page answer (a PagedItems object) for a start index.
    using Loader = std::function<QCoro::Task<Json>(int start)>;

    explicit PagedRowCache(QObject* parent = nullptr);
    ~PagedRowCache() override;

    [[nodiscard]] static int pageStart(int index) { return index / kPageSize * kPageSize; }

    // Asks for the page holding index; returns at once. Requests of one turn of the event loop are
    // merged; a request beyond the third load in flight is dropped and asked again by its rows.
    void requestPage(int index, bool retry = false);
    void retryPage(int index) { requestPage(index, true); }
    // The row, or nullptr when its page is not loaded; reading marks the page most recently used.
    [[nodiscard]] const Json* rowAt(int index);
    [[nodiscard]] std::optional<QString> pageErrorAt(int index) const;
    // Forgets everything and loads the first page with loader; completes when that load has ended.
    QCoro::Task<void> resetRowCache(Loader loader);
    void dispose();

    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] bool initialLoading() const { return m_initialLoading; }
    [[nodiscard]] bool hasFirstPageError() const { return m_firstPageError.has_value(); }
    [[nodiscard]] QString firstPageErrorText() const { return m_firstPageError.value_or(QString()); }
    [[nodiscard]] bool disposed() const { return m_disposed; }
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] int loadingCount() const { return static_cast<int>(m_loading.size()); }
    [[nodiscard]] bool isLoaded(int start) const { return m_index.contains(start); }
    [[nodiscard]] bool isLoading(int start) const { return m_loading.contains(start); }
    // Loaded page starts, least recently read first.
    [[nodiscard]] QList<int> loadedPages() const;

    static const QString kInconsistentText;

Q_SIGNALS:
    void changed();
    // Page starts whose rows now read differently (loaded, failed, evicted, a retry started), and
    // those whose request was dropped at the limit, so their rows ask again. Follows `changed`.
    void pagesChanged(const QList<int>& starts);

private:
    QCoro::Task<void> loadCatalogPage(int start, quint64 generation);
    // Returns the starts of the pages it evicted.
    QList<int> storePage(int start, Json items);

    using Page = std::pair<int, Json>;
    std::list<Page> m_pages;  // front: least recently read
    QHash<int, std::list<Page>::iterator> m_index;
    QSet<int> m_loading;
    QSet<int> m_queued;
    QSet<int> m_dropped;  // asked for while 3 loads ran; their rows ask again when one ends
    QHash<int, QString> m_errors;
    Loader m_loader;
    quint64 m_generation = 0;
    bool m_disposed = false;
    int m_total = 0;
    bool m_initialLoading = false;
    std::optional<QString> m_firstPageError;
};

}  // namespace pelvoran::inventory
