/*
 * Sends requests to the configured server through Transport, behind a SendQueue that is shared
 * with the coroutines waiting on it, and turns the answers into JSON, bytes or typed errors. Each
 * entry point validates the path and origin and takes a snapshot of m_token before sending. After
 * the answer it compares the snapshot with the current token and throws if the session changed in
 * between. Writes that carry an operationId can be journalled before sending and removed from the
 * journal on a definitive answer. The journal, the sign-out step and the thumbnail cache are
 * reached through the onJournal*, onUnauthorized and m_thumbnails members.
 */
#include "core/net/apiclient.h"
#include "core/forms/showntext.h"
#include "core/net/journalledwrites.h"
#include "core/net/notsent.h"
#include "core/net/systemrandom.h"

#include <QUrl>

#include <algorithm>

namespace pelvoran {

ApiClient::ApiClient(const AppServices& services, QObject* parent)
    : QObject(parent),
      m_options(services.networkOptions()),
      m_transport(std::make_unique<Transport>(m_options, parseAsideFrom)),
      m_queue(std::make_shared<SendQueue>()),
      m_baseUrl(services.defaultServerUrl()) {}

ApiClient::~ApiClient() {
    // Each pending send holds its own pointer to the queue, so it is closed here rather than
    // destroyed.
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

QString ApiClient::origin() {
    // The origin is revalidated only when m_baseUrl differs from the address it was computed for.
    if (m_origin.isEmpty() || m_originOf != m_baseUrl) {
        m_origin = validateServerUrl(m_baseUrl);  // a refused address is never kept: it throws each time
        m_originOf = m_baseUrl;
    }
    return m_origin;
}

// The token must be one or more of the listed characters, followed only by '=' padding. For
// example, "ab+c==" passes, while "==" and "a=b" fail.
bool ApiClient::isHeaderSafeToken(const QString& token) {
    qsizetype i = 0;
    auto own = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/';
    };
    while (i < token.size() && own(token[i])) {
        ++i;
    }
    if (i == 0) {
        return false;
    }
    while (i < token.size() && token[i] == u'=') {
        ++i;
    }
    return i == token.size();
}

QString ApiClient::newOperationId() {
    unsigned char bytes[16];
    // The generated ID is a version-4 UUID: the version nibble is set to 4, the variant bits to
    // 10, and the hex is grouped 8-4-4-4-12. If no random bytes are available, it throws instead
    // of falling back.
    if (!systemRandomBytes(bytes, sizeof bytes)) {
        throw StateError(kNoRandomText);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20, 12);
}

QCoro::Task<Transport::Answer> ApiClient::send(QString method, QString origin, QString path,
                                               std::optional<QByteArray> data, Json query,
                                               std::optional<QString> token, int receiveTimeoutMs,
                                               Priority priority, bool parse) {
    // Waiting here is not part of any time limit.
    std::shared_ptr<SendQueue> queue = m_queue;
    // The local copy of the shared pointer keeps the queue alive in this frame while it is
    // suspended. Acquire waits for a slot at the given priority, and the Slot object then stays
    // held until the coroutine ends, whether it returns or throws.
    SendQueue::Acquire acquire{queue, priority};
    co_await acquire;
    const SendQueue::Slot slot{queue};
    Transport::Request request;
    request.method = method.toLatin1();
    request.origin = std::move(origin);
    request.path = std::move(path);
    request.query = std::move(query);
    request.token = std::move(token);
    request.body = std::move(data);
    request.receiveTimeoutMs = receiveTimeoutMs;
    request.parse = parse;
    // The transport may be gone when this resumes: nothing of the client is touched after.
    Transport::Pending answer = m_transport->send(std::move(request));
    co_return co_await answer;
}

QCoro::Task<Json> ApiClient::apiRequest(QString method, ApiPath path, std::optional<Json> data, Json query) {
    path.check();
    const QString origin = this->origin();
    // This snapshot is compared with m_token after the answer arrives, so that a sign-in or
    // sign-out made in the meantime is caught.
    const std::optional<QString> startToken = m_token;
    std::optional<QString> operationId;
    // An operationId is read only from an object body, so arrays and scalars are never journalled.
    if (data && data->is_object()) {
        operationId = textOrNone(*data, "operationId");
    }
    // Journalling needs all three: an operation ID, a signed-in token and a journal hook.
    if (operationId && startToken && onJournalAdd) {
        // Only a kind the profile page may send again is journalled; anything else is a fault here.
        if (!isJournalledWrite(method, path)) {
            throw NotSentError(kNotJournalledText);
        }
        // Calls are made before co_await: g++ 12 mishandles non-trivial temporaries inside it.
        QCoro::Task<void> recording = onJournalAdd(path.text(), *data, method);
        // Any other journal failure becomes NotSentError, which tells the caller the request never
        // went out.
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
        // The indent of -1 gives compact text. The replace handler substitutes invalid UTF-8 in
        // strings instead of throwing from dump.
        body = QByteArray::fromStdString(data->dump(-1, ' ', false, Json::error_handler_t::replace));
        data.reset();  // the text is what is sent; the tree need not wait for the answer
    }
    QCoro::Task<Json> exchanging = exchange(std::move(method), origin, std::move(path), std::move(body),
                                            std::move(query), startToken, operationId);
    co_return co_await std::move(exchanging);
}

QCoro::Task<Json> ApiClient::sendJsonText(QString method, ApiPath path, QByteArray body) {
    path.check();
    const QString origin = this->origin();
    const std::optional<QString> startToken = m_token;
    QCoro::Task<Json> exchanging = exchange(std::move(method), origin, std::move(path), std::move(body),
                                            Json::object(), startToken, std::nullopt);
    co_return co_await std::move(exchanging);
}

QCoro::Task<Json> ApiClient::exchange(QString method, QString origin, ApiPath path,
                                      std::optional<QByteArray> body, Json query,
                                      std::optional<QString> startToken, std::optional<QString> operationId) {
    // Only paths with more than one segment under "catalog" get the catalog timeout. For example,
    // "catalog/items" does and "catalog" alone does not.
    const int receive = path.segments().size() > 1 && path.segments().front() == QLatin1String("catalog")
                            ? m_options.catalogReceiveTimeoutMs
                            : m_options.receiveTimeoutMs;
    const Priority priority = method == QLatin1String("GET") ? Priority::Read : Priority::Write;
    QCoro::Task<Transport::Answer> sending = send(method, origin, path.text(), std::move(body),
                                                  std::move(query), startToken, receive, priority, true);
    Transport::Answer raw = co_await std::move(sending);

    // A JSON answer that does not parse is kept as text, so a failure still gets its generic text.
    std::optional<Json> decoded = std::move(raw.decoded);
    // The answer counts as unreadable only when it was marked JSON but did not decode. A non-JSON
    // answer stays as plain text.
    const bool unreadable = raw.json && !decoded;
    if (!decoded) {
        decoded = Json(toStd(QString::fromUtf8(raw.body)));
    }

    if (isSuccess(raw.status)) {
        // If the session changed, a success is refused before the journal entry is removed, so
        // that entry stays.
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
    // Only 400, 409 and 422 drop the journal entry. Other failures, such as 5xx or no status at
    // all, leave it in the journal.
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
    // The text is chosen in order: a non-blank server message, then the 429 text, the 403 text,
    // the generic text with the status, and finally the unreachable text, but only when the
    // outcome is not uncertain. For example, a journalled write answered 503 with no message is
    // thrown as UncertainOutcomeError, with the outcome-unknown text followed by the status text.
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
    // The top level of the answer must be an object. getList below instead needs an array of
    // objects, and an empty array passes there.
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
    const QString origin = this->origin();
    const std::optional<QString> startToken = m_token;
    QCoro::Task<Transport::Answer> sending =
        send(QStringLiteral("GET"), origin, path.text(), std::nullopt, std::move(query), startToken,
             m_options.receiveTimeoutMs, priority, false);
    const Transport::Answer raw = co_await std::move(sending);
    // Here the session check comes before the status, so a download finished under another token
    // is refused even when it succeeded.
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
    // Only a query whose "thumbnail" is the boolean true goes through the cache. Anything else,
    // including a non-object query, is downloaded directly.
    const auto thumbnail = query.is_object() ? query.find("thumbnail") : query.end();
    if (thumbnail == query.end() || !thumbnail->is_boolean() || !thumbnail->get<bool>()) {
        QCoro::Task<QByteArray> download = downloadBytes(std::move(path), std::move(query));
        co_return co_await std::move(download);
    }
    // The key joins the token, base URL, path and compact query, so cached thumbnails are not
    // shared across sessions or servers. Without a token, the first field is empty.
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
