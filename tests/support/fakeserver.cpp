/*
 * Runs a TLS server on a loopback port that answers from routes registered per method and path and
 * records every request it gets. Every method reaches Impl::handle, with POST passing through
 * handlePost first so its body can be read at a set pace. handle records the request and looks up
 * the route under the shared mutex, then calls the handler outside it and shapes the answer. The
 * destructor raises the stopping flag before stopping the listener and then reports unmatched
 * requests as test failures.
 */
#include "fakeserver.h"

#include "testauthority.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace pelvoran::test {
namespace {

using Json = nlohmann::ordered_json;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Gives an empty string for a missing header and for one sent empty alike; hasHeader tells them
// apart.
std::string RecordedRequest::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

nlohmann::ordered_json RecordedRequest::json() const {
    return body.empty() ? Json() : Json::parse(body);
}

FakeResponse FakeResponse::json(const nlohmann::ordered_json& value, int status) {
    FakeResponse r;
    r.status = status;
    r.body = value.dump();
    return r;
}

FakeResponse FakeResponse::text(std::string body, int status, std::string contentType) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

FakeResponse FakeResponse::redirect(std::string location, int status) {
    FakeResponse r;
    r.status = status;
    r.body = "";
    r.contentType = "text/plain";
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

FakeResponse FakeResponse::dropped(int delayMs) {
    FakeResponse r;
    r.drop = true;
    r.delayMs = delayMs;
    return r;
}

FakeResponse FakeResponse::delayed(int delayMs, const nlohmann::ordered_json& value, int status) {
    FakeResponse r = json(value, status);
    r.delayMs = delayMs;
    return r;
}

// State shared by the worker threads and the test thread; every member from the mutex down is read
// or changed only under it.
struct FakeServer::Impl {
    TestAuthority authority{"Pelvoran Test CA"};
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, FakeHandler> routes;
    std::map<std::string, std::pair<size_t, int>> slowReads;  // path → chunk bytes, pause
    std::vector<RecordedRequest> requests;
    std::vector<RecordedRequest> unexpected;

    // Waits that end early when the server stops, so a test never hangs on a long delay.
    bool sleep(int ms) {
        std::unique_lock lock(mutex);
        // The predicate makes wait_for return whether stopping was seen, so this is true after a
        // full wait and false as soon as the server is stopping.
        return !stopped.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
    }

    // A POST body read through the reader, slowly where the route asks for it.
    void handlePost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        std::pair<size_t, int> slow{0, 0};
        {
            std::lock_guard lock(mutex);
            if (auto it = slowReads.find(req.path); it != slowReads.end()) {
                slow = it->second;
            }
        }
        std::string body;
        size_t sinceRest = 0;
        read([&](const char* data, size_t length) {
            body.append(data, length);
            sinceRest += length;
            // Counts bytes since the last rest: with chunkBytes 1024 and pieces of 512, the reader
            // rests after every second piece; returning false once the server stops ends the read.
            if (slow.first > 0 && sinceRest >= slow.first) {
                sinceRest = 0;
                return sleep(slow.second);
            }
            return true;
        });
        handle(req, res, &body);
    }

    // body comes only from handlePost, which has read it through the reader; for other methods the
    // library has filled req.body.
    void handle(const httplib::Request& req, httplib::Response& res, const std::string* body = nullptr) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        auto q = req.target.find('?');
        if (q != std::string::npos) {
            rec.query = req.target.substr(q + 1);
        }
        for (const auto& [k, v] : req.params) {
            rec.params.emplace(k, v);
        }
        for (const auto& [k, v] : req.headers) {
            // These are entries the library adds about the connection, not headers the client
            // sent.
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") {
                continue;
            }
            rec.headers.emplace(lower(k), v);
        }
        rec.body = body ? *body : req.body;
        FakeHandler handler;
        {
            // The request is recorded before the lookup, so requests() also lists calls that
            // matched no route.
            std::lock_guard lock(mutex);
            requests.push_back(rec);
            auto it = routes.find({req.method, req.path});
            if (it == routes.end()) {
                unexpected.push_back(rec);
            } else {
                handler = it->second;
            }
        }
        // The handler runs after the lock is released, so it may call the server's locking methods
        // itself.
        if (!handler) {
            res.status = 404;
            res.set_content(R"({"message":"unknown test route"})", "application/json");
            return;
        }
        FakeResponse answer = handler(rec);
        // A delay cut short by the server stopping turns the answer into a drop.
        if (answer.delayMs > 0 && !sleep(answer.delayMs)) {
            answer.drop = true;
        }
        if (answer.drop) {
            // Shutting the socket both ways makes the client see the connection closed instead of
            // an answer.
            if (req.ssl) {
                ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            }
            res.status = 500;
            return;
        }
        res.status = answer.status;
        for (const auto& [k, v] : answer.headers) {
            res.set_header(k.c_str(), v);
        }
        if (answer.dropMidBody) {
            // The provider announces four times the body length, writes only the first half, then
            // returns false: 100 bytes announce 400 and send 50. An empty body becomes 64 spaces,
            // so some bytes still go out.
            const std::string body = answer.body.empty() ? std::string(64, ' ') : answer.body;
            res.set_content_provider(body.size() * 4, answer.contentType.c_str(),
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write(body.data(), body.size() / 2);
                                             return true;
                                         }
                                         return false;
                                     });
            return;
        }
        if (answer.bodyDelayMs > 0) {
            const std::string body = answer.body;
            const int wait = answer.bodyDelayMs;
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this, body, wait](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The pause comes once, after the headers and before the
                                         // first write; if the server stops during it, the
                                         // transfer is abandoned.
                                         if (offset == 0 && !sleep(wait)) {
                                             return false;
                                         }
                                         sink.write(body.data() + offset, body.size() - offset);
                                         return true;
                                     });
            return;
        }
        if (answer.trickleMs > 0) {
            const std::string body = answer.body;
            const int pause = answer.trickleMs;
            res.set_content_provider(body.size(), answer.contentType.c_str(),
                                     [this, body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                         // One byte per call, with a pause before every byte but
                                         // the first: a 5-byte body takes four pauses.
                                         if (offset > 0 && !sleep(pause)) {
                                             return false;
                                         }
                                         sink.write(body.data() + offset, 1);
                                         return true;
                                     });
            return;
        }
        if (!answer.bodyFile.empty()) {
            streamFile(answer, res);
            return;
        }
        if (answer.chunked) {
            const std::string body = answer.body;
            res.set_chunked_content_provider(
                answer.contentType.c_str(), [body](size_t offset, httplib::DataSink& sink) {
                    // Pieces of at most kStreamPiece bytes; at the end the sink is closed, so an
                    // empty body sends only the closing chunk.
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    sink.write(body.data() + offset, std::min<size_t>(kStreamPiece, body.size() - offset));
                    return true;
                });
            return;
        }
        // Reached only when no shaping field above is set; they are checked in order, so
        // dropMidBody wins over bodyDelayMs, trickleMs, bodyFile and chunked.
        res.set_content(answer.body, answer.contentType.c_str());
    }

    // Large bodies go out piece by piece from disk, so the server holds only one piece at a time.
    static constexpr size_t kStreamPiece = 64 * 1024;
    static void streamFile(const FakeResponse& answer, httplib::Response& res) {
        // Shared pointers let every copy the library makes of the provider use the same open file
        // and one piece-sized buffer.
        auto file = std::make_shared<std::ifstream>(answer.bodyFile, std::ios::binary);
        auto piece = std::make_shared<std::vector<char>>(kStreamPiece);
        auto send = [file, piece](size_t offset, httplib::DataSink& sink) {
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(piece->data(), static_cast<std::streamsize>(piece->size()));
            const auto n = static_cast<size_t>(file->gcount());
            if (n == 0) {
                sink.done();
            } else {
                sink.write(piece->data(), n);
            }
            return true;
        };
        if (answer.chunked) {
            res.set_chunked_content_provider(answer.contentType.c_str(), send);
            return;
        }
        const size_t size = std::filesystem::file_size(answer.bodyFile);
        res.set_content_provider(
            size, answer.contentType.c_str(),
            [send](size_t offset, size_t, httplib::DataSink& sink) { return send(offset, sink); });
    }
};

