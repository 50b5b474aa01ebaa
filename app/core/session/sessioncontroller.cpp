/*
 * Holds the signed-in session: the API client's token and base URL, the user, permissions, price
 * authority and the operation-journal lists, announcing each change through changed().
 * beginRestore runs once at startup; it reads storage, drops a session stored for another server,
 * ensures a device key and refreshes identity from the stored token. login registers the device,
 * signs in, stores the endpoint and token and refreshes identity, undoing all of it on a later
 * failure; logout and clearSession reset the state and the stored token. The API client calls back
 * into this class for journal writes and 401 answers, and each coroutine checks a QPointer to
 * itself after every await because the controller may be destroyed meanwhile.
 */
#include "core/session/sessioncontroller.h"

#include <QDir>
#include <QPointer>

#include "core/net/errors.h"
#include "core/session/devicefacts.h"

namespace pelvoran {
namespace {

// Storage keys. Journals live under keys that begin with kJournalPrefix, and refreshIdentityFrom
// relies on that prefix to find journals kept for other servers.
const QString kEndpointKey = QStringLiteral("norvik.endpoint");
const QString kDeviceKey = QStringLiteral("norvik.device");
const QString kSessionKey = QStringLiteral("norvik.session");
const QString kJournalPrefix = QStringLiteral("norvik.pending.");
const QString kExpiredText = QStringLiteral("Oturumunuz sona erdi. Lütfen yeniden giriş yapın.");
const QString kStoredSessionUnreadableText =
    QStringLiteral("Kayıtlı oturum okunamadı. Lütfen yeniden giriş yapın.");

// Strips every trailing slash, so "a/" and "a//" both become "a" and compare equal.
QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(u'/')) {
        url.chop(1);
    }
    return url;
}

// The sign-in steps are no writes a user could repeat by mistake: an unreadable answer to them is
// simply a bad answer.
QCoro::Task<Json> signInAnswer(QCoro::Task<Json> request) {
    // Only AnswerUnreadableError is translated. Every other error, including ApiError, passes
    // through unchanged.
    try {
        co_return co_await std::move(request);
    } catch (const AnswerUnreadableError&) {
        throw FormatError(kBadAnswerText);
    }
}

}  // namespace

// The media store and the journal share store(). The journal receives the journal chain plus
// callbacks for its current key and lock-file path, so its key follows whoever is signed in.
SessionController::SessionController(AppServices* services, QObject* parent)
    : QObject(parent), m_services(services), m_api(new ApiClient(*services, this)) {
    m_mediaStore =
        std::make_unique<PendingMediaStore>(store(), [services] { return services->appSupportDir(); });
    m_journal = std::make_unique<OperationJournal>(
        store(), *m_mediaStore, m_journalChain, [this] { return journalStorageKey(); },
        [services] { return QDir(services->appSupportDir()).filePath(OperationJournal::lockFileName); });
    // Each change to the journal's current entries replaces the shown list and notifies listeners.
    m_journal->onCurrentEntries = [this](Json entries) {
        m_pendingOperations = std::move(entries);
        notifyIfAlive();
    };
    // While m_loading is true, a 401 clears the session without the expired message; after restore
    // it marks the session as expired.
    m_api->onUnauthorized = [this]() -> QCoro::Task<void> {
        return clearSession(!m_loading);
    };
    m_api->onJournalAdd = [this](QString path, Json payload, QString method) -> QCoro::Task<void> {
        return journalAdd(std::move(path), std::move(payload), std::move(method));
    };
    m_api->onJournalRemove = [this](QString operationId) -> QCoro::Task<void> {
        return journalRemove(std::move(operationId));
    };
}

QCoro::Task<void> SessionController::journalAdd(QString path, Json payload, QString method) {
    // take removes the label as it is used, so a label is attached to at most one journal record.
    // A payload without an operationId looks up the empty key.
    const QString label = m_writeLabels.take(textOrNone(payload, "operationId").value_or(QString()));
    // Never a new identifier while an older write to the same target is unresolved.
    return m_journal->add(std::move(path), std::move(payload), std::move(method),
                          OperationJournal::SameKind::Refused, label);
}

