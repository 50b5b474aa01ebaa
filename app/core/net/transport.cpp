#include "core/net/transport.h"
#include "core/net/errors.h"
#include "core/net/phasetimer.h"
#include "core/shell/buildsettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <functional>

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

QUrl requestUrl(const Transport::Request& r) {
    QUrl url(r.origin + QStringLiteral("/api/") + r.path, QUrl::StrictMode);
    if (r.query.is_object() && !r.query.empty()) {
        QByteArray encoded;
        for (auto it = r.query.begin(); it != r.query.end(); ++it) {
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
    return url;
}

// Qt finds its TLS plugins by matching file names with a regular expression, which leaves a thread_local
// with a destructor (PCRE's JIT stack) on the thread that searched. MinGW's runtime frees a thread's
// thread_local storage before running those destructors, so on a thread that ends before the process
// the destructor reads freed memory; under wine its fault is swallowed with the runtime's key lock still
// held, and the process then hangs in its own exit. The network thread ends with its transport; the GUI
// thread lasts as long as the process, so the search runs there, once, before the first request.
void findTlsPluginsHere() {
    [[maybe_unused]] static const QList<QString> found = QSslSocket::availableBackends();
}

using AnswerPtr = std::shared_ptr<Transport::Answer>;
using Deliver = std::function<void(AnswerPtr)>;

}  // namespace

// Lives on the network thread; everything it touches stays there.
class TransportWorker : public QObject {
public:
    TransportWorker(const NetworkOptions& options, QThreadPool* parser, qsizetype parseAsideFrom)
        : m_options(options),
          m_ssl(trusting(options.caCertificates)),
          m_parser(parser),
          m_parseAsideFrom(parseAsideFrom) {}

    void send(const Transport::Request& r, const Deliver& deliver);

private:
    QNetworkAccessManager* http();
    void finish(QNetworkReply* reply, const PhaseTimer* phases, bool parse, const Deliver& deliver);

    NetworkOptions m_options;
    std::unique_ptr<QSslConfiguration> m_ssl;  // only the given roots, when there are any
    QNetworkAccessManager* m_http = nullptr;
    QThreadPool* m_parser;
    qsizetype m_parseAsideFrom;
};

QNetworkAccessManager* TransportWorker::http() {
    if (!m_http) {
        m_http = new QNetworkAccessManager(this);
        m_http->setCookieJar(new NoCookies(m_http));
        m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_http->setTransferTimeout(0);
    }
    return m_http;
}

void TransportWorker::send(const Transport::Request& r, const Deliver& deliver) {
    QNetworkRequest request(requestUrl(r));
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
    if (r.token) {
        request.setRawHeader("Authorization", "Bearer " + r.token->toUtf8());
    }
    if (r.body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    QNetworkReply* reply = nullptr;
    std::optional<qint64> uploadSize;
    if (r.method == "GET" && !r.body) {
        // A plain GET may be sent again by Qt on a keep-alive connection the server has just closed.
        reply = http()->get(request);
    } else {
        const QByteArray body = r.body.value_or(QByteArray());
        uploadSize = body.size();
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* once = new OneShotBody(body);
        reply = http()->sendCustomRequest(request, r.method, once);
        once->setParent(reply);
    }
    auto* phases = new PhaseTimer(reply, m_options, r.receiveTimeoutMs, uploadSize);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, phases, parse = r.parse, deliver] { finish(reply, phases, parse, deliver); });
}

void TransportWorker::finish(QNetworkReply* reply, const PhaseTimer* phases, bool parse,
                             const Deliver& deliver) {
    auto answer = std::make_shared<Transport::Answer>();
    answer->sent = phases->wentOut();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    const bool whole = error == QNetworkReply::NoError || isStatusError(error) ||
                       (status.isValid() && isHiddenStatus(error, status.toInt()));
    if (status.isValid() && whole && !phases->expired()) {
        answer->status = status.toInt();
        if (isSuccess(answer->status) && error != QNetworkReply::NoError) {
            answer->status.reset();
        }
    }
    if (answer->status) {
        answer->body = reply->readAll();
        answer->json = declaresJson(reply);
    }
    reply->deleteLater();
    if (!parse || !answer->json) {
        deliver(std::move(answer));
    } else if (answer->body.size() >= m_parseAsideFrom) {
        // A long answer (a page of the daily list or the catalogue) is read on the parser's thread.
        m_parser->start([answer, deliver] {
            answer->decoded = parseJson(answer->body);
            deliver(answer);
        });
    } else {
        answer->decoded = answer->body.isEmpty() ? std::optional<Json>(Json()) : parseJson(answer->body);
        deliver(std::move(answer));
    }
}

struct Transport::Call {
    std::coroutine_handle<> waiter;
    std::optional<Answer> answer;
    bool closed = false;

    [[nodiscard]] bool over() const { return answer || closed; }
};

namespace {

// On the GUI thread: the first of the answer and the transport's end wins.
void answered(const std::shared_ptr<Transport::Call>& call, Transport::Answer answer) {
    if (call->over()) {
        return;
    }
    call->answer = std::move(answer);
    if (const auto h = std::exchange(call->waiter, {})) {
        h.resume();
    }
}

}  // namespace

bool Transport::Pending::await_ready() const noexcept {
    return call->over();
}

void Transport::Pending::await_suspend(std::coroutine_handle<> h) noexcept {
    call->waiter = h;
}

Transport::Answer Transport::Pending::await_resume() {
    if (!call->answer) {
        throw ApiError(kSessionChangedText);
    }
    return std::move(*call->answer);
}

Transport::Transport(const NetworkOptions& options, qsizetype parseAsideFrom)
    : m_worker(new TransportWorker(options, &m_parser, parseAsideFrom)) {
    m_parser.setMaxThreadCount(1);
    // Kept between the list's refreshes, which come every 30 seconds.
    m_parser.setExpiryTimeout(120'000);
    m_thread.setObjectName(QStringLiteral("server-client"));
    m_worker->moveToThread(&m_thread);
    // Deleted on its own thread once the loop there has stopped, with the manager and its replies.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

Transport::~Transport() {
    for (const auto& weak : m_calls) {
        const auto call = weak.lock();
        if (!call || call->over()) {
            continue;
        }
        call->closed = true;
        if (const auto h = std::exchange(call->waiter, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }
    m_thread.quit();
    m_thread.wait();
}

Transport::Pending Transport::send(Request request) {
    findTlsPluginsHere();
    std::erase_if(m_calls, [](const std::weak_ptr<Call>& c) { return c.expired(); });
    auto call = std::make_shared<Call>();
    m_calls.push_back(call);
    // Back on the GUI thread through its event loop; the call, not the transport, is what it needs.
    Deliver deliver = [call](AnswerPtr answer) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [call, answer] { answered(call, std::move(*answer)); },
            Qt::QueuedConnection);
    };
    auto shared = std::make_shared<const Request>(std::move(request));
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, shared, deliver] { worker->send(*shared, deliver); },
        Qt::QueuedConnection);
    return Pending{std::move(call)};
}

}  // namespace pelvoran
