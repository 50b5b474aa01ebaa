#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

namespace pelvoran {

// Thumbnails by key, at most `limit` of them: each key is downloaded once and its download shared by
// every caller; a failed one is forgotten, so the next caller tries again.
class ThumbnailCache {
public:
    using Fetch = std::function<QCoro::Task<QByteArray>()>;
    static constexpr int limit = 80;

    ThumbnailCache();
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The bytes under key, fetched with fetch when the cache has no download of it.
    QCoro::Task<QByteArray> get(QString key, Fetch fetch);
    void clear() { m_entries.clear(); }
    [[nodiscard]] int size() const { return static_cast<int>(m_entries.size()); }

private:
    struct SharedDownload;
    QCoro::Task<void> fill(QString key, std::shared_ptr<SharedDownload> download, Fetch fetch);

    // Least recently asked for first, the next to be evicted.
    std::vector<std::pair<QString, std::shared_ptr<SharedDownload>>> m_entries;
};

}  // namespace pelvoran