void SessionController::labelWrite(const QString& operationId, const QString& label) {
    // Empty labels are not stored, so a later take returns an empty label for that write.
    if (!label.isEmpty()) {
        m_writeLabels.insert(operationId, label);
    }
}

QCoro::Task<void> SessionController::journalRemove(QString operationId) {
    return m_journal->remove(std::move(operationId));
}

// Reads the marker that refreshIdentityFrom leaves: an entry list holding a single string under
// the current key.
std::optional<QString> SessionController::unreadableJournal() const {
    // Returns nothing while signed out, because the storage key depends on the user.
    if (!m_user) {
        return std::nullopt;
    }
    // Listed among the other journals under the current key, as its one raw text.
    const QString key = journalStorageKey();
    for (const Json& journal : m_otherJournals) {
        const Json& entries = memberOf(journal, "entries");
        if (textOrNone(journal, "storageKey") == key && entries.size() == 1 && entries[0].is_string()) {
            return fromStd(entries[0].get<std::string>());
        }
    }
    return std::nullopt;
}

QCoro::Task<void> SessionController::discardUnreadableJournal(QString text) {
    QPointer<SessionController> self(this);
    const QString key = journalStorageKey();
    QCoro::Task<void> discarding = m_journal->discardUnreadable(key, text);
    co_await std::move(discarding);
    // The key was captured before the await. If the user or server changed meanwhile, the lists
    // are left alone.
    if (!self || !m_user || journalStorageKey() != key) {
        co_return;
    }
    // Removes the raw entry from the other journals and empties the current list, which had
    // nothing readable in it.
    Json others = Json::array();
    for (const Json& journal : m_otherJournals) {
        if (textOrNone(journal, "storageKey") != key) {
            others.push_back(journal);
        }
    }
    m_otherJournals = std::move(others);
    m_pendingOperations = Json::array();
    notifyIfAlive();
}

SessionController::~SessionController() {
    release();
}

QVariantMap SessionController::userVariant() const {
    return m_user ? toVariant(*m_user).toMap() : QVariantMap();
}
QString SessionController::username() const {
    return m_user ? textOrNone(*m_user, "username").value_or(QString()) : QString();
}
QString SessionController::role() const {
    return m_user ? textOrNone(*m_user, "role").value_or(QString()) : QString();
}

// Sorted to give a stable order, because the set has none.
QStringList SessionController::permissionList() const {
    QStringList list(m_permissions.begin(), m_permissions.end());
    list.sort();
    return list;
}

QVariantList SessionController::pendingOperationsVariant() const {
    return toVariant(m_pendingOperations).toList();
}
QVariantList SessionController::otherJournalsVariant() const {
    return toVariant(m_otherJournals).toList();
}

// Grants a permission only if it is in the server's list and the role also allows it. OWNER gets
// any listed permission, SUPERADMIN and ADMIN only the listed read permissions, PERSONEL only
// catalog.read and stock.read, and any other role nothing. For example, an ADMIN whose list holds
// sale.create still gets false for it.
bool SessionController::hasPermission(const QString& permission) const {
    if (!m_permissions.contains(permission) || !m_user) {
        return false;
    }
    const QString r = role();
    if (r == QLatin1String("OWNER")) {
        return true;
    }
    if (r == QLatin1String("SUPERADMIN") || r == QLatin1String("ADMIN")) {
        static const QSet<QString> readOnly = {"catalog.read", "stock.read",          "stock.history.read",
                                               "sale.read",    "currentAccount.read", "report.read"};
        return readOnly.contains(permission);
    }
    if (r == QLatin1String("PERSONEL")) {
        return permission == QLatin1String("catalog.read") || permission == QLatin1String("stock.read");
    }
    return false;
}

QString SessionController::journalStorageKeyFor(const QString& baseUrl, const Json& user) {
    // A user that is not an object, or that has no id, is keyed on a null id.
    const auto id = user.is_object() ? user.find("id") : user.end();
    return OperationJournal::storageKey(baseUrl, id != user.end() ? *id : Json(nullptr));
}

