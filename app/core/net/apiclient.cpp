#include "core/net/apiclient.h"
#include "core/forms/showntext.h"
#include "core/net/journalledwrites.h"
#include "core/net/notsent.h"
#include "core/net/onpool.h"
#include "core/net/phasetimer.h"
#include "core/net/systemrandom.h"
#include "core/shell/buildsettings.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <algorithm>

namespace pelvoran {
namespace {

// A configuration that trusts only roots; none (the system's roots) when there are none.
std::unique_ptr<QSslConfiguration> trusting(const QList<QSslCertificate>& roots) {
    if (roots.isEmpty()) {
        return nullptr;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(roots);
    return std::make_unique<QSslConfiguration>(std::move(ssl));
}

// Cookies are never kept: the session is the bearer token alone.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

QString queryText(const Json& value) {
    if (value.is_string()) {
        return fromStd(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return compactJson(value);
}

QByteArray percentEncoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

bool isSuccess(std::optional<int> status) {
    return status && *status >= 200 && *status <= 299;
}

// Errors Qt derives from the HTTP status itself; every other error means the answer did not arrive whole.
bool isStatusError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::ContentOperationNotPermittedError:
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ContentConflictError:
        case QNetworkReply::ContentGoneError:
        case QNetworkReply::UnknownContentError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::InternalServerError:
        case QNetworkReply::OperationNotImplementedError:
        case QNetworkReply::ServiceUnavailableError:
        case QNetworkReply::UnknownServerError:
            return true;
        default:
            return false;
    }
}

// Answers Qt reports as errors of its own although they arrived whole: a 307 or 308 to a request with a
// body, which it cannot send again (its resend error), and a 407 from the server (its proxy error).
bool isHiddenStatus(QNetworkReply::NetworkError error, int status) {
    return (error == QNetworkReply::ContentReSendError && (status == 307 || status == 308)) ||
           (error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
}

bool declaresJson(const QNetworkReply* reply) {
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QString mime = type.section(u';', 0, 0).trimmed().toLower();
    return mime == QLatin1String("application/json") || mime.endsWith(QLatin1String("+json"));
}

// A request body Qt can read only once. Qt 6.4 silently sends a request again when the connection closes
// after it was sent; for a write that would be a second delivery, so the body cannot be rewound and the
// retry fails instead (an answer that never came).
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_offset + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min(max, static_cast<qint64>(m_data.size()) - m_offset);
        std::copy_n(m_data.constData() + m_offset, n, out);
        m_offset += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

}  // namespace

struct ApiClient::RawReply {
    std::optional<int> status;  // none: no (whole) answer
    bool sent = false;          // the request started going out, so the server may have it
    QByteArray body;
    bool json = false;
};

ApiClient::ApiClient(const AppServices& services, QObject* parent)
    : QObject(parent),
      m_options(services.networkOptions()),
      m_http(new QNetworkAccessManager(this)),
      m_queue(std::make_shared<SendQueue>()),
      m_baseUrl(services.defaultServerUrl()) {
    m_http->setCookieJar(new NoCookies(m_http));
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_http->setTransferTimeout(0);
    m_ssl = trusting(m_options.caCertificates);
    m_parser.setMaxThreadCount(1);
    // Kept between the list's refreshes, which come every 30 seconds.
    m_parser.setExpiryTimeout(120'000);
}

ApiClient::~ApiClient() {
    m_queue->close();
}

int ApiClient::inFlight() const {
    return m_queue->inFlight;
}

int ApiClient::waiting() const {
    return m_queue->waitingCount();
}

QString ApiClient::validateServerUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !(url.path().isEmpty() || url.path() == QLatin1String("/")) ||
        url.scheme() != QLatin1String("https")) {
        throw ApiError(kServerConfigText);
    }
    const int port = url.port(443);
    if (port < 1 || port > 65535) {
        throw ApiError(kServerConfigText);
    }
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(url.host());
    if (port != 443) {
        origin.setPort(port);
    }
    return origin.toString(QUrl::FullyEncoded);
}

QString ApiClient::newOperationId() {
    unsigned char bytes[16];
    if (!systemRandomBytes(bytes, sizeof bytes)) {
        throw StateError(kNoRandomText);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20, 12);
}

QCoro::Task<ApiClient::RawReply> ApiClient::send(QString method, QString origin, QString path,
                                                 std::optional<QByteArray> data, Json query,
                                                 std::optional<QString> token, int receiveTimeoutMs,
                                                 Priority priority) {
    // Waiting here is not part of any time limit.
    std::shared_ptr<SendQueue> queue = m_queue;
    SendQueue::Acquire acquire{queue, priority};
    co_await acquire;
    const SendQueue::Slot slot{queue};
    QUrl url(origin + QStringLiteral("/api/") + path, QUrl::StrictMode);
    if (query.is_object() && !query.empty()) {
        QByteArray encoded;
        for (auto it = query.begin(); it != query.end(); ++it) {
            if (it.value().is_null()) {
                continue;
            }
            if (!encoded.isEmpty()) {
                encoded += '&';
            }
            encoded += percentEncoded(fromStd(it.key())) + '=' + percentEncoded(queryText(it.value()));
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Plain HTTP/1.1 keep-alive, whose request and connection signals the phase timer follows.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(0);
    // The build's own roots for its server, read at the first request: that loads the TLS backend,
    // which the first frame does not wait for.
    if (!m_ssl && *build::serverAuthorities) {
        m_ssl = trusting(QSslCertificate::fromData(QByteArray(build::serverAuthorities), QSsl::Pem));
    }
    if (m_ssl) {
        request.setSslConfiguration(*m_ssl);
    }
    if (token) {
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    QByteArray body;
    if (data) {
        body = std::move(*data);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    QNetworkReply* reply = nullptr;
    std::optional<qint64> uploadSize;
    if (method == QLatin1String("GET") && !data) {
        // A plain GET may be sent again by Qt on a keep-alive connection the server has just closed.
        reply = m_http->get(request);
    } else {
        uploadSize = body.size();
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* once = new OneShotBody(std::move(body));
        reply = m_http->sendCustomRequest(request, method.toLatin1(), once);
        once->setParent(reply);
    }
    auto* phases = new PhaseTimer(reply, m_options, receiveTimeoutMs, uploadSize);
    co_await reply;
    RawReply raw;
    raw.sent = phases->wentOut();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    const bool whole = error == QNetworkReply::NoError || isStatusError(error) ||
                       (status.isValid() && isHiddenStatus(error, status.toInt()));
    if (status.isValid() && whole && !phases->expired()) {
        raw.status = status.toInt();
        if (isSuccess(raw.status) && error != QNetworkReply::NoError) {
            raw.status.reset();
        }
    }
    if (raw.status) {
        raw.body = reply->readAll();
        raw.json = declaresJson(reply);
    }
    reply->deleteLater();
    co_return raw;
}

QCoro::Task<Json> ApiClient::apiRequest(QString method, ApiPath path, std::optional<Json> data, Json query) {
    path.check();
    const QString origin = validateServerUrl(m_baseUrl);
    const std::optional<QString> startToken = m_token;
    std::optional<QString> operationId;
    if (data && data->is_object()) {
        operationId = textOrNone(*data, "operationId");
    }
    if (operationId && startToken && onJournalAdd) {
        // Only a kind the profile page may send again is journalled; anything else is a fault here.
        if (!isJournalledWrite(method, path)) {
            throw NotSentError(kNotJournalledText);
        }
        // Calls are made before co_await: g++ 12 mishandles non-trivial temporaries inside it.
        QCoro::Task<void> recording = onJournalAdd(path.text(), *data, method);
        try {
            co_await std::move(recording);
        } catch (const ApiError&) {
            throw;  // a refusal of the journal's own, with its text
        } catch (const std::exception& e) {
            throw NotSentError(errorText(e));
        }
    }
    std::optional<QByteArray> body;
    if (data) {
        body = QByteArray::fromStdString(data->dump(-1, ' ', false, Json::error_handler_t::replace));
        data.reset();  // the text is what is sent; the tree need not wait for the answer
    }
    QCoro::Task<Json> exchanging = exchange(std::move(method), origin, std::move(path), std::move(body),
                                            std::move(query), startToken, operationId);
    co_return co_await std::move(exchanging);
}

QCoro::Task<Json> ApiClient::sendJsonText(QString method, ApiPath path, QByteArray body) {
    path.check();
    const QString origin = validateServerUrl(m_baseUrl);
    const std::optional<QString> startToken = m_token;
    QCoro::Task<Json> exchanging = exchange(std::move(method), origin, std::move(path), std::move(body),
                                            Json::object(), startToken, std::nullopt);
    co_return co_await std::move(exchanging);
}

QCoro::Task<Json> ApiClient::exchange(QString method, QString origin, ApiPath path,
                                      std::optional<QByteArray> body, Json query,
                                      std::optional<QString> startToken, std::optional<QString> operationId) {
    const int receive = path.segments().size() > 1 && path.segments().front() == QLatin1String("catalog")
                            ? m_options.catalogReceiveTimeoutMs
                            : m_options.receiveTimeoutMs;
    const Priority priority = method == QLatin1String("GET") ? Priority::Read : Priority::Write;
    QCoro::Task<RawReply> sending =
        send(method, origin, path.text(), std::move(body), std::move(query), startToken, receive, priority);
    const RawReply raw = co_await std::move(sending);

    // A JSON answer that does not parse is kept as text, so a failure still gets its generic text.
    std::optional<Json> decoded;
    if (raw.json && raw.body.size() >= parseAsideFrom) {
        // A long answer (a page of the daily list or the catalogue) is read on the parser's thread, so
        // the frames drawn meanwhile cost what idle ones do.
        QPointer<ApiClient> self(this);
        const QByteArray text = raw.body;
        QCoro::Task<std::optional<Json>> parsing =
            onPool<std::optional<Json>>(m_parser, [text] { return parseJson(text); });
        decoded = co_await std::move(parsing);
        if (!self) {
            throw ApiError(kSessionChangedText);
        }
    } else if (raw.json) {
        decoded = raw.body.isEmpty() ? std::optional<Json>(Json()) : parseJson(raw.body);
    }
    const bool unreadable = raw.json && !decoded;
    if (!decoded) {
        decoded = Json(toStd(QString::fromUtf8(raw.body)));
    }

    if (isSuccess(raw.status)) {
        if (m_token != startToken) {
            throw ApiError(kSessionChangedText);
        }
        if (operationId && onJournalRemove) {
            QCoro::Task<void> removing = onJournalRemove(*operationId);
            co_await std::move(removing);
        }
        // The server has applied the write, so its record is gone even if the answer is unreadable; the
        // caller learns that the write itself stands.
        if (unreadable) {
            if (method != QLatin1String("GET")) {
                throw AnswerUnreadableError(kSavedAnswerUnreadableText);
            }
            throw FormatError(kBadAnswerText);
        }
        co_return std::move(*decoded);
    }

    if (m_token != startToken) {
        throw ApiError(kSessionChangedText);
    }
    const std::optional<int> status = raw.status;
    if (operationId && (status == 400 || status == 409 || status == 422) && onJournalRemove) {
        QCoro::Task<void> removing = onJournalRemove(*operationId);
        co_await std::move(removing);
    }
    if (status == 401 && startToken && m_token == startToken && onUnauthorized) {
        auto signingOut = onUnauthorized();
        co_await std::move(signingOut);
    }
    // A journalled write that may have reached the server without a definitive answer: its outcome is
    // unknown, which is what the user is told, never that the server was not reached.
    const bool uncertain = operationId && startToken && ((!status && raw.sent) || (status && *status >= 500));
    // An empty message says nothing: the table's own text for the status stands instead.
    QString text;
    if (auto message = textOrNone(*decoded, "message"); message && !message->trimmed().isEmpty()) {
        text = shownText(*message);
    } else if (status == 429) {
        text = kTooManyAttemptsText;
    } else if (status == 403) {
        text = kForbiddenText;
    } else if (status) {
        text = kStatusFailedText.arg(*status);
    } else if (!uncertain) {
        text = kServerUnreachableText;
    }
    if (uncertain) {
        throw UncertainOutcomeError(text.isEmpty() ? kOutcomeUnknownText : kOutcomeUnknownText + u' ' + text,
                                    status);
    }
    throw ApiError(text, status);
}

QCoro::Task<Json> ApiClient::getJson(ApiPath path, Json query) {
    QCoro::Task<Json> request =
        apiRequest(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query));
    Json body = co_await std::move(request);
    if (!body.is_object()) {
        throw FormatError(kBadAnswerText);
    }
    co_return body;
}

QCoro::Task<Json> ApiClient::getList(ApiPath path, Json query) {
    QCoro::Task<Json> request =
        apiRequest(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query));
    Json body = co_await std::move(request);
    if (!body.is_array() ||
        !std::all_of(body.begin(), body.end(), [](const Json& item) { return item.is_object(); })) {
        throw FormatError(kBadAnswerText);
    }
    co_return body;
}

QCoro::Task<QByteArray> ApiClient::downloadBytes(ApiPath path, Json query) {
    return download(std::move(path), std::move(query), Priority::Read);
}

QCoro::Task<QByteArray> ApiClient::download(ApiPath path, Json query, Priority priority) {
    path.check();
    const QString origin = validateServerUrl(m_baseUrl);
    const std::optional<QString> startToken = m_token;
    QCoro::Task<RawReply> sending = send(QStringLiteral("GET"), origin, path.text(), std::nullopt,
                                         std::move(query), startToken, m_options.receiveTimeoutMs, priority);
    const RawReply raw = co_await std::move(sending);
    if (m_token != startToken) {
        throw ApiError(kDownloadSessionChangedText);
    }
    if (isSuccess(raw.status)) {
        co_return raw.body;
    }
    if (raw.status == 401 && startToken && onUnauthorized) {
        auto signingOut = onUnauthorized();
        co_await std::move(signingOut);
    }
    throw ApiError(kDownloadFailedText, raw.status);
}

QCoro::Task<QByteArray> ApiClient::getBytes(ApiPath path, Json query) {
    path.check();
    const auto thumbnail = query.is_object() ? query.find("thumbnail") : query.end();
    if (thumbnail == query.end() || !thumbnail->is_boolean() || !thumbnail->get<bool>()) {
        QCoro::Task<QByteArray> download = downloadBytes(std::move(path), std::move(query));
        co_return co_await std::move(download);
    }
    const QString key =
        m_token.value_or(QString()) + u'|' + m_baseUrl + u'|' + path.text() + u'|' + compactJson(query);
    QCoro::Task<QByteArray> cached = m_thumbnails.get(
        key, [this, path, query] { return this->download(path, query, Priority::Thumbnail); });
    co_return co_await std::move(cached);
}

void ApiClient::clearThumbnailCache() {
    m_thumbnails.clear();
}

}  // namespace pelvoran
