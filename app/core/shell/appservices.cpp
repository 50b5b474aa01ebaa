#include "core/shell/appservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "core/net/errors.h"
#include "core/session/devicefacts.h"
#include "core/shell/buildsettings.h"
#include "core/updates/installerlauncher.h"

namespace pelvoran {

AppServices::AppServices(QObject* parent)
    : QObject(parent),
      m_ownClock(std::make_unique<SystemClock>()),
      m_defaultServerUrl(QString::fromUtf8(build::serverUrl)),
      m_appVersion(QString::fromUtf8(build::version)),
      m_buildNumber(QString::fromUtf8(build::buildNumber)),
      m_release{QString::fromUtf8(build::releaseFeedUrl), QString::fromUtf8(build::releasePublicKey),
                QString::fromUtf8(build::releaseKeyId)},
      m_installerLauncher(std::make_shared<SystemInstallerLauncher>()) {
    m_clock = m_ownClock.get();
    m_appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_tempDir = QDir::tempPath();
    // QDesktopServices hands the file to the platform's open call (ShellExecuteW on Windows).
    m_fileOpener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    m_deviceFacts = std::make_shared<SystemDeviceFacts>(QString::fromUtf8(build::version),
                                                        QString::fromUtf8(build::buildNumber));
}

AppServices::~AppServices() = default;

namespace {

// Where a host registered no protected storage: every call fails, so no session, device key or journal
// lives only in memory and is lost at exit.
class UnavailableStore final : public SecureStore {
public:
    std::optional<QString> read(const QString&) override { throw StateError(kNoSecureStoreText); }
    void write(const QString&, const QString&) override { throw StateError(kNoSecureStoreText); }
    void remove(const QString&) override { throw StateError(kNoSecureStoreText); }
    QMap<QString, QString> readAll() override { throw StateError(kNoSecureStoreText); }
};

}  // namespace

SecureStore* AppServices::secureStore() const {
    static UnavailableStore unavailable;
    return m_secureStore ? m_secureStore.get() : &unavailable;
}

bool AppServices::checkStorage() {
    QString problem;
    if (!m_secureStore) {
        problem = kNoSecureStoreText;
    } else {
        try {
            (void)m_secureStore->read(QStringLiteral("norvik.endpoint"));
        } catch (...) {
            problem = kSecureStoreUnreachableText;
        }
    }
    if (problem != m_storageError) {
        m_storageError = problem;
        Q_EMIT storageErrorChanged();
    }
    return problem.isEmpty();
}

}  // namespace pelvoran
