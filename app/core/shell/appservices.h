#pragma once
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/net/securestore.h"
#include "core/shell/clock.h"
#include "core/updates/releasefeed.h"

namespace pelvoran {

class DeviceFactsSource;

inline const QString kNoSecureStoreText = QStringLiteral(
    "Bu bilgisayarda korunan depolama bulunamadı. Oturum, cihaz anahtarı ve bekleyen işlemler güvenle "
    "saklanamayacağı için giriş yapılamıyor. Uygulama yöneticisine başvurun.");
inline const QString kSecureStoreUnreachableText = QStringLiteral(
    "Korunan depolamaya ulaşılamıyor. Oturum, cihaz anahtarı ve bekleyen işlemler güvenle saklanamayacağı "
    "için giriş yapılamıyor. Sistemin anahtar deposu açıldıktan sonra yeniden deneyin.");
inline const QString kSecureStoreUnreadableText = QStringLiteral(
    "Korunan depolamadaki bilgiler bu kullanıcı hesabıyla açılamıyor (örneğin Windows parolası bir yönetici "
    "tarafından sıfırlandıysa). Oturum, cihaz anahtarı ve bekleyen işlemler okunamadığı için giriş "
    "yapılamıyor. Baştan başlayabilirsiniz: okunamayan dosya silinmez, yeni bir adla saklanır.");
inline const QString kStartAfreshQuestion = QStringLiteral(
    "Okunamayan depolama dosyası silinmeden yeni bir adla bir kenara alınacak ve boş bir depoyla baştan "
    "başlanacak. İçindeki oturum, cihaz kaydı ve bekleyen işlemler bu uygulamada bir daha görünmez; yeniden "
    "giriş yapmanız ve cihazın yeniden onaylanması gerekebilir. Baştan başlansın mı?");
// %1: the kept file's full name.
inline const QString kStorageKeptAsideText = QStringLiteral(
    "Okunamayan depolama dosyası şu adla saklandı: %1\nYeni ve boş bir depoyla devam edebilirsiniz.");
inline const QString kStorageKeepAsideFailedText = QStringLiteral(
    "Okunamayan depolama dosyası bir kenara alınamadı. Dosyayı kullanan bir program varsa kapatıp yeniden "
    "deneyin.");
class FileDialogs;
class InstallerLauncher;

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
    // Why the protected storage cannot be used, "" when it can or while it is being checked.
    Q_PROPERTY(QString storageError READ storageError NOTIFY storageErrorChanged)
    // Whether the last check found the protected storage answering; the app signs nobody in until then.
    Q_PROPERTY(bool storageReady READ storageReady NOTIFY storageErrorChanged)
    // Whether the storage answers but what it holds cannot be read: the user may start afresh.
    Q_PROPERTY(bool storageUnreadable READ storageUnreadable NOTIFY storageErrorChanged)
    // The name the unreadable data was kept under after starting afresh, "" before.
    Q_PROPERTY(QString storageKeptAside READ storageKeptAside NOTIFY storageErrorChanged)
    // While starting afresh is asked or under way.
    Q_PROPERTY(bool startingAfresh READ startingAfresh NOTIFY storageErrorChanged)
public:
    explicit AppServices(QObject* parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] Clock* clock() const { return m_clock; }
    void setClock(Clock* clock) { m_clock = clock; }
    // The protected storage; without one, a stand-in that refuses every call, so nothing is ever kept
    // only in memory.
    [[nodiscard]] SecureStore* secureStore() const;
    void setSecureStore(std::shared_ptr<SecureStore> store) {
        m_secureStore = std::move(store);
        m_reading.reset();
    }
    [[nodiscard]] QString storageError() const { return m_storageError; }
    [[nodiscard]] bool storageReady() const { return m_storageReady; }
    [[nodiscard]] bool storageUnreadable() const { return m_storageUnreadable; }
    [[nodiscard]] QString storageKeptAside() const { return m_storageKeptAside; }
    [[nodiscard]] bool startingAfresh() const { return m_startingAfresh; }
    // Starts verifyStorage without waiting for it (the start and the error screen's retry).
    Q_INVOKABLE void checkStorage();
    // The error screen's way out of unreadable storage, not waited for: asks in a dialog above context,
    // then has the store keep its data aside and start empty. The screen then names the kept file
    // until the next check.
    Q_INVOKABLE void startStorageAfresh(QObject* context);
    // Reads everything the protected storage holds: none registered, or one that does not answer (its
    // service is down), sets storageError; an answer sets storageReady. Gives whether it can be used.
    QCoro::Task<bool> verifyStorage();
    // What the last successful check read, once: the session's restore starts from it instead of asking
    // the store again (on the Secret Service each search is a round of D-Bus calls).
    [[nodiscard]] std::optional<QMap<QString, QString>> takeStorageReading() {
        return std::exchange(m_reading, {});
    }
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
    // Computer and OS facts sent with a device registration.
    [[nodiscard]] std::shared_ptr<DeviceFactsSource> deviceFacts() const { return m_deviceFacts; }
    void setDeviceFacts(std::shared_ptr<DeviceFactsSource> facts) { m_deviceFacts = std::move(facts); }

    // The platform's file dialogs; nullptr when the host registered none.
    [[nodiscard]] std::shared_ptr<FileDialogs> fileDialogs() const { return m_fileDialogs; }
    void setFileDialogs(std::shared_ptr<FileDialogs> dialogs) { m_fileDialogs = std::move(dialogs); }

    // The release feed's address and key; the build's unless a test sets others.
    [[nodiscard]] const ReleaseSettings& releaseSettings() const { return m_release; }
    void setReleaseSettings(ReleaseSettings settings) { m_release = std::move(settings); }
    [[nodiscard]] std::shared_ptr<InstallerLauncher> installerLauncher() const { return m_installerLauncher; }
    void setInstallerLauncher(std::shared_ptr<InstallerLauncher> launcher) {
        m_installerLauncher = std::move(launcher);
    }

    // Opens a file with the system's default application through the platform's own open call (never
    // a command interpreter that would read the path again); false when nothing opened it.
    using FileOpener = std::function<bool(const QString& path)>;
    [[nodiscard]] const FileOpener& fileOpener() const { return m_fileOpener; }
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

Q_SIGNALS:
    void storageErrorChanged();

private:
    Clock* m_clock = nullptr;
    std::unique_ptr<Clock> m_ownClock;
    std::shared_ptr<SecureStore> m_secureStore;
    std::optional<QMap<QString, QString>> m_reading;
    QCoro::Task<void> askAndStartAfresh(QObject* context);
    void setStorageState(QString problem, bool ready, bool unreadable, QString keptAside);

    QString m_storageError;
    bool m_storageReady = false;
    bool m_storageUnreadable = false;
    QString m_storageKeptAside;
    bool m_startingAfresh = false;
    NetworkOptions m_network;
    QString m_defaultServerUrl;
    QString m_appSupportDir;
    QString m_tempDir;
    QString m_appVersion;
    QString m_buildNumber;
    std::shared_ptr<DeviceFactsSource> m_deviceFacts;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    ReleaseSettings m_release;
    std::shared_ptr<InstallerLauncher> m_installerLauncher;
    FileOpener m_fileOpener;
};

}  // namespace pelvoran
