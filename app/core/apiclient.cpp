/*
 * Sends JSON requests to one HTTPS server origin and turns each reply into a Json value or an
 * ApiError or FormatError exception. apiRequest validates the base URL and notes the bearer token
 * it starts with. A write that carries an operationId may be journaled through onJournalAdd. It
 * then awaits send and judges the status: success or 400/409/422 removes the journal entry, and
 * 401 calls onUnauthorized. send builds the URL under "/api/" with the token, CA list and timeout.
 * getJson and getList check the decoded shape, while downloadBytes returns raw bytes. If m_token
 * changes while a request is in flight, both paths discard the answer with a session-changed
 * error.
 */
#include "core/apiclient.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/rand.h>
#include <QCoro/QCoroNetworkReply>

namespace pelvoran {
namespace {

// The message for any server URL that validateServerUrl rejects.
const QString kConfigText =
    QStringLiteral("Merkez bağlantısı geçersiz veya yapılandırılmamış. Uygulama yöneticisine başvurun.");
// Thrown when m_token differs between the start of a request and its reply.
const QString kSessionChanged = QStringLiteral("Oturum değişti. İşlemi yeniden açın.");
// Thrown when a reply has neither an HTTP status nor a server message.
const QString kUnreachable =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");

// Cookies are never kept: the session is the bearer token alone.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

// Strings go out unquoted, booleans as true or false, and anything else as its JSON dump, e.g. 5
// gives "5" and null gives "null".
QString queryText(const Json& value) {
    if (value.is_string()) {
        return fromStd(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return fromStd(value.dump());
}

}  // namespace

// What send collects from one reply; json is true when the Content-Type header contains "json".
struct ApiClient::RawReply {
    std::optional<int> status;  // none: no answer
    QByteArray body;
    bool json = false;
};

// The manager is parented to this client and the cookie jar to the manager, so both are destroyed
// with it.
ApiClient::ApiClient(const AppServices& services, QObject* parent)
    : QObject(parent),
      m_options(services.networkOptions()),
      m_http(new QNetworkAccessManager(this)),
      m_baseUrl(services.defaultServerUrl()) {
    m_http->setCookieJar(new NoCookies(m_http));
    // A 3xx reply is not followed and reaches apiRequest as a non-success status.
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QString ApiClient::validateServerUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !(url.path().isEmpty() || url.path() == QLatin1String("/")) ||
        url.scheme() != QLatin1String("https")) {
        throw ApiError(kConfigText);
    }
    const int port = url.port(443);
    if (port < 1 || port > 65535) {
        throw ApiError(kConfigText);
    }
    QString origin = QStringLiteral("https://") + url.host(QUrl::FullyEncoded);
    if (port != 443) {
        origin += QLatin1Char(':') + QString::number(port);
    }
    return origin;
}

// Builds a random version-4 UUID text from 16 OpenSSL bytes; a failing generator throws StateError
// instead of returning an id.
QString ApiClient::newOperationId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw StateError(QStringLiteral("Güvenli rastgele sayı üretilemedi."));
    }
    // Sets the version nibble to 4 and the two variant bits to 10.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20, 12);
}

