#pragma once
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelvoran::test {

// One request as the fake server saw it.
struct RecordedRequest {
    std::string method;
    std::string path;                                 // decoded path, e.g. "/api/auth/me"
    std::string target;                               // raw request target as sent, query included
    std::string query;                                // raw query text after "?" (still percent-encoded)
    std::multimap<std::string, std::string> params;   // decoded query parameters
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;

    [[nodiscard]] bool hasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
    [[nodiscard]] std::string header(const std::string& lowerName) const;
    [[nodiscard]] std::string param(const std::string& name) const;
    [[nodiscard]] nlohmann::ordered_json json() const;
};

// What a route answers.
struct FakeResponse {
    int status = 200;
    std::string body = "{}";
    // With its charset named the library sends the answer as it is: it would otherwise compress each
    // JSON answer with brotli at its top quality, 40 to 60 ms, where a server answers at once.
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;           // wait before answering
    bool drop = false;         // close the connection instead of answering (after delayMs)
    bool dropMidBody = false;  // send the headers and part of the body, then close
    int bodyDelayMs = 0;       // send the headers, then wait this long before the body (sent as octet-stream)
    int trickleMs = 0;         // send the headers, then the body one byte every trickleMs
    bool chunked = false;      // send the body in chunks without announcing its length
    std::string bodyFile;      // stream this file as the body (its length announced unless chunked)

    static FakeResponse json(const nlohmann::ordered_json& value, int status = 200);
    static FakeResponse text(std::string body, int status, std::string contentType = "text/plain");
    static FakeResponse redirect(std::string location, int status = 302);
    static FakeResponse dropped(int delayMs = 0);
    static FakeResponse delayed(int delayMs, const nlohmann::ordered_json& value, int status = 200);
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;

// An HTTPS server on 127.0.0.1 with a certificate made for this run; only clients given
// caCertificates() trust it. Handlers run on the server's threads.
class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    [[nodiscard]] QString origin() const;  // "https://127.0.0.1:<port>"
    [[nodiscard]] int port() const;
    [[nodiscard]] QList<QSslCertificate> caCertificates() const;

    // Routes match method and decoded path exactly; path is under "/api/" unless it starts with "/".
    void on(const std::string& method, const std::string& path, FakeResponse response);
    void on(const std::string& method, const std::string& path, FakeHandler handler);
    void clearRoutes();
    // The request bodies of a POST route are read slowly: pauseMs after every chunkBytes, as on a
    // slow line that never falls silent for long.
    void readSlowly(const std::string& path, size_t chunkBytes, int pauseMs);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::vector<RecordedRequest> requestsTo(const std::string& method,
                                                          const std::string& path) const;
    [[nodiscard]] size_t count(const std::string& method, const std::string& path) const;
    void clearRequests();
    // Requests that matched no route; a test fails when any remain at destruction.
    [[nodiscard]] std::vector<RecordedRequest> unexpected() const;
    void expectUnknown(bool allowed) { m_allowUnknown = allowed; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_allowUnknown = false;
};

// A second, separate certificate authority, to show that an untrusted server is refused.
[[nodiscard]] QList<QSslCertificate> foreignCaCertificates();

}  // namespace pelvoran::test
