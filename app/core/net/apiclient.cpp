#include "core/net/apiclient.h"
#include "core/forms/showntext.h"
#include "core/net/journalledwrites.h"
#include "core/net/notsent.h"
#include "core/net/onpool.h"
#include "core/net/systemrandom.h"
#include "core/shell/buildsettings.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <coroutine>
#include <deque>

namespace pelvoran {
namespace {

const QString kConfigText =
    QStringLiteral("Merkez bağlantısı geçersiz veya yapılandırılmamış. Uygulama yöneticisine başvurun.");
const QString kSessionChanged = QStringLiteral("Oturum değişti. İşlemi yeniden açın.");
const QString kUnreachable =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");
const QString& kFormat = kBadAnswerText;
const QString kNotJournalledText = QStringLiteral("Bu işlem kaydedilemediği için gönderilmedi.");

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

// The phases of one exchange, each with its own limit. Qt offers only an inactivity timer that also runs
// while connecting, so the phases are followed on the reply's signals:
//  connect  from handing the request over (a new socket restarts it) until TLS is up or, on a reused
//           keep-alive connection (which emits no connect signals), until the request starts going out;
//  send     until the last byte of the request is written (requestSent marks only the headers), as a
//           limit on silence: every byte written restarts it;
//  receive  until the answer starts, and then between its chunks.
class PhaseTimer : public QObject {
public:
    enum class Phase { Connect, Send, Receive, Done };

    // uploadSize: the body's length, or none when the request has no body device (a plain GET).
    PhaseTimer(QNetworkReply* reply, const NetworkOptions& options, int receiveTimeoutMs,
               std::optional<qint64> uploadSize)
        : QObject(reply),
          m_connectMs(options.connectTimeoutMs),
          m_sendMs(options.sendTimeoutMs),
          m_receiveMs(receiveTimeoutMs) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, reply, [this, reply] {
            // Progress only moves the start of the quiet time; the timer catches up here.
            const qint64 left = m_limitMs - m_since.elapsed();
            if (left > 0) {
                m_timer.start(static_cast<int>(left));
                return;
            }
            m_expired = true;
            reply->abort();
        });
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            if (m_phase == Phase::Connect) {
                enter(Phase::Connect);
            }
        });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            if (m_phase == Phase::Connect) {
                enter(Phase::Send);
            }
        });
        connect(reply, &QNetworkReply::requestSent, this, [this, uploadSize] {
            m_wentOut = true;
            if (!uploadSize && m_phase != Phase::Done) {
                enter(Phase::Receive);
            } else if (m_phase == Phase::Connect) {
                enter(Phase::Send);
            }
        });
        connect(reply, &QNetworkReply::uploadProgress, this, [this, uploadSize](qint64 sent, qint64) {
            if (!uploadSize || m_phase == Phase::Done || m_phase == Phase::Receive) {
                return;
            }
            m_wentOut = m_wentOut || sent > 0;
            if (sent >= *uploadSize) {
                enter(Phase::Receive);
            } else if (m_phase == Phase::Connect) {
                enter(Phase::Send);
            } else if (sent > m_sent && !m_expired) {
                // Sending is limited by silence, not by its length: a large body on a slow line goes on
                // as long as bytes keep leaving.
                m_since.start();
            }
            m_sent = std::max(m_sent, sent);
        });
        // Any part of the answer (even an early one) moves on to receiving and restarts its limit.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { received(); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 bytes, qint64) {
            if (bytes > 0) {
                received();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_phase = Phase::Done;
            m_timer.stop();
        });
        enter(Phase::Connect);
    }

    [[nodiscard]] bool expired() const { return m_expired; }
    // Whether any of the request was written (or any answer came): before that nothing can have reached
    // the server.
    [[nodiscard]] bool wentOut() const { return m_wentOut; }