// Percent-encodes an id so a "/" or "?" in it stays inside one path segment.
QString ApiClient::pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The reply is read and scheduled for deletion here, so callers see only RawReply; a failure that
// yields no HTTP status leaves status empty.
QCoro::Task<ApiClient::RawReply> ApiClient::send(QString method, QString origin, QString path,
                                                 std::optional<Json> data, Json query,
                                                 std::optional<QString> token, int receiveTimeoutMs) {
    QUrl url(origin + QStringLiteral("/api/") + path, QUrl::StrictMode);
    // Keys and values are both percent-encoded, e.g. {"q":"a b"} gives the query q=a%20b.
    if (query.is_object() && !query.empty()) {
        QStringList parts;
        for (auto it = query.begin(); it != query.end(); ++it) {
            parts << QString::fromLatin1(QUrl::toPercentEncoding(fromStd(it.key()))) + u'=' +
                         QString::fromLatin1(QUrl::toPercentEncoding(queryText(it.value())));
        }
        url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // An empty list leaves the default roots in force; a non-empty one replaces them for this
    // request only.
    if (!m_options.caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(m_options.caCertificates);
        request.setSslConfiguration(ssl);
    }
    // Never shorter than the connect timeout: receive 2000 with connect 5000 gives 5000.
    request.setTransferTimeout(std::max(receiveTimeoutMs, m_options.connectTimeoutMs));
    if (token) {
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    QByteArray body;
    if (data) {
        body = QByteArray::fromStdString(data->dump());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    QNetworkReply* reply = m_http->sendCustomRequest(request, method.toLatin1(), body);
    co_await reply;
    RawReply raw;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        raw.status = status.toInt();
    }
    raw.body = reply->readAll();
    // A substring test, so "application/json; charset=utf-8" counts as JSON.
    raw.json = reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("json"));
    reply->deleteLater();
    co_return raw;
}

QCoro::Task<Json> ApiClient::apiRequest(QString method, QString path, std::optional<Json> data, Json query) {
    // Checked on every call, so a bad base URL throws before anything is journaled or sent.
    const QString origin = validateServerUrl(m_baseUrl);
    const std::optional<QString> startToken = m_token;
    std::optional<QString> operationId;
    if (data && data->is_object()) {
        operationId = textOrNone(*data, "operationId");
    }
    // Only writes that carry an operationId under a signed-in session are journaled, and this
    // happens before sending.
    if (operationId && startToken && onJournalAdd) {
        co_await onJournalAdd(path, *data, method);
    }
    // Paths under "catalog/" get the longer catalogReceiveTimeoutMs.
    const int receive = path.startsWith(QLatin1String("catalog/")) ? m_options.catalogReceiveTimeoutMs
                                                                   : m_options.receiveTimeoutMs;
    RawReply raw = co_await send(method, origin, path, data, query, startToken, receive);
    Json decoded;
    if (raw.json) {
        // An unparseable JSON body becomes a JSON string of its text, and so does a non-JSON body.
        decoded = parseJson(raw.body).value_or(Json(fromStd(raw.body.toStdString()).toStdString()));
    } else {
        decoded = raw.body.toStdString();
    }
    const bool ok = raw.status && *raw.status >= 200 && *raw.status <= 299;
    if (ok) {
        // If the session changed, even a success is discarded and its journal entry is kept.
        if (m_token != startToken) {
            throw ApiError(kSessionChanged);
        }
        if (operationId && onJournalRemove) {
            co_await onJournalRemove(*operationId);
        }
        co_return decoded;
    }
    if (m_token != startToken) {
        throw ApiError(kSessionChanged);
    }
    const int status = raw.status.value_or(0);
    // Only these three statuses drop the journal entry; any other failure, including no answer,
    // leaves it in the journal.
    if (operationId && (status == 400 || status == 409 || status == 422) && onJournalRemove) {
        co_await onJournalRemove(*operationId);
    }
    if (status == 401 && startToken && m_token == startToken && onUnauthorized) {
        co_await onUnauthorized();
    }
    // A server "message" wins over the fixed texts below, whatever the status.
    if (auto message = textOrNone(decoded, "message")) {
        throw ApiError(*message, raw.status);
    }
    if (status == 429) {
        throw ApiError(QStringLiteral("Çok fazla deneme. Lütfen daha sonra tekrar deneyin."), 429);
    }
    if (status == 403) {
        throw ApiError(QStringLiteral("Bu işlem için yetkiniz yok."), 403);
    }
    if (!raw.status) {
        throw ApiError(kUnreachable);
    }
    throw ApiError(QStringLiteral("İşlem tamamlanamadı (HTTP %1).").arg(status), status);
}

// Any body that is not an object throws FormatError, including the string made from a non-JSON
// reply.
QCoro::Task<Json> ApiClient::getJson(QString path, Json query) {
    Json body = co_await apiRequest(QStringLiteral("GET"), path, std::nullopt, std::move(query));
    if (!body.is_object()) {
        throw FormatError(QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
    }
    co_return body;
}

// Every item must be an object; an empty array passes.
QCoro::Task<Json> ApiClient::getList(QString path, Json query) {
    Json body = co_await apiRequest(QStringLiteral("GET"), path, std::nullopt, std::move(query));
    if (!body.is_array()) {
        throw FormatError(QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
    }
    for (const auto& item : body) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
        }
    }
    co_return body;
}

// Like apiRequest but with no journal and no decoding; the session check comes before the status
// check, so a failed download can report a changed session.
QCoro::Task<QByteArray> ApiClient::downloadBytes(QString path, Json query) {
    const QString origin = validateServerUrl(m_baseUrl);
    const std::optional<QString> startToken = m_token;
    RawReply raw = co_await send(QStringLiteral("GET"), origin, path, std::nullopt, std::move(query),
                                 startToken, m_options.receiveTimeoutMs);
    if (m_token != startToken) {
        throw ApiError(QStringLiteral("Oturum değişti."));
    }
    if (raw.status && *raw.status >= 200 && *raw.status <= 299) {
        co_return raw.body;
    }
    if (raw.status == 401 && startToken && onUnauthorized) {
        co_await onUnauthorized();
    }
    // Every non-success, including no answer, ends in this one error, which carries the status if
    // there is one.
    throw ApiError(QStringLiteral("Dosya alınamadı. Bağlantıyı ve erişim yetkinizi kontrol edin."),
                   raw.status);
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path, Json query) {
    co_return co_await downloadBytes(std::move(path), std::move(query));
}

void ApiClient::clearThumbnailCache() {}

}  // namespace pelvoran
