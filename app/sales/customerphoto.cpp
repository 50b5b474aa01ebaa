/*
 * Loads one customer-file asset as an image for a QML element. Each setter stores its input and
 * calls inputChanged, which, once the component is complete, compares the API client and a
 * "file|asset|thumbnail" key with those of the last load and calls load only when they differ.
 * load raises a generation counter, settles the no-asset and bad-path cases at once and starts
 * fetch. fetch downloads the bytes, decodes them on the global thread pool and puts the image into
 * the ImageStore found for this object. After each wait it drops the answer if the loader is gone
 * or the generation has moved on.
 */
#include "sales/customerphoto.h"

#include <QThreadPool>

#include "core/net/imagestore.h"
#include "core/net/json.h"
#include "core/net/onpool.h"

namespace pelvoran::sales {

CustomerPhotoLoader::~CustomerPhotoLoader() {
    // The image this loader still holds goes back to the store. Without a store nothing is
    // released.
    if (ImageStore* store = ImageStore::of(this)) {
        store->release(m_source);
    }
}

void CustomerPhotoLoader::setSession(SessionController* session) {
    if (m_session != session) {
        m_session = session;
        inputChanged();
    }
}

void CustomerPhotoLoader::setCustomerFileId(const QString& id) {
    if (m_customerFileId != id) {
        m_customerFileId = id;
        inputChanged();
    }
}

void CustomerPhotoLoader::setAssetId(const QString& id) {
    if (m_assetId != id) {
        m_assetId = id;
        inputChanged();
    }
}

void CustomerPhotoLoader::setThumbnail(bool thumbnail) {
    if (m_thumbnail != thumbnail) {
        m_thumbnail = thumbnail;
        inputChanged();
    }
}

void CustomerPhotoLoader::inputChanged() {
    Q_EMIT inputsChanged();
    // Before completion QML is still setting properties one by one, so loading waits for
    // componentComplete instead of starting a load per property.
    if (!m_complete) {
        return;
    }
    ApiClient* api = m_session ? &m_session->apiClient() : nullptr;
    // For example, file "7", asset "a3" and thumbnail on give "7|a3|1". The same client and key
    // mean the last load already answered these inputs.
    const QString key = m_customerFileId + u'|' + m_assetId + u'|' + (m_thumbnail ? u'1' : u'0');
    if (api == m_loadedApi && key == m_loadedKey) {
        return;
    }
    load();
}

void CustomerPhotoLoader::componentComplete() {
    m_complete = true;
    load();
}

void CustomerPhotoLoader::reload() {
    if (m_complete) {
        load();
    }
}

void CustomerPhotoLoader::load() {
    // Raising the generation first makes any fetch still running stale, even when this call ends
    // in NoAsset or Failed without a new request.
    const quint64 generation = ++m_generation;
    ApiClient* api = m_session ? &m_session->apiClient() : nullptr;
    // These are recorded before the early returns, so unchanged inputs after NoAsset do not try
    // again.
    m_loadedApi = api;
    m_loadedKey = m_customerFileId + u'|' + m_assetId + u'|' + (m_thumbnail ? u'1' : u'0');
    if (m_assetId.isEmpty() || !api) {
        setOutcome(Status::NoAsset);
        return;
    }
    const ApiPath path{"customer-files", m_customerFileId, "assets", m_assetId};
    if (!path.valid()) {
        setOutcome(Status::Failed);
        return;
    }
    setOutcome(Status::Loading);
    // fetch is started and not awaited. Its result arrives only through setOutcome.
    fetch(api, path, m_thumbnail, generation);
}

QCoro::Task<void> CustomerPhotoLoader::fetch(QPointer<ApiClient> api, ApiPath path, bool thumbnail,
                                             quint64 generation) {
    QPointer<CustomerPhotoLoader> self(this);
    QByteArray bytes;
    bool failed = false;
    try {
        const Json query = {{"thumbnail", thumbnail}};
        auto download = api->getBytes(std::move(path), query);
        bytes = co_await std::move(download);
    } catch (...) {
        failed = true;
    }
    // The pointer is checked before m_generation is read, because the loader may have been
    // destroyed during the download.
    if (!self || generation != m_generation) {
        co_return;
    }
    if (failed) {
        setOutcome(Status::Failed);
        co_return;
    }
    // Decoded on a pool thread: a page of photos arriving at once would cost the frames drawn meanwhile.
    const int width = thumbnail ? kThumbnailWidth : kFullWidth;
    // bytes and width are captured by value, so the pool thread never touches this object.
    QCoro::Task<std::optional<QImage>> decoding = onPool<std::optional<QImage>>(
        *QThreadPool::globalInstance(), [bytes, width] { return decodeImage(bytes, width); });
    std::optional<QImage> image = co_await std::move(decoding);
    if (!self || generation != m_generation) {
        co_return;
    }
    ImageStore* store = ImageStore::of(this);
    // A failed decode and a missing store both end as Undecodable.
    if (!image || !store) {
        setOutcome(Status::Undecodable);
        co_return;
    }
    setOutcome(Status::Ready, store->put(std::move(*image)));
}

void CustomerPhotoLoader::setOutcome(Status status, QUrl source) {
    // The release happens before the no-change check, and only when the source really changes, so
    // an unchanged source keeps its store entry.
    if (source != m_source) {
        if (ImageStore* store = ImageStore::of(this)) {
            store->release(m_source);
        }
    }
    if (status == m_status && source == m_source) {
        return;
    }
    m_status = status;
    m_source = std::move(source);
    Q_EMIT statusChanged();
}

}  // namespace pelvoran::sales
