#pragma once
#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/apiclient.h"
#include "core/net/json.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/serialchain.h"
#include "core/shell/appservices.h"

namespace pelvoran {

// The signed-in state shared by every page. Made once per run and handed to pages by reference.
// Every change emits changed().
class SessionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the entry point")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantMap user READ userVariant NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QStringList permissions READ permissionList NOTIFY changed)
    Q_PROPERTY(bool priceAuthority READ priceAuthority NOTIFY changed)
    Q_PROPERTY(QVariantList pendingOperations READ pendingOperationsVariant NOTIFY changed)
    Q_PROPERTY(QVariantList otherJournals READ otherJournalsVariant NOTIFY changed)
    Q_PROPERTY(AppServices* services READ services CONSTANT)
public:
    explicit SessionController(AppServices* services, QObject* parent = nullptr);
    ~SessionController() override;

    [[nodiscard]] AppServices* services() const { return m_services; }
    [[nodiscard]] ApiClient& apiClient() { return *m_api; }
    [[nodiscard]] Clock* clock() const { return m_services->clock(); }
    [[nodiscard]] SecureStore& store() const { return *m_services->secureStore(); }

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool signedIn() const { return m_user.has_value(); }
    [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] const std::optional<Json>& user() const { return m_user; }
    [[nodiscard]] QVariantMap userVariant() const;
    [[nodiscard]] QString username() const;
    [[nodiscard]] QString role() const;
    [[nodiscard]] const QSet<QString>& permissions() const { return m_permissions; }
    [[nodiscard]] QStringList permissionList() const;
    [[nodiscard]] bool priceAuthority() const { return m_priceAuthority; }
    [[nodiscard]] const std::optional<QString>& deviceKey() const { return m_deviceKey; }
    [[nodiscard]] const Json& pendingOperations() const { return m_pendingOperations; }
    [[nodiscard]] QVariantList pendingOperationsVariant() const;
    [[nodiscard]] const Json& otherJournals() const { return m_otherJournals; }
    [[nodiscard]] QVariantList otherJournalsVariant() const;
    [[nodiscard]] bool disposed() const { return m_disposed; }

    Q_INVOKABLE [[nodiscard]] bool hasPermission(const QString& permission) const;

    QCoro::Task<void> restoreSession();
    QCoro::Task<void> login(QString endpoint, QString userName, QString password, QString businessCode);
    QCoro::Task<void> refreshIdentity();
    QCoro::Task<void> logout();
    QCoro::Task<void> clearSession(bool expired);
    // Writes (token) or deletes (nullopt) the stored session, strictly in call order.
    QCoro::Task<void> saveSession(std::optional<QString> token);
    void notifyIfAlive();
    // Stops notifying and detaches from the server client's session-expiry hook; idempotent.
    Q_INVOKABLE void release();

    // Starts restoreSession without waiting for it, the first time only (the app's start).
    Q_INVOKABLE void beginRestore();

    // Runs step after every journal step queued before it; a failed step does not block the next.
    template <typename T>
    QCoro::Task<T> runSerialized(std::function<QCoro::Task<T>()> step) {
        return m_journalChain.run<T>(std::move(step));
    }

    [[nodiscard]] OperationJournal& journal() { return *m_journal; }
    [[nodiscard]] PendingMediaStore& mediaStore() { return *m_mediaStore; }
    // Records a write before it is sent (the server client's hook); see OperationJournal::add. A new
    // identifier while an entry to the same target is recorded fails with PendingWriteError.
    QCoro::Task<void> journalAdd(QString path, Json payload, QString method = QStringLiteral("POST"));
    // The label the next record of operationId carries (JournalEntry::label): how the clerk knows the
    // record it changes.
    void labelWrite(const QString& operationId, const QString& label);
    // Removes every entry of operationId and its attachment (the hook; also the profile page).
    QCoro::Task<void> journalRemove(QString operationId);
    // The stored text of the current journal when the sign-in could not read it as a list; while it is
    // there every journalled write is refused.
    [[nodiscard]] std::optional<QString> unreadableJournal() const;
    // Deletes that journal while it still holds text, so journalled writes are accepted again.
    QCoro::Task<void> discardUnreadableJournal(QString text);

    // The device part of a registration, each query limited to 3 s.
    QCoro::Task<Json> describeDevice();
    // The text shown when the server has not (or no longer) approved this device.
    [[nodiscard]] static QString deviceApprovalMessage(const Json& deviceAnswer);
    // "norvik.pending." + server origin + "." + the user's id as text ("null" without a user).
    [[nodiscard]] QString journalStorageKey() const;
    [[nodiscard]] static QString journalStorageKeyFor(const QString& baseUrl, const Json& user);

Q_SIGNALS:
    void changed();

private:
    struct JournalRead {
        Json entries = Json::array();
        std::optional<QString> unreadable;  // the raw stored text when it is not a JSON list
        QMap<QString, QString> stored;      // every stored key, for the other journals
    };
    QCoro::Task<void> writeStoredSession(std::optional<QString> token);
    // stored: what the restore's search found, or nothing to search now.
    QCoro::Task<JournalRead> readJournals(QString key, std::optional<QMap<QString, QString>> stored);
    QCoro::Task<void> refreshIdentityFrom(std::optional<QMap<QString, QString>> stored);

    AppServices* m_services;
    ApiClient* m_api;
    std::optional<Json> m_user;
    QSet<QString> m_permissions;
    bool m_loading = true;
    bool m_restoreBegun = false;
    bool m_priceAuthority = true;
    std::optional<QString> m_error;
    std::optional<QString> m_deviceKey;
    bool m_disposed = false;
    Json m_pendingOperations = Json::array();
    QHash<QString, QString> m_writeLabels;  // operationId → label, until its record is made
    Json m_otherJournals = Json::array();
    SerialChain m_journalChain;
    SerialChain m_sessionWriteChain;
    std::unique_ptr<PendingMediaStore> m_mediaStore;
    std::unique_ptr<OperationJournal> m_journal;
};

}  // namespace pelvoran
