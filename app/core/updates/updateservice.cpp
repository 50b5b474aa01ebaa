/*
 * Fetches the release feed, then downloads, verifies and launches installer packages. Both paths
 * go through streamGet, which issues a GET and awaits a Transfer. The Transfer enforces per-phase
 * silence limits and an overall deadline while handing each body piece to a sink lambda. A sink
 * can refuse a piece with a message, which aborts the reply and becomes a FormatError.
 * fetchReleaseManifest collects a bounded body and checks it against the installed build.
 * downloadAndInstallUpdate streams into a fresh partial file, checks its size and SHA-256, renames
 * it into place and starts it.
 */
#include "core/updates/updateservice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>

#include "core/net/errors.h"
#include "core/net/libcrypto.h"
#include "core/net/privatefolder.h"
#include "core/session/devicefacts.h"
#include "core/shell/appservices.h"
#include "core/shell/clock.h"
#include "core/updates/installerlauncher.h"

namespace pelvoran {
namespace {

const QString kUnreachableText = QStringLiteral("Güncelleme sunucusuna ulaşılamadı.");
const QString kFeedMissingText = QStringLiteral("Güncelleme manifesti alınamadı.");
const QString kFeedTooLargeText = QStringLiteral("Güncelleme manifesti boyut sınırını aşıyor.");
const QString kFeedInvalidText = QStringLiteral("Güncelleme manifesti geçersiz.");
const QString kPackageTooLargeText = QStringLiteral("Paket boyutu aşıldı.");
const QString kTooSlowText = QStringLiteral("Güncelleme sunucusu zamanında tamamlamadı.");

// Pieces small enough that neither Qt's buffer nor ours holds more than a few hundred kilobytes.
constexpr qint64 kPieceBytes = 64 * 1024;
// The hash reads 1 MiB at a time, so with 16 MiB slices the loop yields after every sixteenth
// read.
constexpr qint64 kHashPieceBytes = 1024 * 1024;
// The event loop runs between this many bytes of hashing.
constexpr qint64 kHashSliceBytes = 16 * 1024 * 1024;

// The longest single wait of a QTimer; a longer deadline is reached in steps.
constexpr qint64 kLongestTimerMs = 24 * 60 * 60 * 1000;

// Something is at path, though it may be a link to nothing.
bool isPresent(const QString& path) {
    const QFileInfo info(path);
    // exists follows links and reports false for a link whose target is gone. isSymLink catches
    // that case, so the removals below also take dangling links.
    return info.exists() || info.isSymLink();
}

QUrl withQueryItem(QUrl url, const QString& key, const QString& value) {
    QUrlQuery query(url);
    // Earlier values of the key are dropped first, so the URL carries exactly one. For example,
    // "?build=3&a=1" with build 7 becomes "?a=1&build=7".
    query.removeAllQueryItems(key);
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

}  // namespace

// One streamed GET: the limits of its phases and the hand-over of its body, piece by piece.
// Connecting lasts until TLS is up (or, on a reused connection, until the request is out); sending
// until the request is out; receiving until the answer starts and then between its pieces.
struct UpdateService::Transfer : public QObject {
    // Arms the overall deadline and the connect limit at once; the phase limit then moves with the
    // reply's signals. The Transfer lives on the awaiting coroutine's frame, so its timers and
    // connections end with that call.
    Transfer(QNetworkReply* reply, int sendMs, int receiveMs, qint64 deadlineMs, Sink sink)
        : m_reply(reply), m_sendMs(sendMs), m_receiveMs(receiveMs), m_sink(std::move(sink)) {
        m_timer.setSingleShot(true);
        // The silence limits alone let a server that sends a byte now and then hold the transfer.
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::CoarseTimer);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            const qint64 left = m_deadlineAt.remainingTime();
            if (left > 0) {
                // QTimer takes an int, so deadlines past a day are waited in steps. A 30-hour
                // deadline fires at 24 h, finds 6 h left and re-arms for 6 h.
                m_deadline.start(static_cast<int>(std::min<qint64>(left, kLongestTimerMs)));
            } else if (m_reply && !m_finished) {
                // m_expired marks this abort apart from the phase limit's, so streamGet reports it
                // as too slow.
                m_expired = true;
                m_reply->abort();
            }
        });
        m_deadlineAt.setRemainingTime(deadlineMs);
        m_deadline.start(static_cast<int>(std::min<qint64>(deadlineMs, kLongestTimerMs)));
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Rechecked against m_since, so a timeout that fires before the limit has fully
            // elapsed re-arms for the rest instead of aborting.
            const qint64 left = m_limitMs - m_since.elapsed();
            if (left > 0) {
                m_timer.start(static_cast<int>(left));
            } else if (m_reply) {
                m_reply->abort();
            }
        });
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            // Once the request is out, a later connection signal no longer shortens the limit back
            // to the connect timeout.
            if (!m_sent) {
                limit(kConnectTimeoutMs);
            }
        });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            if (!m_sent) {
                limit(m_sendMs);
            }
        });
        // From here the receive limit covers the wait for the answer's headers.
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_sent = true;
            limit(m_receiveMs);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { headers(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { drain(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
        // Gone with its manager: the waiting coroutine still resumes, later, and finds no reply.
        connect(reply, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { finish(); }); });
        // Armed before any signal, so a reply that never starts connecting still aborts after the
        // connect timeout.
        limit(kConnectTimeoutMs);
    }

    void limit(int ms) {
        m_limitMs = ms;
        m_since.start();
        m_timer.start(ms);
    }

    void headers() {
        // Handled once: m_status is set on the first call that carries a status.
        if (!m_reply || m_status) {
            return;
        }
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            return;
        }
        // Headers prove the request went out even if requestSent was not seen, so the receive
        // limit takes over.
        m_sent = true;
        limit(m_receiveMs);
        m_status = status.toInt();
        if (*m_status != 200) {
            // Its body is of no use. Qt has already failed an error status itself.
            if (m_reply->error() == QNetworkReply::NoError) {
                m_reply->abort();
            }
            return;
        }
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // -1 means there was no Content-Length header.
        m_announced = known ? length : -1;
        // An empty piece lets the sink judge the announced length before any body arrives, so a
        // too-large announcement is refused before a byte is written.
        pass(QByteArray());
    }

    void drain() {
        if (!m_reply || m_cancelled) {
            return;
        }
        // Non-200 bodies are read and dropped so they do not sit in the read buffer.
        if (m_status != 200) {
            m_reply->readAll();
            return;
        }
        // Each readyRead restarts the receive limit, so it limits silence between pieces rather
        // than the whole body.
        limit(m_receiveMs);
        // Pieces are at most 64 KiB, and the loop stops as soon as the sink cancels or the reply
        // disappears.
        while (!m_cancelled && m_reply && m_reply->bytesAvailable() > 0) {
            pass(m_reply->read(kPieceBytes));
        }
    }

    void pass(const QByteArray& piece) {
        if (std::optional<QString> stop = m_sink(piece, m_announced)) {
            m_cancelled = std::move(stop);
            // The first refusal ends the transfer, and drain reads nothing more once m_cancelled
            // is set.
            m_reply->abort();
        }
    }

    void finish() {
        // Both finished and the delayed call after destruction can arrive; only the first counts.
        if (m_finished) {
            return;
        }
        if (m_reply && m_status == 200 && !m_cancelled) {
            // Bytes still buffered when finished arrives are passed on before the waiter resumes.
            drain();
        }
        m_finished = true;
        m_timer.stop();
        m_deadline.stop();
        // Resumed from the event loop, never inside the reply's own signal (the coroutine frees this).
        if (m_waiter) {
            QMetaObject::invokeMethod(
                this, [h = std::exchange(m_waiter, nullptr)] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    auto operator co_await() {
        struct Awaiter {
            Transfer* transfer;
            // A transfer that has already finished continues without suspending.
            bool await_ready() const noexcept { return transfer->m_finished; }
            void await_suspend(std::coroutine_handle<> h) { transfer->m_waiter = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    QPointer<QNetworkReply> m_reply;
    int m_sendMs;
    int m_receiveMs;
    Sink m_sink;
    QTimer m_timer;
    QElapsedTimer m_since;
    QTimer m_deadline;
    QDeadlineTimer m_deadlineAt;
    bool m_expired = false;
    int m_limitMs = 0;
    bool m_sent = false;
    bool m_finished = false;
    std::optional<int> m_status;
    qint64 m_announced = -1;
    std::optional<QString> m_cancelled;
    std::coroutine_handle<> m_waiter;
};

UpdateService::UpdateService(const AppServices& services, QObject* parent)
    : QObject(parent),
      m_settings(services.releaseSettings()),
      m_supportFolder(services.appSupportDir()),
      m_facts(services.deviceFacts()),
      m_launcher(services.installerLauncher()),
      m_http(new QNetworkAccessManager(this)),
      m_clock(services.clock()) {
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_http->setTransferTimeout(0);
    if (!services.networkOptions().caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(services.networkOptions().caCertificates);
        m_ssl = std::make_unique<QSslConfiguration>(std::move(ssl));
    }
}

UpdateService::~UpdateService() = default;

QCoro::Task<int> UpdateService::streamGet(QUrl url, QList<std::pair<QByteArray, QByteArray>> headers,
                                          int sendTimeoutMs, int receiveTimeoutMs, qint64 deadlineMs,
                                          Sink sink) {
    QNetworkRequest request(url);
    // Redirects are not followed. A 3xx arrives as a status, headers aborts it, and the caller
    // receives that code.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt's own transfer timeout is off, leaving every time limit to Transfer.
    request.setTransferTimeout(0);
    // The limits count the bytes as sent, so nothing is inflated on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    if (m_ssl) {
        request.setSslConfiguration(*m_ssl);
    }
    QNetworkReply* reply = m_http->get(request);
    // Caps Qt's buffer at four pieces, 256 KiB, so it holds at most that much until drain reads it
    // out.
    reply->setReadBufferSize(4 * kPieceBytes);
    // Stays in this frame until the await returns: the awaiter stores this coroutine's handle, and
    // finish resumes it.
    Transfer transfer(reply, sendTimeoutMs, receiveTimeoutMs, deadlineMs, std::move(sink));
    co_await transfer;
    // No reply means it was destroyed under the transfer, which is reported as unreachable.
    if (!transfer.m_reply) {
        throw StateError(kUnreachableText);
    }
    // deleteLater leaves the reply usable until the event loop runs, so reply->error() below is
    // still valid.
    reply->deleteLater();
    // The order of checks decides the error: deadline first, then the sink's refusal, then no
    // status at all, then a 200 whose body broke off. Any other status is returned for the caller
    // to judge.
    if (transfer.m_expired) {
        throw ApiError(kTooSlowText);
    }
    if (transfer.m_cancelled) {
        throw FormatError(*transfer.m_cancelled);
    }
    if (!transfer.m_status) {
        throw ApiError(kUnreachableText);
    }
    if (*transfer.m_status == 200 && reply->error() != QNetworkReply::NoError) {
        throw ApiError(kUnreachableText, 200);  // the body broke off
    }
    co_return *transfer.m_status;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::fetchReleaseManifest() {
    if (!configured()) {
        co_return std::nullopt;
    }
    // The check parameter carries the current time in ms, so every request URL differs.
    const QUrl feed = withQueryItem(requireHttpsUrl(m_settings.feedUrl), QStringLiteral("check"),
                                    QString::number(m_clock->now().toMSecsSinceEpoch()));
    QByteArray body;
    auto collect = [&body](const QByteArray& piece, qint64) -> std::optional<QString> {
        // Checked before appending, so body never exceeds kReleaseFeedLimit; the first piece that
        // would pass the limit ends the transfer.
        if (body.size() + piece.size() > kReleaseFeedLimit) {
            return kFeedTooLargeText;
        }
        body += piece;
        return std::nullopt;
    };
    // body and collect live in this frame and outlast the transfer, and self tells whether the
    // service survived the awaits.
    QPointer<UpdateService> self = this;
    QCoro::Task<int> fetching = streamGet(feed, {{"Cache-Control", "no-cache"}}, kFeedSendTimeoutMs,
                                          kFeedReceiveTimeoutMs, m_feedDeadlineMs, collect);
    const int status = co_await std::move(fetching);
    if (status != 200) {
        throw FormatError(kFeedMissingText);
    }
    const std::optional<Json> envelope = parseStrictJson(body);
    if (!envelope || !envelope->is_object()) {
        throw FormatError(kFeedInvalidText);
    }
    if (!self || !m_facts) {
        throw StateError(kFeedMissingText);
    }
    QCoro::Task<PackageFacts> reading = m_facts->readPackage();
    const PackageFacts installed = co_await std::move(reading);
    if (!self) {
        throw StateError(kFeedMissingText);
    }
    bool ok = false;
    // A build number that does not parse counts as 0; surrounding spaces are trimmed, so " 57 "
    // gives 57.
    const qint64 build = installed.buildNumber.trimmed().toLongLong(&ok);
    co_return verifyReleaseManifest(*envelope, ok ? build : 0, installed.version);
}

std::optional<UpdateInfo> UpdateService::verifyReleaseManifest(const Json& envelope, qint64 installedBuild,
                                                               const QString& installedVersion) const {
    return pelvoran::verifyReleaseManifest(envelope, installedBuild, installedVersion, m_settings);
}

QString UpdateService::installerPath(const QString& supportFolder, const UpdateInfo& update) {
    // For example, version 2.4.1 with build 57 gives
    // <supportFolder>/updates/Pelvoran-2.4.1+57.exe.
    return QDir(supportFolder)
        .filePath(QStringLiteral("updates/Pelvoran-%1+%2.exe").arg(update.version).arg(update.buildNumber));
}

QCoro::Task<QString> UpdateService::fileSha256(QString path) {
    QFile file(path);
    // Unbuffered, so reads go straight into the 1 MiB piece without QFile's own buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw StateError(file.errorString());
    }
    const LibCrypto& crypto = libCrypto();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto.EVP_MD_CTX_new(),
                                                                    crypto.EVP_MD_CTX_free);
    if (!context || crypto.EVP_DigestInit_ex(context.get(), crypto.EVP_sha256(), nullptr) != 1) {
        throw StateError(QStringLiteral("SHA-256 hesaplanamadı."));
    }
    QByteArray piece(kHashPieceBytes, Qt::Uninitialized);
    qint64 sinceYield = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0) {
            throw StateError(file.errorString());
        }
        if (n == 0) {
            break;
        }
        crypto.EVP_DigestUpdate(context.get(), piece.constData(), static_cast<size_t>(n));
        sinceYield += n;
        if (sinceYield >= kHashSliceBytes) {
            sinceYield = 0;
            // A zero-length sleep lets the event loop run; a 40 MiB file yields after 16 and after
            // 32 MiB.
            auto yielding = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await std::move(yielding);
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    crypto.EVP_DigestFinal_ex(context.get(), digest, &length);
    // Lowercase hex, 64 characters for SHA-256, compared as text with the package's sha256.
    co_return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
}

void UpdateService::setDeadlines(qint64 feedMs, qint64 downloadMs) {
    m_feedDeadlineMs = feedMs;
    m_downloadDeadlineMs = downloadMs;
}

qint64 UpdateService::downloadDeadlineMs(qint64 size) const {
    // The base deadline plus the time the package takes at the slowest accepted rate. size * 1000
    // is computed before dividing, so whole milliseconds are not lost to integer division.
    return m_downloadDeadlineMs + size * 1000 / kSlowestDownloadBytesPerSecond;
}

void UpdateService::launchInstaller(const QString& file) {
    // A missing launcher and a failed detached start both become the same StateError.
    if (!m_launcher || !m_launcher->startDetached(file, kInstallerArguments)) {
        throw StateError(QStringLiteral("Kurulum başlatılamadı."));
    }
}

QCoro::Task<void> UpdateService::downloadAndInstallUpdate(UpdateInfo update, Progress progress) {
    // Checked before any await, so a second call fails at once instead of sharing the partial
    // file.
    if (m_downloading) {
        throw StateError(QStringLiteral("Başka bir güncelleme indiriliyor."));
    }
    // The whole text: "$" alone would let a final "\n" into the file name.
    static const QRegularExpression versionPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+")));
    // The version becomes part of the file name, so only three dot-separated digit groups pass:
    // 2.4.1 does, while 2.4 and 2.4.1-beta do not.
    if (!versionPattern.match(update.version).hasMatch() || update.buildNumber <= 0) {
        throw FormatError(QStringLiteral("Sürüm geçersiz."));
    }
    // The package fields are rebuilt as a JSON object and passed through parseUpdatePackage, which
    // yields the url, sha256 and size used below.
    const UpdatePackage package =
        parseUpdatePackage(Json{{"url", toStd(update.package.url.toString(QUrl::FullyEncoded))},
                                {"sha256", toStd(update.package.sha256)},
                                {"size", update.package.size}});
    // Set only after validation, so a rejected request does not block the next one; Cleanup clears
    // it.
    m_downloading = true;
    const QString target = installerPath(m_supportFolder, update);
    const QString partial = target + QStringLiteral(".partial");
    // Whatever happens, the flag is cleared and no partial file stays behind.
    struct Cleanup {
        QPointer<UpdateService> service;
        QString partial;
        // Runs on every exit of the coroutine: return, throw, or destruction while suspended.
        // After a successful rename, partial no longer exists, so the remove does nothing.
        ~Cleanup() {
            if (service) {
                service->m_downloading = false;
            }
            QFile::remove(partial);
        }
    } cleanup{this, partial};

    if (!makePrivateFolder(QFileInfo(target).absolutePath())) {
        throw StateError(QStringLiteral("Güncelleme klasörü oluşturulamadı."));
    }
    // Whatever is there goes, a link included (never followed), and the file is made anew: opening
    // an existing name could write through a link planted under it.
    if (isPresent(partial) && !QFile::remove(partial)) {
        throw StateError(QStringLiteral("Yarım kalan indirme silinemedi."));
    }
    QFile file(partial);
    // NewOnly fails if the name exists, so a file or link created between the removal and here is
    // not written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw StateError(file.errorString());
    }
    qint64 received = 0;
    auto write = [&](const QByteArray& piece, qint64 announced) -> std::optional<QString> {
        // For example, with an expected size of 10,000,000, an announced 12,000,000 fails at once.
        // Without an announcement, the piece that takes the total past 10,000,000 fails.
        if (announced > package.size || received + piece.size() > package.size) {
            return kPackageTooLargeText;
        }
        if (piece.isEmpty()) {
            return std::nullopt;  // only the headers so far: nothing received to report
        }
        // A short write aborts the transfer with the file's error text.
        if (file.write(piece) != piece.size()) {
            return file.errorString();
        }
        received += piece.size();
        if (progress) {
            progress(received, package.size);
        }
        return std::nullopt;
    };
    const QUrl address =
        withQueryItem(package.url, QStringLiteral("build"), QString::number(update.buildNumber));
    QPointer<UpdateService> self = this;
    QCoro::Task<int> downloading = streamGet(address, {}, kSendTimeoutMs, kDownloadReceiveTimeoutMs,
                                             downloadDeadlineMs(package.size), write);
    const int status = co_await std::move(downloading);
    if (status != 200) {
        throw ApiError(QStringLiteral("Güncelleme paketi indirilemedi (HTTP %1).").arg(status), status);
    }
    if (!file.flush()) {
        throw StateError(file.errorString());
    }
    file.close();
    // Flushed and closed first, so the size on disk counts every written byte; it matches only
    // when exactly package.size bytes arrived.
    if (QFileInfo(partial).size() != package.size) {
        throw FormatError(QStringLiteral("Güncelleme dosyasının boyutu doğrulanamadı."));
    }
    // Hashed from disk after closing, so the digest covers what was stored.
    QCoro::Task<QString> hashing = fileSha256(partial);
    const QString digest = co_await std::move(hashing);
    if (digest != package.sha256) {
        throw FormatError(QStringLiteral("Güncelleme dosyasının SHA-256 özeti uyuşmuyor."));
    }
    // The service may be gone after the awaits, and the rename and launch below need it.
    if (!self) {
        throw StateError(kUnreachableText);
    }
    // Any earlier file or link at target is removed because QFile::rename does not replace an
    // existing name.
    if (isPresent(target) && !QFile::remove(target)) {
        throw StateError(QStringLiteral("Önceki kurulum dosyası silinemedi."));
    }
    if (!QFile::rename(partial, target)) {
        throw StateError(QStringLiteral("Kurulum dosyası yerine konamadı."));
    }
    // If the launch throws, the installer stays at target, and Cleanup removes only the partial
    // name, which no longer exists.
    launchInstaller(target);
}

}  // namespace pelvoran
