/*
 * Gathers what the app takes from outside (clock, protected storage, paths, build values, device
 * facts, installer launcher, file opener) and tracks whether the protected storage can be used.
 * verifyStorage reads the whole store once. It maps the kind of failure to a user-facing text,
 * publishes the result through setStorageState and keeps a successful reading for
 * takeStorageReading. startStorageAfresh works only while the storage is flagged unreadable. It
 * asks for confirmation, has the store keep its data aside, then reports the kept name or the
 * failure, checking again when nothing was kept. Every state change goes out on the single
 * storageErrorChanged signal.
 */
#include "core/shell/appservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include "core/forms/dialogs.h"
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
    // m_clock starts at the owned SystemClock; setClock may repoint it while m_ownClock keeps the
    // default alive.
    m_clock = m_ownClock.get();
    m_appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_tempDir = QDir::tempPath();
    // QDesktopServices hands the file to the platform's open call (ShellExecuteW on Windows).
    m_fileOpener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // The facts get the same build version and number as m_appVersion and m_buildNumber.
    m_deviceFacts = std::make_shared<SystemDeviceFacts>(QString::fromUtf8(build::version),
                                                        QString::fromUtf8(build::buildNumber));
}

AppServices::~AppServices() = default;

namespace {

// Where a host registered no protected storage: every call fails, so no session, device key or journal
// lives only in memory and is lost at exit.
class UnavailableStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override {
        refuse();
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString) override {
        refuse();
        co_return;
    }
    QCoro::Task<void> remove(QString) override {
        refuse();
        co_return;
    }
    QCoro::Task<QMap<QString, QString>> readAll() override {
        refuse();
        co_return {};
    }
    QCoro::Task<std::optional<QString>> startAfresh() override {
        refuse();
        co_return std::nullopt;
    }

private:
    // Each override throws before its co_return, so awaiting any of them raises StateError with
    // the no-store text.
    [[noreturn]] static void refuse() { throw StateError(kNoSecureStoreText); }
};

}  // namespace

SecureStore* AppServices::secureStore() const {
    // One function-local instance serves every AppServices; it has no fields, so sharing it
    // changes nothing between callers.
    static UnavailableStore unavailable;
    return m_secureStore ? m_secureStore.get() : &unavailable;
}

void AppServices::checkStorage() {
    // Not awaited: the root view follows storageError and storageReady.
    auto detached = verifyStorage();
}

QCoro::Task<bool> AppServices::verifyStorage() {
    // Lets each step after a co_await see whether this object was destroyed while suspended.
    QPointer<AppServices> self(this);
    QString problem;
    bool unreadable = false;
    if (!m_secureStore) {
        problem = kNoSecureStoreText;
    } else {
        // Held for the call: a test or the host may replace the store meanwhile.
        const std::shared_ptr<SecureStore> store = m_secureStore;
        // Dropped before reading, so a failed check leaves no earlier reading for
        // takeStorageReading.
        m_reading.reset();
        try {
            QCoro::Task<QMap<QString, QString>> probing = store->readAll();
            QMap<QString, QString> values = co_await std::move(probing);
            // A reading from a store that was replaced meanwhile is discarded; setSecureStore has
            // already reset m_reading for the new one.
            if (self && store == m_secureStore) {
                m_reading = std::move(values);
            }
        } catch (const StorageMissingError&) {
            problem = kNoSecureStoreText;
        } catch (const StorageUnreadableError&) {
            problem = kSecureStoreUnreadableText;
            unreadable = true;
        } catch (...) {
            problem = kSecureStoreUnreachableText;
        }
        // Destroyed while awaiting: return without touching any member.
        if (!self) {
            co_return false;
        }
    }
    // Example: StorageUnreadableError gives ready false and unreadable true; a missing store gives
    // both false; an empty problem gives ready true. Each case also clears storageKeptAside.
    const bool ready = problem.isEmpty();
    setStorageState(problem, ready, unreadable, QString());
    co_return ready;
}

void AppServices::setStorageState(QString problem, bool ready, bool unreadable, QString keptAside) {
    // Emits only when some value differs, so a repeated check with the same outcome stays silent.
    if (problem != m_storageError || ready != m_storageReady || unreadable != m_storageUnreadable ||
        keptAside != m_storageKeptAside) {
        m_storageError = std::move(problem);
        m_storageReady = ready;
        m_storageUnreadable = unreadable;
        m_storageKeptAside = std::move(keptAside);
        Q_EMIT storageErrorChanged();
    }
}

void AppServices::startStorageAfresh(QObject* context) {
    // Ignores a second request while one is pending, and any request while the storage is not
    // flagged unreadable.
    if (m_startingAfresh || !m_storageUnreadable) {
        return;
    }
    m_startingAfresh = true;
    // Emitted at once, so startingAfresh reads true while the dialog is open.
    Q_EMIT storageErrorChanged();
    auto detached = askAndStartAfresh(context);
}

QCoro::Task<void> AppServices::askAndStartAfresh(QObject* context) {
    QPointer<AppServices> self(this);
    QCoro::Task<bool> asking = confirmAction(context, kStartAfreshQuestion);
    const bool confirmed = co_await std::move(asking);
    if (!self) {
        co_return;
    }
    std::optional<QString> kept;
    bool failed = false;
    if (confirmed) {
        // A declined dialog skips this block; only m_startingAfresh is reset below.
        const std::shared_ptr<SecureStore> store = m_secureStore;
        try {
            QCoro::Task<std::optional<QString>> starting = store->startAfresh();
            kept = co_await std::move(starting);
        } catch (...) {
            failed = true;
        }
        if (!self) {
            co_return;
        }
    }
    // Set before the state, so its one change signal carries both.
    m_startingAfresh = false;
    if (failed) {
        // A failure leaves unreadable true, so the screen still offers starting afresh.
        setStorageState(kStorageKeepAsideFailedText, false, true, QString());
    } else if (kept) {
        // Example: a kept name replaces %1 in the text; ready and unreadable become false and
        // storageKeptAside holds the name.
        setStorageState(kStorageKeptAsideText.arg(*kept), false, false, *kept);
    }
    // Emitted even when setStorageState changed nothing or was skipped (a declined dialog),
    // because startingAfresh has gone back to false.
    Q_EMIT storageErrorChanged();
    if (confirmed && !failed && !kept) {
        // Nothing was unreadable by then (another window started afresh first): the check says how it is.
        QCoro::Task<bool> checking = verifyStorage();
        (void)co_await std::move(checking);
    }
}

}  // namespace pelvoran
