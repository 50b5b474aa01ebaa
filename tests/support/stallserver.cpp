#include "stallserver.h"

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
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pelvoran::test {
namespace {

void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) {
        throw std::runtime_error("extension failed");
    }
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* certificate(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert));
    X509* signer = issuer ? issuer : cert;
    if (!issuer) {
        addExt(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert, signer, NID_ext_key_usage, "serverAuth");
        addExt(cert, signer, NID_subject_alt_name, "IP:127.0.0.1");
    }
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

}  // namespace

struct StallServer::Impl {
    Mode mode;
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    X509* caCert = certificate(caKey, "Stall Test CA", nullptr, nullptr, 1);
    EVP_PKEY* leafKey = EVP_EC_gen("P-256");
    X509* leafCert = certificate(leafKey, "127.0.0.1", caCert, caKey, 2);
    SSL_CTX* context = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::thread thread;
    std::vector<int> sockets;
    std::vector<SSL*> sessions;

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
                timeval limit{5, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                SSL* ssl = SSL_new(context);
                SSL_set_fd(ssl, fd);
                SSL_accept(ssl);  // then nothing more is read from it
                sessions.push_back(ssl);
            }
        }
    }
};

StallServer::StallServer(Mode mode) : m_impl(std::make_unique<Impl>()) {
    auto& impl = *m_impl;
    impl.mode = mode;
    impl.context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(impl.context, impl.leafCert);
    SSL_CTX_use_PrivateKey(impl.context, impl.leafKey);
    impl.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small receive buffer (inherited by accepted sockets) makes an unread body stall quickly.
    int small = 4096;
    ::setsockopt(impl.listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(impl.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(impl.listener, 16) != 0) {
        throw std::runtime_error("stall server could not listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(impl.listener, reinterpret_cast<sockaddr*>(&addr), &len);
    impl.port = ntohs(addr.sin_port);
    impl.thread = std::thread([&impl] { impl.run(); });
}

StallServer::~StallServer() {
    auto& impl = *m_impl;
    impl.stopping = true;
    impl.thread.join();
    for (SSL* ssl : impl.sessions) {
        SSL_free(ssl);
    }
    for (int fd : impl.sockets) {
        ::close(fd);
    }
    ::close(impl.listener);
    SSL_CTX_free(impl.context);
    X509_free(impl.leafCert);
    EVP_PKEY_free(impl.leafKey);
    X509_free(impl.caCert);
    EVP_PKEY_free(impl.caKey);
}

QString StallServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_impl->port);
}

QList<QSslCertificate> StallServer::caCertificates() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_impl->caCert);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    QList<QSslCertificate> certs = QSslCertificate::fromData(QByteArray(data, len), QSsl::Pem);
    BIO_free(bio);
    return certs;
}

int StallServer::connections() const {
    return m_impl->accepted;
}

}  // namespace pelvoran::test
