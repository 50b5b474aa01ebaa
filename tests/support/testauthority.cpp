#include "testauthority.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <QByteArray>

#include <stdexcept>

namespace pelvoran::test {
namespace {

EVP_PKEY* makeKey() {
    // Each key is a fresh P-256 EC key, so no key material outlives the run.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) {
        throw std::runtime_error("key generation failed");
    }
    return key;
}

void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // For a self-signed certificate the caller passes the certificate itself as issuer, so that
    // key identifiers resolve against its own key.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) {
        throw std::runtime_error("extension failed");
    }
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, bool ca, long serial) {
    X509* cert = X509_new();
    // Version value 2 encodes X.509 v3, which the extensions added below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, to absorb clock skew, until seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 7);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1,
                               0);
    // With no issuer, the issuer name is the certificate's own subject, which makes it
    // self-signed.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert;
    if (ca) {
        addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExt(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert, issuerCert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExt(cert, issuerCert, NID_ext_key_usage, "serverAuth");
        // The IP SAN lets a TLS client match the certificate against an origin given as 127.0.0.1.
        addExt(cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1");
    }
    addExt(cert, issuerCert, NID_subject_key_identifier, "hash");
    // Signed with the issuer's key when there is one; otherwise with its own key.
    if (!X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256())) {
        throw std::runtime_error("signing failed");
    }
    return cert;
}

QByteArray toPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    // The bytes are copied into the QByteArray because data points into the BIO's buffer, which
    // BIO_free releases.
    QByteArray pem(data, static_cast<qsizetype>(len));
    BIO_free(bio);
    return pem;
}

}  // namespace

TestAuthority::TestAuthority(const char* caName) {
    caKey = makeKey();
    // Serial 1 for the CA and 2 for the leaf, so the two are distinct within the chain.
    caCert = makeCert(caKey, caName, nullptr, nullptr, true, 1);
    leafKey = makeKey();
    leafCert = makeCert(leafKey, "127.0.0.1", caCert, caKey, false, 2);
}

TestAuthority::~TestAuthority() {
    X509_free(leafCert);
    EVP_PKEY_free(leafKey);
    X509_free(caCert);
    EVP_PKEY_free(caKey);
}

QList<QSslCertificate> TestAuthority::caCertificates() const {
    return QSslCertificate::fromData(toPem(caCert), QSsl::Pem);
}

}  // namespace pelvoran::test
