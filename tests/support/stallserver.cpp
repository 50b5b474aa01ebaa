/*
 * A loopback TLS server, certified by its own test authority, that stalls clients on purpose. In
 * NoReading mode it completes each handshake and then never reads, so a client's upload stalls. In
 * Trickle mode it reads one request head and answers with body one byte at a time, pausing pauseMs
 * before each byte. A background thread accepts connections, and each trickled session gets a
 * thread of its own. In any other mode a connection is accepted and held open without TLS. Sockets
 * and sessions are kept until destruction, which joins every thread before freeing them.
 */
#include "stallserver.h"

#include "testauthority.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pelvoran::test {

// accepted is atomic because connections() reads it from the test's thread while run() increments
// it. sockets, sessions and tricklers are touched only by run() and, after the join, by the
// destructor.
struct StallServer::Impl {
    Mode mode;
    TestAuthority authority{"Stall Test CA"};
    SSL_CTX* context = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::thread thread;
    std::vector<int> sockets;
    std::vector<SSL*> sessions;
    std::string body;
    int pauseMs = 0;
    std::vector<std::thread> tricklers;

    // Reads until the blank line that ends the request head; any request body is never read. The
    // reply's Content-Length covers the whole body. Pauses are taken in 5 ms steps, so stopping is
    // noticed quickly, and a pauseMs that is not a multiple of 5 rounds up: 12 sleeps at waited 0,
    // 5 and 10, which is 15 ms.
    void trickle(SSL* ssl) {
        std::string request;
        char buffer[4096];
        while (!stopping && request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            // A closed connection, an error, or the 5 s receive timeout ends the session quietly.
            if (n <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(n));
        }
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n";
        if (SSL_write(ssl, head.data(), static_cast<int>(head.size())) <= 0) {
            return;
        }
        for (char c : body) {
            for (int waited = 0; waited < pauseMs; waited += 5) {
                if (stopping) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (SSL_write(ssl, &c, 1) <= 0) {
                return;
            }
        }
    }

    // The 50 ms poll timeout lets the loop notice stopping even when no client connects. accept
    // runs only after poll reports the listener ready, so it does not block.
    void run() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            ++accepted;
            sockets.push_back(fd);
            if (mode == Mode::NoReading) {
                // The 5 s receive timeout bounds this thread's SSL_accept when a client never
                // finishes its handshake, so the accept loop cannot hang on one client.
                timeval limit{5, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                SSL* ssl = SSL_new(context);
                SSL_set_fd(ssl, fd);
                SSL_accept(ssl);  // then nothing more is read from it
                sessions.push_back(ssl);
            } else if (mode == Mode::Trickle) {
                timeval limit{5, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                SSL* ssl = SSL_new(context);
                SSL_set_fd(ssl, fd);
                sessions.push_back(ssl);
                // The handshake runs on the trickler thread, so run() keeps accepting meanwhile.
                tricklers.emplace_back([this, ssl] {
                    if (SSL_accept(ssl) == 1) {
                        trickle(ssl);
                    }
                });
            }
        }
    }
};

StallServer::StallServer(Mode mode, std::string body, int pauseMs) : m_impl(std::make_unique<Impl>()) {
    auto& impl = *m_impl;
    impl.mode = mode;
    impl.body = std::move(body);
    impl.pauseMs = pauseMs;
    impl.context = SSL_CTX_new(TLS_server_method());
    // The leaf certificate is issued by the authority whose CA caCertificates hands to clients to
    // trust.
    SSL_CTX_use_certificate(impl.context, impl.authority.leafCert);
    SSL_CTX_use_PrivateKey(impl.context, impl.authority.leafKey);
    impl.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small receive buffer (inherited by accepted sockets) makes an unread body stall quickly.
    int small = 4096;
    ::setsockopt(impl.listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is zero, so the kernel picks a free port; getsockname reads it back.
    if (::bind(impl.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(impl.listener, 16) != 0) {
        throw std::runtime_error("stall server could not listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(impl.listener, reinterpret_cast<sockaddr*>(&addr), &len);
    impl.port = ntohs(addr.sin_port);
    // Capturing impl by reference is valid because Impl sits on the heap, owned by m_impl for the
    // server's whole life.
    impl.thread = std::thread([&impl] { impl.run(); });
}

StallServer::~StallServer() {
    auto& impl = *m_impl;
    // The accept thread is joined first, so no trickler is added while the list is walked. A
    // trickler ends within one 5 ms pause step, or once a blocked read times out after 5 s. Only
    // after all threads have ended are the sessions freed and the sockets closed.
    impl.stopping = true;
    impl.thread.join();
    for (std::thread& trickler : impl.tricklers) {
        trickler.join();
    }
    for (SSL* ssl : impl.sessions) {
        SSL_free(ssl);
    }
    for (int fd : impl.sockets) {
        ::close(fd);
    }
    ::close(impl.listener);
    SSL_CTX_free(impl.context);
}

QString StallServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_impl->port);
}

QList<QSslCertificate> StallServer::caCertificates() const {
    return m_impl->authority.caCertificates();
}

// Counts every accepted connection, including those whose handshake failed.
int StallServer::connections() const {
    return m_impl->accepted;
}

}  // namespace pelvoran::test
