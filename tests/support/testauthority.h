#pragma once
#include <QList>
#include <QSslCertificate>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace pelvoran::test {

// A certificate authority made for one run and the server certificate it issued for 127.0.0.1.
struct TestAuthority {
    explicit TestAuthority(const char* caName);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    [[nodiscard]] QList<QSslCertificate> caCertificates() const;

    EVP_PKEY* caKey = nullptr;
    X509* caCert = nullptr;
    EVP_PKEY* leafKey = nullptr;
    X509* leafCert = nullptr;
};

}  // namespace pelvoran::test
