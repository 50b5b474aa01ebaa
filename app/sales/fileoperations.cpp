/*
 * Picks a photo through the system dialog with a two-stage size check, posts the deletion of an
 * unused customer file, and opens a customer file's asset. The deletion reuses the operation
 * identifier of a journalled attempt at the same path, and it clears the API client's thumbnail
 * cache once the post has completed.
 */
#include "sales/fileoperations.h"

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/operationjournal.h"

namespace pelvoran::sales {

QCoro::Task<std::optional<FilePayload>> pickPhotoFile(const AppServices& services) {
    auto picking = pickFileWithFilter(services, PickKind::Image);
    const QList<PickedFile> picked = co_await std::move(picking);
    if (picked.isEmpty()) {
        co_return std::nullopt;
    }
    const PickedFile file = picked.front();
    auto sizing = pickedFileSize(file);
    const std::optional<qint64> size = co_await std::move(sizing);
    // A size the system cannot report counts as 0 and passes here, so the bytes actually read
    // still face the fits() check below.
    if (size.value_or(0) > FilePayload::kMaxBytes) {
        throw ApiError(kPhotoTooLargeText);
    }
    auto reading = readPickedBytes(file, FilePayload::kMaxBytes);
    QByteArray bytes = co_await std::move(reading);
    FilePayload payload{file.name, std::move(bytes)};
    if (!payload.fits()) {
        throw ApiError(kPhotoTooLargeText);
    }
    co_return payload;
}

QCoro::Task<void> deleteCustomerFile(SessionController& session, QString customerFileId) {
    const QString path = QStringLiteral("customer-files/") + ApiClient::pathSegment(customerFileId) +
                         QStringLiteral("/delete");
    std::optional<QString> operationId;
    // Takes the first pending journal entry at exactly this path, so a retry sends the identifier
    // already journalled; a new identifier is made only when none matches.
    for (const Json& entry : session.pendingOperations()) {
        if (JournalEntry::path(entry) == path) {
            operationId = JournalEntry::operationId(entry);
            break;
        }
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId.value_or(ApiClient::newOperationId()));
    body["note"] = "Kullanılmamış müşteri dosyası silindi";
    // The client may be destroyed while the post is awaited, so the cache is cleared only if it
    // still exists; a throwing post skips the clearing.
    QPointer<ApiClient> api(&session.apiClient());
    auto posting = api->apiRequest(QStringLiteral("POST"), path, body);
    (void)co_await std::move(posting);
    if (api) {
        api->clearThumbnailCache();
    }
}

QCoro::Task<void> openCustomerFileAsset(QObject* context, SessionController* session, QString customerFileId,
                                        Json asset) {
    Q_UNUSED(context)
    Q_UNUSED(session)
    Q_UNUSED(customerFileId)
    Q_UNUSED(asset)
    throw ApiError(QStringLiteral("Fotoğraf görüntüleyici bu sürümde henüz kullanılamıyor."));
    co_return;
}

}  // namespace pelvoran::sales
