/*
 * Picks documents and photos from the device under FilePayload::kMaxBytes, builds the JSON body
 * that uploads a file asset, and opens a customer file's asset. JPEG assets open in a photo viewer
 * dialog. Any other asset is downloaded into a private temp folder and handed to the platform's
 * file opener. Both pickers share one helper that checks the reported size before reading and the
 * read bytes after. PhotoZoom keeps a clamped zoom scale that wheel steps drive.
 */
#include "sales/fileassets.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

#include "core/forms/dialogs.h"
#include "core/forms/filedialogs.h"
#include "core/net/errors.h"
#include "core/net/privatefolder.h"

namespace pelvoran::sales {

namespace {

// Returns nullopt when the user picks nothing, and uses only the first picked file. A reported
// size over the limit throws tooLarge before anything is read. A missing size counts as 0 and goes
// on to the check on the read bytes.
QCoro::Task<std::optional<FilePayload>> pickWithLimit(const AppServices& services, PickKind kind,
                                                      QStringList extensions, QString tooLarge) {
    auto picking = pickFileWithFilter(services, kind, std::move(extensions));
    const QList<PickedFile> files = co_await std::move(picking);
    if (files.isEmpty()) {
        co_return std::nullopt;
    }
    const PickedFile file = files.first();
    auto sizing = pickedFileSize(file);
    const std::optional<qint64> size = co_await std::move(sizing);
    if (size.value_or(0) > FilePayload::kMaxBytes) {
        throw ApiError(tooLarge);
    }
    // The reported size may be missing or stale: the limit holds for what was read.
    auto reading = readPickedBytes(file, FilePayload::kMaxBytes);
    const QByteArray bytes = co_await std::move(reading);
    // The check is strictly greater, so a file of exactly kMaxBytes is accepted.
    if (bytes.size() > FilePayload::kMaxBytes) {
        throw ApiError(tooLarge);
    }
    co_return FilePayload{file.name, bytes};
}

}  // namespace

QCoro::Task<std::optional<FilePayload>> pickDocumentFile(const AppServices& services) {
    const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("png"), QStringLiteral("webp")};
    const QString tooLarge = QStringLiteral("Belge en fazla 8 MB olabilir.");
    auto picking = pickWithLimit(services, PickKind::Custom, extensions, tooLarge);
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<FilePayload>> pickPhotoFile(const AppServices& services) {
    // No extensions are passed here, so only PickKind::Image tells this pick apart from the
    // document pick.
    const QStringList extensions;
    const QString tooLarge = QStringLiteral("Fotoğraf en fazla 8 MB olabilir.");
    auto picking = pickWithLimit(services, PickKind::Image, extensions, tooLarge);
    co_return co_await std::move(picking);
}

Json assetUploadRequest(const QString& operationId, const QString& kind,
                        const std::optional<QString>& receiptId, bool masked, const FilePayload& file) {
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["kind"] = toStd(kind);
    // A missing receipt is sent as JSON null rather than left out, so the key is always present in
    // the body.
    body["receiptId"] = receiptId ? Json(toStd(*receiptId)) : Json(nullptr);
    body["masked"] = masked;
    body["file"] = file.toJson();
    return body;
}

bool isAssetId(const QString& text) {
    // Anchored, so the whole text must be 36 characters drawn from hex digits and '-'. A canonical
    // UUID, with groups of 8-4-4-4-12 hex digits and four hyphens, is 36 such characters.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9-]{36}")));
    return pattern.match(text).hasMatch();
}

QString documentExtension(const QString& mime) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"application/pdf", ".pdf"}, {"image/jpeg", ".jpg"}, {"image/png", ".png"},
        {"image/webp", ".webp"},     {"image/gif", ".gif"},  {"image/bmp", ".bmp"},
    };
    // The match ignores case and surrounding spaces, so " Image/PNG " gives ".png". Any unlisted
    // or empty type falls back to ".pdf".
    const QString type = mime.trimmed().toLower();
    for (const auto& [name, extension] : kTypes) {
        if (type == QLatin1String(name)) {
            return QString::fromLatin1(extension);
        }
    }
    return QStringLiteral(".pdf");
}

namespace {

const QString kDocumentsFolderName = QStringLiteral("norvik-private-documents");

// An empty tempDir from the services falls back to the system temp path.
QString tempOf(const AppServices& services) {
    return services.tempDir().isEmpty() ? QDir::tempPath() : services.tempDir();
}

}  // namespace

QString privateDocumentsDir(const AppServices& services) {
    return QDir(tempOf(services)).filePath(kDocumentsFolderName);
}

QString privateDocumentsFolder(const AppServices& services) {
    return privateTempFolder(tempOf(services), kDocumentsFolderName);
}

QCoro::Task<void> openCustomerFileAsset(QObject* context, SessionController* session, QString customerFileId,
                                        Json asset) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const FileAsset record = FileAsset::fromJson(asset);
    const QString assetId = record.id;
    // JPEG assets open in the viewer dialog with the session and both ids. The coroutine waits
    // until the dialog closes and downloads nothing itself.
    if (record.isJpeg()) {
        const QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                                     {QStringLiteral("customerFileId"), customerFileId},
                                     {QStringLiteral("assetId"), assetId}};
        auto viewing =
            runDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/PhotoViewerDialog.qml")),
                      properties, {});
        (void)co_await std::move(viewing);
        co_return;
    }
    // Only such an id ever names a file, and nothing is fetched for any other.
    if (!isAssetId(assetId)) {
        throw ApiError(QStringLiteral("Belge kimliği geçersiz."));
    }
    // The session may be destroyed while the download is awaited. The QPointer turns that into a
    // StateError instead of touching a dead object, which is why the later steps go through guard
    // rather than session.
    QPointer<SessionController> guard(session);
    const ApiPath path{"customer-files", customerFileId, "assets", assetId};
    auto download = session->apiClient().getBytes(path);
    const QByteArray bytes = co_await std::move(download);
    if (!guard) {
        throw StateError(kSessionClosedText);
    }
    const QString folder = privateDocumentsFolder(*guard->services());
    if (folder.isEmpty()) {
        throw ApiError(QStringLiteral("Belge klasörü oluşturulamadı."));
    }
    // The file is named after the asset id plus an extension from its MIME type, so opening the
    // same asset again writes to the same path.
    const QString target = QDir(folder).filePath(assetId + documentExtension(record.mime));
    QSaveFile out(target);
    // QSaveFile writes to a temporary file and replaces target only on commit, so a short write or
    // a failed commit leaves no partial document at the target path.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw ApiError(QStringLiteral("Belge kaydedilemedi."));
    }
    const AppServices::FileOpener& opener = guard->services()->fileOpener();
    // A missing opener and an opener that reports failure both throw.
    if (!opener || !opener(target)) {
        throw ApiError(QStringLiteral("PDF açılamadı: there are some errors when open ") + target);
    }
}

void PhotoZoom::setScale(qreal scale) {
    // scaleChanged fires only when the clamped value differs, so scrolling past a bound emits
    // nothing.
    const qreal clamped = std::clamp(scale, kMinScale, kMaxScale);
    if (!qFuzzyCompare(clamped, m_scale)) {
        m_scale = clamped;
        Q_EMIT scaleChanged();
    }
}

// Steps compound. Two notches back (-240) give 1.2^-2, about 0.69 of the scale, and half a notch
// (60) gives about 1.095. setScale then clamps the result.
void PhotoZoom::wheel(qreal angleDelta) {
    // 120 (one notch) is a fifth more or less.
    setScale(m_scale * std::pow(1.2, angleDelta / 120.0));
}

}  // namespace pelvoran::sales