FakeServer::FakeServer() : m_impl(std::make_unique<Impl>()) {
    auto& impl = *m_impl;
    impl.server = std::make_unique<httplib::SSLServer>(impl.authority.leafCert, impl.authority.leafKey);
    if (!impl.server->is_valid()) {
        throw std::runtime_error("fake server could not start TLS");
    }
    // Delayed, trickled or slowly read requests hold a worker for their whole length; 24 workers
    // let that many run side by side.
    impl.server->new_task_queue = [] {
        return new httplib::ThreadPool(24);
    };
    // A very high cap lets a client reuse one connection over a whole test.
    impl.server->set_keep_alive_max_count(1000000);
    // Answers go out at once: with Nagle and delayed acks every keep-alive exchange costs 40 ms.
    impl.server->set_tcp_nodelay(true);
    impl.server->set_keep_alive_timeout(30);
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        m_impl->handle(req, res);
    };
    // Every path goes to the same dispatch; matching against routes happens in handle, so unknown
    // paths are recorded rather than refused by the library.
    for (const char* pattern : {".*"}) {
        impl.server->Get(pattern, dispatch);
        // POST takes a content reader so handlePost can pace the body as readSlowly set.
        impl.server->Post(pattern,
                          [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& read) { m_impl->handlePost(req, res, read); });
        impl.server->Patch(pattern, dispatch);
        impl.server->Put(pattern, dispatch);
        impl.server->Delete(pattern, dispatch);
    }
    // The system picks a free loopback port; zero or less means binding failed.
    impl.port = impl.server->bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) {
        throw std::runtime_error("fake server could not bind");
    }
    impl.thread = std::thread([&impl] { impl.server->listen_after_bind(); });
    // Waits until the thread is accepting, so a request made right after construction does not
    // race the start.
    while (!impl.server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeServer::~FakeServer() {
    {
        std::lock_guard lock(m_impl->mutex);
        // Waking sleepers before stop and join makes handlers waiting out a delay give up at once.
        m_impl->stopping = true;
    }
    m_impl->stopped.notify_all();
    m_impl->server->stop();
    m_impl->thread.join();
    // Reported only after the join, when no handler can still add one.
    if (!m_allowUnknown) {
        for (const auto& r : m_impl->unexpected) {
            ADD_FAILURE() << "fake server: request to an unknown route: " << r.method << " " << r.target;
        }
    }
}

QString FakeServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_impl->port);
}
int FakeServer::port() const {
    return m_impl->port;
}

