#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/net/apipath.h"
#include "core/net/errors.h"
#include "core/net/json.h"
#include "core/net/sendqueue.h"
#include "core/net/thumbnailcache.h"
#include "core/net/transport.h"
#include "core/shell/appservices.h"

namespace pelvoran {

// The only way to the central server. Paths are ApiPaths under "/api/": a fixed start the program spells
// and values that each stand as one encoded segment. A query is a JSON object of texts, integers and
// booleans.
class ApiClient : public QObject {
    Q_OBJECT
public:
    using UnauthorizedHook = std::function<QCoro::Task<void>()>;
    using JournalAddHook = std::function<QCoro::Task<void>(QString path, Json payload, QString method)>;
    using JournalRemoveHook = std::function<QCoro::Task<void>(QString operationId)>;

    explicit ApiClient(const AppServices& services, QObject* parent = nullptr);
    ~ApiClient() override;

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(QString url) { m_baseUrl = std::move(url); }
    [[nodiscard]] const std::optional<QString>& token() const { return m_token; }
    // A token that could not stand as a header value alone is never kept, so no request carries it.
    void setToken(std::optional<QString> token) {
        m_token = token && isHeaderSafeToken(*token) ? std::move(token) : std::nullopt;
    }
    // A bearer token's own characters only (letters, digits, "-._~+/", then "=" padding), so the
    // "Authorization" header is never more than "Bearer " and the token.
    [[nodiscard]] static bool isHeaderSafeToken(const QString& token);

    UnauthorizedHook onUnauthorized;
    JournalAddHook onJournalAdd;
    JournalRemoveHook onJournalRemove;

    // The origin of an acceptable HTTPS address; else ApiError with the configuration text.
    [[nodiscard]] static QString validateServerUrl(const QString& text);
    // A random UUID v4, lower case.
    [[nodiscard]] static QString newOperationId();

    QCoro::Task<Json> apiRequest(QString method, ApiPath path, std::optional<Json> data = std::nullopt,
                                 Json query = Json::object());
    QCoro::Task<Json> apiRequest(QString method, FixedPath path, std::optional<Json> data = std::nullopt,
                                 Json query = Json::object()) {
        return apiRequest(std::move(method), ApiPath(path), std::move(data), std::move(query));
    }
    // A write whose JSON text the caller has made itself (a large upload sent twice: the text is
    // shared, not copied); it carries no operation identifier and is never journalled.
    QCoro::Task<Json> sendJsonText(QString method, ApiPath path, QByteArray body);
    QCoro::Task<Json> getJson(ApiPath path, Json query = Json::object());
    QCoro::Task<Json> getList(ApiPath path, Json query = Json::object());
    QCoro::Task<QByteArray> getBytes(ApiPath path, Json query = Json::object());
    QCoro::Task<QByteArray> downloadBytes(ApiPath path, Json query = Json::object());
    // A path of fixed text only, written as a plain literal: getJson("auth/me").
    QCoro::Task<Json> getJson(FixedPath path, Json query = Json::object()) {
        return getJson(ApiPath(path), std::move(query));
    }
    QCoro::Task<Json> getList(FixedPath path, Json query = Json::object()) {
        return getList(ApiPath(path), std::move(query));
    }
    QCoro::Task<QByteArray> getBytes(FixedPath path, Json query = Json::object()) {
        return getBytes(ApiPath(path), std::move(query));
    }
    QCoro::Task<QByteArray> downloadBytes(FixedPath path, Json query = Json::object()) {
        return downloadBytes(ApiPath(path), std::move(query));
    }
    void clearThumbnailCache();

    [[nodiscard]] const NetworkOptions& networkOptions() const { return m_options; }
    [[nodiscard]] int thumbnailCacheSize() const { return m_thumbnails.size(); }
    static constexpr int thumbnailCacheLimit = ThumbnailCache::limit;
    // JSON answers are parsed off the GUI thread; from this size on, off the network thread as well.
    static constexpr qsizetype parseAsideFrom = 8 * 1024;

    static constexpr int maxInFlight = SendQueue::maxInFlight;
    using Priority = SendQueue::Priority;
    [[nodiscard]] int inFlight() const;
    [[nodiscard]] int waiting() const;

private:
    // validateServerUrl of the base URL, worked out once per address rather than for every request.
    [[nodiscard]] QString origin();
    // parse: a JSON answer comes back read as well.
    QCoro::Task<Transport::Answer> send(QString method, QString origin, QString path,
                                        std::optional<QByteArray> data, Json query,
                                        std::optional<QString> token, int receiveTimeoutMs, Priority priority,
                                        bool parse);
    QCoro::Task<QByteArray> download(ApiPath path, Json query, Priority priority);
    // Sends and reads the answer of a request whose body is made; startToken is the token when the
    // call began, operationId the journal record a definitive answer removes.
    QCoro::Task<Json> exchange(QString method, QString origin, ApiPath path, std::optional<QByteArray> body,
                               Json query, std::optional<QString> startToken,
                               std::optional<QString> operationId);

    NetworkOptions m_options;
    std::unique_ptr<Transport> m_transport;
    std::shared_ptr<SendQueue> m_queue;
    ThumbnailCache m_thumbnails;  // keyed by token, server, path and query
    QString m_baseUrl;
    QString m_originOf;  // the base URL that m_origin is the origin of
    QString m_origin;
    std::optional<QString> m_token;
};

}  // namespace pelvoran
