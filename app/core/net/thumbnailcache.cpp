/*
 * Keeps at most limit downloads in a vector ordered from least to most recently asked, each a
 * SharedDownload that every caller of the same key awaits. get moves a hit to the end, or on a
 * miss drops the oldest entry and starts fill. fill stores the bytes or the failure, removes a
 * failed entry so the next call fetches again, and then resumes the waiters.
 */
#include "core/net/thumbnailcache.h"

#include <algorithm>
#include <coroutine>
#include <exception>
#include <iterator>

namespace pelvoran {

// One thumbnail download shared by every caller of its key.
struct ThumbnailCache::SharedDownload {
    bool done = false;
    QByteArray bytes;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;

    auto operator co_await() {
        struct Awaiter {
            SharedDownload* download;
            bool await_ready() const noexcept { return download->done; }
            void await_suspend(std::coroutine_handle<> h) { download->waiters.push_back(h); }
            QByteArray await_resume() const {
                if (download->failure) {
                    std::rethrow_exception(download->failure);
                }
                return download->bytes;
            }
        };
        return Awaiter{this};
    }
};

ThumbnailCache::ThumbnailCache() = default;
ThumbnailCache::~ThumbnailCache() = default;

QCoro::Task<QByteArray> ThumbnailCache::get(QString key, Fetch fetch) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const auto& entry) { return entry.first == key; });
    std::shared_ptr<SharedDownload> download;
    if (found != m_entries.end()) {
        download = found->second;
        // Asked for again, so last to go: the photos on screen outlive those seen once long ago.
        std::rotate(found, std::next(found), m_entries.end());
    } else {
        if (m_entries.size() >= static_cast<size_t>(limit)) {
            // The dropped download still completes for its callers: fill and their awaits hold
            // their own shared_ptr to it.
            m_entries.erase(m_entries.begin());
        }
        download = std::make_shared<SharedDownload>();
        m_entries.emplace_back(key, download);
        // Not awaited here; get takes the result through its own await on download, like every
        // later caller.
        fill(key, download, std::move(fetch));
    }
    // If the fetch has already finished, done is set and the await returns without suspending.
    co_return co_await *download;
}

QCoro::Task<void> ThumbnailCache::fill(QString key, std::shared_ptr<SharedDownload> download, Fetch fetch) {
    try {
        QCoro::Task<QByteArray> fetching = fetch();
        download->bytes = co_await std::move(fetching);
    } catch (...) {
        download->failure = std::current_exception();
    }
    download->done = true;
    if (download->failure) {
        // Only this download's own entry: the key may since hold a newer one.
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
            return entry.first == key && entry.second == download;
        });
        if (it != m_entries.end()) {
            m_entries.erase(it);
        }
    }
    // Moved out before resuming, so a waiter that resumes cannot change the list being walked.
    auto waiters = std::move(download->waiters);
    for (auto h : waiters) {
        h.resume();
    }
}

}  // namespace pelvoran