QString SessionController::journalStorageKey() const {
    // While signed out, the empty object gives the null-id key for the current base URL.
    return journalStorageKeyFor(m_api->baseUrl(), m_user.value_or(Json::object()));
}

QString SessionController::deviceApprovalMessage(const Json& deviceAnswer) {
    const QString code = valueText(deviceAnswer, "id");
    // The first eight characters of id are appended only when id has at least eight: a
    // 36-character id shows its first 8, and a 5-character id shows no suffix.
    const QString suffix = code.size() >= 8 ? QStringLiteral(" Onay kodu: ") + code.left(8) : QString();
    if (textOrNone(deviceAnswer, "status") == QStringLiteral("REVOKED")) {
        return QStringLiteral("Bu cihazın erişimi kapatılmış. Pelvoran ile iletişime geçin.") + suffix;
    }
    return QStringLiteral("Bu cihaz onay bekliyor. Pelvoran onayladıktan sonra tekrar giriş yapın.") + suffix;
}

QCoro::Task<Json> SessionController::describeDevice() {
    // Without a device-facts source, a description with both parts null is still produced, so
    // registration always has a body.
    auto source = m_services->deviceFacts();
    if (!source) {
        co_return deviceDescription(nullptr, nullptr);
    }
    auto describing = pelvoran::describeDevice(std::move(source), clock());
    co_return co_await std::move(describing);
}

QCoro::Task<void> SessionController::writeStoredSession(std::optional<QString> token) {
    // A token is written as a JSON object holding it. nullopt removes the key, so no empty session
    // is left in storage.
    if (token) {
        Json stored = Json::object();
        stored["token"] = toStd(*token);
        QCoro::Task<void> writing = store().write(kSessionKey, compactJson(stored));
        co_await std::move(writing);
    } else {
        QCoro::Task<void> removing = store().remove(kSessionKey);
        co_await std::move(removing);
    }
}

QCoro::Task<void> SessionController::saveSession(std::optional<QString> token) {
    // Queued through m_sessionWriteChain, so concurrent saves and clears go through a single
    // chain. The token is captured by value.
    return m_sessionWriteChain.run<void>([this, token] { return writeStoredSession(token); });
}

void SessionController::beginRestore() {
    // Once: the entry point begins it as soon as the first frame is shown, the gate when it appears.
    if (m_restoreBegun) {
        return;
    }
    m_restoreBegun = true;
    // Not awaited: the gate learns the outcome from changed().
    auto detached = restoreSession();
}