private:
    void enter(Phase phase) {
        if (m_expired) {
            return;  // abort() itself emits progress
        }
        m_phase = phase;
        m_limitMs = phase == Phase::Connect ? m_connectMs : phase == Phase::Send ? m_sendMs : m_receiveMs;
        m_since.start();
        m_timer.start(m_limitMs);
    }

    void received() {
        m_wentOut = true;
        if (m_phase == Phase::Receive) {
            m_since.start();
        } else if (m_phase != Phase::Done) {
            enter(Phase::Receive);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    int m_limitMs = 0;
    Phase m_phase = Phase::Connect;
    bool m_expired = false;
    bool m_wentOut = false;
    qint64 m_sent = 0;
    int m_connectMs;
    int m_sendMs;
    int m_receiveMs;
};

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

// The client's own queue in front of Qt's: a request is handed to Qt (and its connect limit starts) only
// when one of the six connections is free for it. Shared with the waiting coroutines, which a
// destroyed client still resumes (with a failure) from the event loop.
struct ApiClient::SendQueue {
    int inFlight = 0;
    bool closed = false;
    std::array<std::deque<std::coroutine_handle<>>, 3> waiting;

    [[nodiscard]] bool anyWaiting() const {
        return std::any_of(waiting.begin(), waiting.end(), [](const auto& q) { return !q.empty(); });
    }

    static void resumeLater(std::coroutine_handle<> h) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    struct Slot {
        std::shared_ptr<SendQueue> queue;
        explicit Slot(std::shared_ptr<SendQueue> taken) : queue(std::move(taken)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() {
            if (queue->closed) {
                return;
            }
            for (auto& q : queue->waiting) {
                if (!q.empty()) {
                    // The slot passes to the next in line.
                    const auto next = q.front();
                    q.pop_front();
                    resumeLater(next);
                    return;
                }
            }
            --queue->inFlight;
        }
    };

    struct Acquire {
        std::shared_ptr<SendQueue> queue;
        Priority priority;
        bool await_ready() const {
            if (queue->closed || queue->inFlight >= maxInFlight || queue->anyWaiting()) {
                return queue->closed;
            }
            ++queue->inFlight;
            return true;
        }
        void await_suspend(std::coroutine_handle<> h) {
            queue->waiting[static_cast<size_t>(priority)].push_back(h);
        }
        void await_resume() const {
            if (queue->closed) {
                throw ApiError(kUnreachable);
            }
        }
    };

    void close() {
        closed = true;
        for (auto& q : waiting) {
            for (auto h : q) {
                resumeLater(h);
            }
            q.clear();
        }
    }
};

struct ApiClient::RawReply {
    std::optional<int> status;  // none: no (whole) answer
    bool sent = false;          // the request started going out, so the server may have it
    QByteArray body;
    bool json = false;
};

// One thumbnail download shared by every caller of its key.
struct ApiClient::SharedDownload {
    bool done = false;
    QByteArray bytes;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;

    auto operator co_await() {
        struct Awaiter {
            SharedDownload* download;
            bool await_ready() const noexcept { return download->done; }
            void await_suspend(std::coroutine_handle<> h) { download->waiters.push_back(h); }
            QByteArray await_resume() const {
                if (download->failure) {
                    std::rethrow_exception(download->failure);
                }
                return download->bytes;
            }
        };
        return Awaiter{this};
    }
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
    int n = 0;
    for (const auto& q : m_queue->waiting) {
        n += static_cast<int>(q.size());
    }
    return n;
}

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
        throw StateError(QStringLiteral("Güvenli rastgele sayı üretilemedi."));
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
            throw ApiError(kSessionChanged);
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
            throw ApiError(kSessionChanged);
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
            throw FormatError(kFormat);
        }
        co_return std::move(*decoded);
    }

    if (m_token != startToken) {
        throw ApiError(kSessionChanged);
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
        text = QStringLiteral("Çok fazla deneme. Lütfen daha sonra tekrar deneyin.");
    } else if (status == 403) {
        text = QStringLiteral("Bu işlem için yetkiniz yok.");
    } else if (status) {
        text = QStringLiteral("İşlem tamamlanamadı (HTTP %1).").arg(*status);
    } else if (!uncertain) {
        text = kUnreachable;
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
        throw FormatError(kFormat);
    }
    co_return body;
}

QCoro::Task<Json> ApiClient::getList(ApiPath path, Json query) {
    QCoro::Task<Json> request =
        apiRequest(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query));
    Json body = co_await std::move(request);
    if (!body.is_array() ||
        !std::all_of(body.begin(), body.end(), [](const Json& item) { return item.is_object(); })) {
        throw FormatError(kFormat);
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
        throw ApiError(QStringLiteral("Oturum değişti."));
    }
    if (isSuccess(raw.status)) {
        co_return raw.body;
    }
    if (raw.status == 401 && startToken && onUnauthorized) {
        auto signingOut = onUnauthorized();
        co_await std::move(signingOut);
    }
    throw ApiError(QStringLiteral("Dosya alınamadı. Bağlantıyı ve erişim yetkinizi kontrol edin."),
                   raw.status);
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
    auto found = std::find_if(m_thumbnailCache.begin(), m_thumbnailCache.end(),
                              [&](const auto& entry) { return entry.first == key; });
    std::shared_ptr<SharedDownload> download;
    if (found != m_thumbnailCache.end()) {
        download = found->second;
        // Asked for again, so last to go: the photos on screen outlive those seen once long ago.
        std::rotate(found, std::next(found), m_thumbnailCache.end());
    } else {
        if (m_thumbnailCache.size() >= static_cast<size_t>(thumbnailCacheLimit)) {
            m_thumbnailCache.erase(m_thumbnailCache.begin());
        }
        download = std::make_shared<SharedDownload>();
        m_thumbnailCache.emplace_back(key, download);
        fetchThumbnail(key, download, std::move(path), std::move(query));
    }
    co_return co_await *download;
}

QCoro::Task<void> ApiClient::fetchThumbnail(QString key, std::shared_ptr<SharedDownload> download,
                                            ApiPath path, Json query) {
    try {
        QCoro::Task<QByteArray> fetching =
            this->download(std::move(path), std::move(query), Priority::Thumbnail);
        download->bytes = co_await std::move(fetching);
    } catch (...) {
        download->failure = std::current_exception();
    }
    download->done = true;
    if (download->failure) {
        // Only this download's own entry: the key may since hold a newer one.
        auto it = std::find_if(m_thumbnailCache.begin(), m_thumbnailCache.end(), [&](const auto& entry) {
            return entry.first == key && entry.second == download;
        });
        if (it != m_thumbnailCache.end()) {
            m_thumbnailCache.erase(it);
        }
    }
    auto waiters = std::move(download->waiters);
    for (auto h : waiters) {
        h.resume();
    }
}

void ApiClient::clearThumbnailCache() {
    m_thumbnailCache.clear();
}

}  // namespace pelvoran
