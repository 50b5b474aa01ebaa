#pragma once
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>
#include <string>

namespace pelvoran::test {

// A server on 127.0.0.1 that never answers, to hold a request in one phase:
//  Handshake  accepts TCP connections and never speaks TLS (the client stays connecting);
//  NoReading  completes TLS, then reads (almost) nothing, so a large request body stalls while sent;
//  Trickle    answers every request 200 with the body given, its length announced, one byte at a time
//             with a pause before each: never silent for long, and never done.
// Its certificate is its own; clients trust it through caCertificates().
class StallServer {
public:
    enum class Mode { Handshake, NoReading, Trickle };
    explicit StallServer(Mode mode, std::string body = {}, int pauseMs = 0);
    ~StallServer();
    StallServer(const StallServer&) = delete;
    StallServer& operator=(const StallServer&) = delete;

    [[nodiscard]] QString origin() const;
    [[nodiscard]] QList<QSslCertificate> caCertificates() const;
    [[nodiscard]] int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pelvoran::test