QCoro::Task<void> SessionController::restoreSession() {
    // Every error is caught and turned into m_error, except a 401, which clears the session
    // quietly. m_loading becomes false on every path where the controller survives.
    QPointer<SessionController> self(this);
    std::exception_ptr failure;
    try {
        // One search for the endpoint, the device key, the session and the journals: the storage
        // check's, when it has just made it.
        std::optional<QMap<QString, QString>> reading = m_services->takeStorageReading();
        if (!reading) {
            QCoro::Task<QMap<QString, QString>> searching = store().readAll();
            reading = co_await std::move(searching);
            if (!self) {
                co_return;
            }
        }
        const QMap<QString, QString> stored = std::move(*reading);
        auto valueOf = [&stored](const QString& key) {
            auto it = stored.find(key);
            return it == stored.end() ? std::nullopt : std::optional<QString>(*it);
        };
        std::optional<QString> storedSession = valueOf(kSessionKey);
        const auto endpoint = valueOf(kEndpointKey);
        // The endpoints are compared without trailing slashes. If no endpoint is stored, the
        // stored session is kept.
        if (endpoint && withoutTrailingSlashes(*endpoint) != withoutTrailingSlashes(m_api->baseUrl())) {
            // The stored session belongs to another server; the stored endpoint is never used.
            auto saving = saveSession(std::nullopt);
            co_await std::move(saving);
            if (!self) {
                co_return;
            }
            storedSession.reset();
        }
        // The device key is created and stored on first run, so the same key is reused at every
        // sign-in.
        m_deviceKey = valueOf(kDeviceKey);
        if (!m_deviceKey) {
            m_deviceKey = ApiClient::newOperationId();
            QCoro::Task<void> writing = store().write(kDeviceKey, *m_deviceKey);
            co_await std::move(writing);
            if (!self) {
                co_return;
            }
        }
        if (storedSession) {
            // A stored session that is not a JSON object, or a token unusable as a header, makes
            // restore fail with the unreadable-session text instead of sending it.
            const auto decoded = parseJson(storedSession->toUtf8());
            if (!decoded || !decoded->is_object()) {
                throw FormatError(kStoredSessionUnreadableText);
            }
            const std::optional<QString> token = textOrNone(*decoded, "token");
            if (token && !ApiClient::isHeaderSafeToken(*token)) {
                throw FormatError(kStoredSessionUnreadableText);
            }
            m_api->setToken(token);
            // A stored object without a token leaves the client without one and skips the identity
            // refresh, so the user stays signed out without any error.
            if (m_api->token()) {
                // Nothing has written a journal since the search: its lists stand.
                QCoro::Task<void> refreshing = refreshIdentityFrom(stored);
                co_await std::move(refreshing);
                if (!self) {
                    co_return;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is rethrown outside the first try so the handlers can sort it by type. The
    // clear runs after them because co_await is not allowed inside a catch handler.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError& e) {
            // A 401 resets failure to null, which selects the silent clear below. Any other
            // ApiError keeps its message.
            if (e.statusCode() == 401) {
                failure = nullptr;
            } else {
                m_error = e.message();
            }
        } catch (const std::exception& e) {
            m_error = pelvoran::errorText(e);
        } catch (...) {
            m_error = kUnexpectedErrorText;
        }
        if (!failure) {
            // A 401 at start ends the session silently.
            try {
                auto clearing = clearSession(false);
                co_await std::move(clearing);
            } catch (...) {
            }
            if (!self) {
                co_return;
            }
        }
    }
    // Set only here, once the outcome is known. A 401 arriving before this point therefore does
    // not show the expired text.
    m_loading = false;
    notifyIfAlive();
}

QCoro::Task<void> SessionController::login(QString endpoint, QString userName, QString password,
                                           QString businessCode) {
    QPointer<SessionController> self(this);
    // The endpoint is validated first, and the old token is dropped, so no request made by this
    // sign-in carries the previous token.
    const QString origin = ApiClient::validateServerUrl(endpoint);
    m_api->setToken(std::nullopt);
    m_api->setBaseUrl(origin);
    if (!m_deviceKey) {
        m_deviceKey = ApiClient::newOperationId();
    }
    const QString deviceKey = *m_deviceKey;
    // The device key is stored before registration, so storage already holds the key the server is
    // about to see, even if sign-in fails later.
    QCoro::Task<void> keeping = store().write(kDeviceKey, deviceKey);
    co_await std::move(keeping);
    if (!self) {
        co_return;
    }

    auto describing = describeDevice();
    Json registration = co_await std::move(describing);
    if (!self) {
        co_return;
    }
    registration["deviceKey"] = toStd(deviceKey);
    registration["platform"] = "windows";
    // An empty business code is left out of both bodies instead of being sent empty.
    if (!businessCode.isEmpty()) {
        registration["companyCode"] = toStd(businessCode);
    }
    auto registering =
        signInAnswer(m_api->apiRequest(QStringLiteral("POST"), "devices/register", registration));
    const Json device = co_await std::move(registering);
    if (!self) {
        co_return;
    }
    // Any status other than ACTIVE stops sign-in with the approval message. Credentials are never
    // sent for a device that is not active.
    if (textOrNone(device, "status") != QStringLiteral("ACTIVE")) {
        throw ApiError(deviceApprovalMessage(device));
    }

    Json credentials = Json::object();
    // Only the user name is trimmed; the password is sent exactly as typed.
    credentials["username"] = toStd(userName.trimmed());
    credentials["password"] = toStd(password);
    credentials["deviceKey"] = toStd(deviceKey);
    if (!businessCode.isEmpty()) {
        credentials["companyCode"] = toStd(businessCode);
    }
    auto signingIn = signInAnswer(m_api->apiRequest(QStringLiteral("POST"), "auth/login", credentials));
    const Json answer = co_await std::move(signingIn);
    if (!self) {
        co_return;
    }
    const auto token = textOrNone(answer, "accessToken");
    // A missing token, or one unusable as a header, counts as a bad answer, and the client's token
    // is left unset.
    if (!token || !ApiClient::isHeaderSafeToken(*token)) {
        throw FormatError(kBadAnswerText);
    }
    // The token is set before the stores so that refreshIdentity's requests carry it.
    m_api->setToken(token);

    // From here on a failure undoes the sign-in completely.
    std::exception_ptr failure;
    try {
        // The steps run in order: endpoint, then token, then identity. Any failure is caught, the
        // session is cleared, and the original error is rethrown after the catch.
        QCoro::Task<void> writing = store().write(kEndpointKey, m_api->baseUrl());
        co_await std::move(writing);
        if (!self) {
            co_return;
        }
        auto saving = saveSession(token);
        co_await std::move(saving);
        if (!self) {
            co_return;
        }
        auto refreshing = refreshIdentity();
        co_await std::move(refreshing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        try {
            auto clearing = clearSession(false);
            co_await std::move(clearing);
        } catch (...) {
            // The sign-in's own failure is the one to show.
        }
        std::rethrow_exception(failure);
    }
    // Success clears any earlier error, such as the expired text.
    m_error.reset();
    notifyIfAlive();
}

// Runs as a step of the journal chain. It uses the restore's storage snapshot when one is given
// and otherwise reads everything. If adopt throws StateError, the stored text is marked unreadable
// and media resolution is skipped.
QCoro::Task<SessionController::JournalRead> SessionController::readJournals(
    QString key, std::optional<QMap<QString, QString>> stored) {
    JournalRead read;
    if (!stored) {
        QCoro::Task<QMap<QString, QString>> searching = store().readAll();
        stored = co_await std::move(searching);
    }
    read.stored = std::move(*stored);
    // Looked at raw first: a value that is not a JSON list is kept aside instead of failing the refresh.
    const auto it = read.stored.find(key);
    const std::optional<QString> text = it == read.stored.end() ? std::nullopt : std::optional<QString>(*it);
    try {
        read.entries = m_journal->adopt(key, text);
    } catch (const StateError&) {
        read.unreadable = *text;
        co_return read;
    }
    // Media payloads are resolved here, so entries shown to the user already have their
    // attachments read back.
    QCoro::Task<Json> resolving = m_journal->resolveMediaPayloads(key, read.entries);
    read.entries = co_await std::move(resolving);
    co_return read;
}

QCoro::Task<void> SessionController::refreshIdentity() {
    return refreshIdentityFrom(std::nullopt);
}

QCoro::Task<void> SessionController::refreshIdentityFrom(std::optional<QMap<QString, QString>> stored) {
    QPointer<SessionController> self(this);
    // The starting token detects a sign-out or a new sign-in during the awaits. Results read under
    // a token that is no longer current are dropped.
    const auto startToken = m_api->token();
    // auth/me and access are awaited one after the other. A failure in either throws before any
    // state changes.
    auto meTask = m_api->getJson("auth/me");
    const Json me = co_await std::move(meTask);
    auto accessTask = m_api->getJson("access");
    const Json access = co_await std::move(accessTask);
    if (!self || m_api->token() != startToken) {
        co_return;
    }
    // Nothing is shown until every part has been read, so a failure never leaves a user without
    // permissions or journal lists.
    const QString key = journalStorageKeyFor(m_api->baseUrl(), me);
    // One search for the current journal and the others, as a step of the journal's chain: the
    // journal's writes queued before it finish first, and none runs between the search and the
    // journal taking its list.
    std::function<QCoro::Task<JournalRead>()> step = [this, key, stored] {
        return readJournals(key, stored);
    };
    QCoro::Task<JournalRead> reading = m_journalChain.run<JournalRead>(std::move(step));
    const JournalRead journal = co_await std::move(reading);
    if (!self || m_api->token() != startToken) {
        co_return;
    }
    const QMap<QString, QString>& storedValues = journal.stored;

    Json others = Json::array();
    if (journal.unreadable) {
        // An unreadable journal must not block the sign-in; it stays exportable as it was stored.
        others.push_back(
            Json{{"storageKey", toStd(key)}, {"entries", Json::array({toStd(*journal.unreadable)})}});
    }
    if (textOrNone(me, "role") == QStringLiteral("OWNER")) {
        // The same user id under another server: the key ends where the current key's server ends.
        const QString suffix = key.mid(kJournalPrefix.size() + m_api->baseUrl().size());
        for (auto it = storedValues.begin(); it != storedValues.end(); ++it) {
            if (!it.key().startsWith(kJournalPrefix) || !it.key().endsWith(suffix) || it.key() == key) {
                continue;
            }
            // A stored value that is not JSON is kept as a one-string list, like an unreadable
            // journal. Empty lists and JSON that is not an array are not listed.
            Json entries = parseJson(it.value().toUtf8()).value_or(Json::array({toStd(it.value())}));
            if (entries.is_array() && !entries.empty()) {
                others.push_back(Json{{"storageKey", toStd(it.key())}, {"entries", std::move(entries)}});
            }
        }
    }

    QSet<QString> permissions;
    // Non-string items in permissions are ignored, and a missing list grants nothing.
    if (auto it = access.find("permissions"); it != access.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (p.is_string()) {
                permissions.insert(fromStd(p.get<std::string>()));
            }
        }
    }
    const auto authority = access.find("priceAuthority");
    // Every field is assigned together after the last await, so observers never see a partial
    // identity.
    m_user = me;
    m_permissions = std::move(permissions);
    // Price authority defaults to true; only an explicit boolean false turns it off. A missing
    // member, or a string such as "false", leaves it true.
    m_priceAuthority = !(authority != access.end() && authority->is_boolean() && !authority->get<bool>());
    m_pendingOperations = journal.entries;
    m_otherJournals = std::move(others);
    notifyIfAlive();
}

// Any ApiError other than 401 keeps the session and throws. A 401 means the server already
// considers the session ended. Exceptions of any other type propagate as thrown.
QCoro::Task<void> SessionController::logout() {
    QPointer<SessionController> self(this);
    bool confirmed = true;
    try {
        auto loggingOut = m_api->apiRequest(QStringLiteral("POST"), "auth/logout");
        co_await std::move(loggingOut);
    } catch (const ApiError& e) {
        if (e.statusCode() != 401) {
            confirmed = false;
        }
    } catch (const AnswerUnreadableError&) {
        // Answered 2xx: the server has ended the session, whatever its body says.
    }
    if (!confirmed) {
        throw ApiError(
            QStringLiteral("Çıkış sunucuda doğrulanamadı. Bağlantı gelince yeniden deneyin; "
                           "oturum bilgileriniz korunuyor."));
    }
    // The session is cleared locally only after the server has confirmed the logout.
    if (self) {
        auto clearing = clearSession(false);
        co_await std::move(clearing);
    }
}

QCoro::Task<void> SessionController::clearSession(bool expired) {
    QPointer<SessionController> self(this);
    // State is cleared synchronously before the await, so the UI stops using the old user at once.
    // expired selects the expired message; otherwise the error is cleared.
    m_api->setToken(std::nullopt);
    m_api->clearThumbnailCache();
    m_user.reset();
    m_permissions.clear();
    m_pendingOperations = Json::array();
    m_otherJournals = Json::array();
    m_error = expired ? std::optional<QString>(kExpiredText) : std::nullopt;
    std::exception_ptr failure;
    try {
        // A failure to remove the stored token is rethrown only after notifying, so listeners
        // still see the signed-out state.
        auto saving = saveSession(std::nullopt);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    notifyIfAlive();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// After release, no signal is emitted, even from coroutines that are still running.
void SessionController::notifyIfAlive() {
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

// Runs only once. It drops the client's 401 callback and every changed() connection, so a late
// coroutine cannot reach listeners.
void SessionController::release() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    if (m_api) {
        m_api->onUnauthorized = nullptr;
    }
    disconnect(this, &SessionController::changed, nullptr, nullptr);
}

}  // namespace pelvoran