QList<QSslCertificate> FakeServer::caCertificates() const {
    return m_impl->authority.caCertificates();
}

static std::string fullPath(const std::string& path) {
    // "auth/me" becomes "/api/auth/me"; "/health" is kept as it is.
    return path.starts_with('/') ? path : "/api/" + path;
}

void FakeServer::on(const std::string& method, const std::string& path, FakeResponse response) {
    on(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeServer::on(const std::string& method, const std::string& path, FakeHandler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[{method, fullPath(path)}] = std::move(handler);
}

void FakeServer::readSlowly(const std::string& path, size_t chunkBytes, int pauseMs) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->slowReads[fullPath(path)] = {chunkBytes, pauseMs};
}

void FakeServer::clearRoutes() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.clear();
}

std::vector<RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

std::vector<RecordedRequest> FakeServer::requestsTo(const std::string& method,
                                                    const std::string& path) const {
    std::vector<RecordedRequest> out;
    const std::string full = fullPath(path);
    std::lock_guard lock(m_impl->mutex);
    for (const auto& r : m_impl->requests) {
        if (r.method == method && r.path == full) {
            out.push_back(r);
        }
    }
    return out;
}

size_t FakeServer::count(const std::string& method, const std::string& path) const {
    return requestsTo(method, path).size();
}

void FakeServer::clearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->requests.clear();
}

std::vector<RecordedRequest> FakeServer::unexpected() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->unexpected;
}

QList<QSslCertificate> foreignCaCertificates() {
    // A function-local static: made on the first call and reused for the rest of the run.
    static const TestAuthority other("Foreign CA");
    return other.caCertificates();
}

}  // namespace pelvoran::test
