/*
 * Implements the signed-in state. At start restoreSession reads the stored server, device key and
 * token, then refreshIdentity loads the user and permissions from the server. login registers the
 * device, signs in, stores the endpoint and token and loads identity; logout and clearSession wipe
 * the state held in memory and the stored token. The server client's unauthorized hook leads into
 * clearSession until release detaches it, and changes are announced through notifyIfAlive, which
 * stays silent once released.
 */
#include "core/sessioncontroller.h"

#include <QHostInfo>

namespace pelvoran {

SessionController::SessionController(AppServices* services, QObject* parent)
    : QObject(parent), m_services(services), m_api(new ApiClient(*services, this)) {
    // While start-up loading runs, a 401 clears the session without the expiry message; after it,
    // the message is shown.
    m_api->onUnauthorized = [this]() -> QCoro::Task<void> {
        co_await clearSession(!m_loading);
    };
}

SessionController::~SessionController() {
    // Sets disposed so no changed() is emitted and the server client's hook no longer reaches this
    // object while it is torn down.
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

// QSet has no order, so the list is sorted for a stable result: {"stock.read","catalog.read"}
// gives ["catalog.read","stock.read"].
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

// A permission counts only when the server granted it and a user is signed in; the role then
// narrows it: OWNER keeps every granted one, SUPERADMIN and ADMIN only the read permissions below,
// PERSONEL only catalog.read and stock.read, any other role none. An ADMIN granted "sale.create"
// gets false.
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

// Stored as the object {"token": ...} under norvik.session, the shape restoreSession reads back.
QCoro::Task<void> SessionController::saveSession(std::optional<QString> token) {
    if (token) {
        Json stored = Json::object();
        stored["token"] = toStd(*token);
        store().write(QStringLiteral("norvik.session"), compactJson(stored));
    } else {
        store().remove(QStringLiteral("norvik.session"));
    }
    co_return;
}

// Errors are kept in m_error instead of thrown, and loading ends whatever happens.
QCoro::Task<void> SessionController::restoreSession() {
    bool expired = false;
    try {
        auto endpoint = store().read(QStringLiteral("norvik.endpoint"));
        auto trimSlash = [](QString s) {
            while (s.endsWith(u'/')) {
                s.chop(1);
            }
            return s;
        };
        if (endpoint && trimSlash(*endpoint) != trimSlash(m_api->baseUrl())) {
            co_await saveSession(std::nullopt);
        }
        // The device key is made once and kept across sessions; login reuses it.
        m_deviceKey = store().read(QStringLiteral("norvik.device"));
        if (!m_deviceKey) {
            m_deviceKey = ApiClient::newOperationId();
            store().write(QStringLiteral("norvik.device"), *m_deviceKey);
        }
        if (auto stored = store().read(QStringLiteral("norvik.session"))) {
            auto parsed = parseJson(stored->toUtf8());
            // A stored value that is not a JSON object fails the restore with a message instead of
            // signing in.
            if (!parsed || !parsed->is_object()) {
                throw FormatError(QStringLiteral("Kayıtlı oturum okunamadı."));
            }
            m_api->setToken(textOrNone(*parsed, "token"));
            // Without a token field the app simply stays signed out, with no error.
            if (m_api->token()) {
                co_await refreshIdentity();
            }
        }
    } catch (const ApiError& e) {
        // A 401 means the stored token was rejected; the clearing waits until after the handler
        // because co_await is not allowed inside a catch block.
        if (e.statusCode() == 401) {
            expired = true;
        } else {
            m_error = e.message();
        }
    } catch (const std::exception& e) {
        m_error = pelvoran::errorText(e);
    }
    if (expired) {
        try {
            // A failed clear is ignored so that loading still ends.
            co_await clearSession(false);
        } catch (const std::exception&) {
        }
    }
    m_loading = false;
    notifyIfAlive();
}

QCoro::Task<void> SessionController::login(QString endpoint, QString userName, QString password,
                                           QString businessCode) {
    const QString origin = ApiClient::validateServerUrl(endpoint);
    // The earlier token is dropped before the new server is set.
    m_api->setToken(std::nullopt);
    m_api->setBaseUrl(origin);
    if (!m_deviceKey) {
        m_deviceKey = ApiClient::newOperationId();
    }
    store().write(QStringLiteral("norvik.device"), *m_deviceKey);
    Json registration = Json::object();
    const QString host = QHostInfo::localHostName().trimmed().left(120);
    if (!host.isEmpty()) {
        registration["hostname"] = toStd(host);
    }
    // Host names shorter than 2 characters give way to a fixed name; the host is cut to 120
    // characters, the name to 100.
    registration["name"] = toStd(host.size() >= 2 ? host.left(100) : QStringLiteral("windows cihazı"));
    registration["deviceKey"] = toStd(*m_deviceKey);
    registration["platform"] = "windows";
    if (!businessCode.isEmpty()) {
        registration["companyCode"] = toStd(businessCode);
    }
    Json device =
        co_await m_api->apiRequest(QStringLiteral("POST"), QStringLiteral("devices/register"), registration);
    // Any status other than ACTIVE, missing included, stops the sign-in before the credentials are
    // sent.
    if (textOrNone(device, "status") != QStringLiteral("ACTIVE")) {
        throw ApiError(
            QStringLiteral("Bu cihaz onay bekliyor. Pelvoran onayladıktan sonra tekrar giriş yapın."));
    }
    Json credentials = Json::object();
    credentials["username"] = toStd(userName.trimmed());
    credentials["password"] = toStd(password);
    credentials["deviceKey"] = toStd(*m_deviceKey);
    if (!businessCode.isEmpty()) {
        credentials["companyCode"] = toStd(businessCode);
    }
    Json answer =
        co_await m_api->apiRequest(QStringLiteral("POST"), QStringLiteral("auth/login"), credentials);
    auto token = textOrNone(answer, "accessToken");
    if (!token) {
        throw FormatError(QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
    }
    m_api->setToken(token);
    // A failure after the token is set is captured, the session cleared, then rethrown, so no half
    // signed-in state remains; co_await cannot run inside the catch block.
    std::exception_ptr failure;
    try {
        store().write(QStringLiteral("norvik.endpoint"), m_api->baseUrl());
        co_await saveSession(token);
        co_await refreshIdentity();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await clearSession(false);
        std::rethrow_exception(failure);
    }
    m_error.reset();
    notifyIfAlive();
}

QCoro::Task<void> SessionController::refreshIdentity() {
    // If the token changed during the two requests (logout or another login), the answers belong
    // to another session and are dropped.
    const auto startToken = m_api->token();
    Json me = co_await m_api->getJson(QStringLiteral("auth/me"));
    Json access = co_await m_api->getJson(QStringLiteral("access"));
    if (m_api->token() != startToken) {
        co_return;
    }
    m_user = me;
    m_permissions.clear();
    if (auto it = access.find("permissions"); it != access.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (p.is_string()) {
                m_permissions.insert(fromStd(p.get<std::string>()));
            }
        }
    }
    auto authority = access.find("priceAuthority");
    // Price authority stays true unless the server sends an explicit false; a missing or
    // non-boolean value gives true.
    m_priceAuthority = !(authority != access.end() && authority->is_boolean() && !authority->get<bool>());
    notifyIfAlive();
}

QCoro::Task<void> SessionController::logout() {
    try {
        co_await m_api->apiRequest(QStringLiteral("POST"), QStringLiteral("auth/logout"));
    } catch (const ApiError& e) {
        // Only a 401 counts as already signed out; any other failure keeps the local session and
        // throws so the user can retry.
        if (e.statusCode() != 401) {
            throw ApiError(
                QStringLiteral("Çıkış sunucuda doğrulanamadı. Bağlantı gelince yeniden deneyin; "
                               "oturum bilgileriniz korunuyor."));
        }
    }
    co_await clearSession(false);
}

QCoro::Task<void> SessionController::clearSession(bool expired) {
    m_api->setToken(std::nullopt);
    m_api->clearThumbnailCache();
    m_user.reset();
    m_permissions.clear();
    m_pendingOperations = Json::array();
    m_otherJournals = Json::array();
    m_error =
        expired ? std::optional<QString>(QStringLiteral("Oturumunuz sona erdi. Lütfen yeniden giriş yapın."))
                : std::nullopt;
    try {
        co_await saveSession(std::nullopt);
    } catch (...) {
        notifyIfAlive();
        throw;
    }
    notifyIfAlive();
}

void SessionController::notifyIfAlive() {
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void SessionController::release() {
    m_disposed = true;
    if (m_api) {
        m_api->onUnauthorized = nullptr;
    }
}

}  // namespace pelvoran
