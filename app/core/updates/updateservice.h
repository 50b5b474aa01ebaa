#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/updates/releasefeed.h"

class QNetworkAccessManager;
class QSslConfiguration;

namespace pelvoran {

class AppServices;
class Clock;
class DeviceFactsSource;
class InstallerLauncher;

// The release feed's client: fetches and verifies the signed feed, downloads and verifies the
// installer and starts it. Its own HTTP client (never the server's): no token, no cookies, no
// redirects followed.
class UpdateService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the update gate")
public:
    using Progress = std::function<void(qint64 received, qint64 expected)>;

    static constexpr int kConnectTimeoutMs = 15'000;
    static constexpr int kSendTimeoutMs = 30'000;
    static constexpr int kReceiveTimeoutMs = 60'000;
    static constexpr int kFeedSendTimeoutMs = 10'000;
    static constexpr int kFeedReceiveTimeoutMs = 15'000;
    static constexpr int kDownloadReceiveTimeoutMs = 600'000;
    // Overall limits besides the silence limits above: the feed check, and a download, which gets a
    // base and the time its size takes at the slowest rate still worth waiting for.
    static constexpr qint64 kFeedDeadlineMs = 60'000;
    static constexpr qint64 kDownloadDeadlineMs = 15 * 60'000;
    static constexpr qint64 kSlowestDownloadBytesPerSecond = 64 * 1024;
    // The switches of a silent install that closes and does not restart anything.
    static inline const QStringList kInstallerArguments = {QStringLiteral("/SP-"), QStringLiteral("/SILENT"),
                                                           QStringLiteral("/CLOSEAPPLICATIONS"),
                                                           QStringLiteral("/NORESTART")};

    explicit UpdateService(const AppServices& services, QObject* parent = nullptr);
    ~UpdateService() override;

    [[nodiscard]] bool configured() const { return m_settings.configured(); }
    [[nodiscard]] bool downloading() const { return m_downloading; }

    // Fetches the feed, verifies it and decides: the release when it is an update, else nothing.
    QCoro::Task<std::optional<UpdateInfo>> fetchReleaseManifest();
    [[nodiscard]] std::optional<UpdateInfo> verifyReleaseManifest(const Json& envelope, qint64 installedBuild,
                                                                  const QString& installedVersion) const;
    // Downloads the installer to "updates" under the support folder, verifies its size and digest and
    // starts it. Completes once it has been started.
    QCoro::Task<void> downloadAndInstallUpdate(UpdateInfo update, Progress progress);
    void launchInstaller(const QString& file);
    // The feed check's limit and the download's base (tests shorten them).
    void setDeadlines(qint64 feedMs, qint64 downloadMs);
    [[nodiscard]] qint64 downloadDeadlineMs(qint64 size) const;

    // "Pelvoran-<version>+<build>.exe" in the "updates" folder of supportFolder.
    [[nodiscard]] static QString installerPath(const QString& supportFolder, const UpdateInfo& update);
    // The SHA-256 of a file's contents in lower-case hex, read in pieces between which the event loop runs.
    static QCoro::Task<QString> fileSha256(QString path);

private:
    struct Transfer;
    // GETs url and hands the body of a 200 to sink piece by piece (first an empty piece when the
    // headers are in), with the length the server announced (-1: none). A text from sink cancels the
    // transfer: FormatError with it. The status; ApiError when no whole answer came, within deadlineMs
    // at the latest.
    using Sink = std::function<std::optional<QString>(const QByteArray& piece, qint64 announced)>;
    QCoro::Task<int> streamGet(QUrl url, QList<std::pair<QByteArray, QByteArray>> headers, int sendTimeoutMs,
                               int receiveTimeoutMs, qint64 deadlineMs, Sink sink);

    ReleaseSettings m_settings;
    QString m_supportFolder;
    std::shared_ptr<DeviceFactsSource> m_facts;
    std::shared_ptr<InstallerLauncher> m_launcher;
    std::unique_ptr<QSslConfiguration> m_ssl;
    QNetworkAccessManager* m_http = nullptr;
    Clock* m_clock = nullptr;
    bool m_downloading = false;
    qint64 m_feedDeadlineMs = kFeedDeadlineMs;
    qint64 m_downloadDeadlineMs = kDownloadDeadlineMs;
};

}  // namespace pelvoran
