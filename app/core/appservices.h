#pragma once
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/securestore.h"

namespace pelvoran {

class DeviceFactsSource;
class FileDialogs;

// How the server client reaches the network. Tests shorten the timeouts and trust only their own CA.
struct NetworkOptions {
    QList<QSslCertificate> caCertificates;  // empty: the system's roots
    int connectTimeoutMs = 5000;
    int sendTimeoutMs = 20000;
    int receiveTimeoutMs = 20000;
    int catalogReceiveTimeoutMs = 180000;
};

// Everything the app gets from outside: made by the entry point (or a test) and handed down to QML.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the entry point")
    Q_PROPERTY(pelvoran::Clock* clock READ clock CONSTANT)
public:
    explicit AppServices(QObject* parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] Clock* clock() const { return m_clock; }
    void setClock(Clock* clock) { m_clock = clock; }
    [[nodiscard]] SecureStore* secureStore() const { return m_secureStore.get(); }
    void setSecureStore(std::shared_ptr<SecureStore> store) { m_secureStore = std::move(store); }
    [[nodiscard]] const NetworkOptions& networkOptions() const { return m_network; }
    void setNetworkOptions(NetworkOptions options) { m_network = std::move(options); }
    [[nodiscard]] QString defaultServerUrl() const { return m_defaultServerUrl; }
    void setDefaultServerUrl(QString url) { m_defaultServerUrl = std::move(url); }
    // The per-user application support folder (journal attachments, downloads) and the temporary folder.
    [[nodiscard]] QString appSupportDir() const { return m_appSupportDir; }
    void setAppSupportDir(QString dir) { m_appSupportDir = std::move(dir); }
    [[nodiscard]] QString tempDir() const { return m_tempDir; }
    void setTempDir(QString dir) { m_tempDir = std::move(dir); }
    [[nodiscard]] QString appVersion() const { return m_appVersion; }
    [[nodiscard]] QString buildNumber() const { return m_buildNumber; }
    void setAppVersion(QString version, QString buildNumber) {
        m_appVersion = std::move(version);
        m_buildNumber = std::move(buildNumber);
    }
    // Computer and OS facts sent with a device registration.
    [[nodiscard]] std::shared_ptr<DeviceFactsSource> deviceFacts() const { return m_deviceFacts; }
    void setDeviceFacts(std::shared_ptr<DeviceFactsSource> facts) { m_deviceFacts = std::move(facts); }

    // The platform's file dialogs; nullptr when the host registered none.
    [[nodiscard]] std::shared_ptr<FileDialogs> fileDialogs() const { return m_fileDialogs; }
    void setFileDialogs(std::shared_ptr<FileDialogs> dialogs) { m_fileDialogs = std::move(dialogs); }

    // Opens a file with the system's default application through the platform's own open call (never
    // a command interpreter that would read the path again); false when nothing opened it.
    using FileOpener = std::function<bool(const QString& path)>;
    [[nodiscard]] const FileOpener& fileOpener() const { return m_fileOpener; }
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

private:
    Clock* m_clock = nullptr;
    std::unique_ptr<Clock> m_ownClock;
    std::shared_ptr<SecureStore> m_secureStore;
    NetworkOptions m_network;
    QString m_defaultServerUrl;
    QString m_appSupportDir;
    QString m_tempDir;
    QString m_appVersion;
    QString m_buildNumber;
    std::shared_ptr<DeviceFactsSource> m_deviceFacts;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    FileOpener m_fileOpener;
};

}  // namespace pelvoran
