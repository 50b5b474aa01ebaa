/*
 * Generates a fresh Ed25519 key with OpenSSL on construction, gives its raw public key in Base64,
 * and signs byte strings with it. envelope wraps a payload and its signature, both in Base64,
 * together with a key id. releasePayload builds a fixed release description around a given build,
 * version, origin, hash and size, to be serialized into envelope. The key lives as long as the
 * signer and is freed on destruction.
 */
#include "releasesigner.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace pelvoran::test {

ReleaseSigner::ReleaseSigner() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // If any step fails, the context is freed and the constructor throws, so no signer exists
    // without a key.
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &m_key) != 1) {
        EVP_PKEY_CTX_free(context);
        throw std::runtime_error("Ed25519 key generation failed");
    }
    EVP_PKEY_CTX_free(context);
}

ReleaseSigner::~ReleaseSigner() {
    EVP_PKEY_free(m_key);
}

QString ReleaseSigner::publicKeyBase64() const {
    unsigned char raw[32];
    size_t length = sizeof raw;
    // Ed25519 public keys are 32 bytes, so raw fits exactly; length comes back as the count of
    // bytes written.
    if (EVP_PKEY_get_raw_public_key(m_key, raw, &length) != 1) {
        throw std::runtime_error("no raw public key");
    }
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(raw), static_cast<int>(length)).toBase64());
}

QByteArray ReleaseSigner::sign(const QByteArray& payload) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    // Ed25519 signs in one pass over the whole message, so no digest is named and a single
    // EVP_DigestSign call takes the entire payload. Its signature is always 64 bytes.
    const bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                    EVP_DigestSign(context, signature, &length,
                                   reinterpret_cast<const unsigned char*>(payload.constData()),
                                   static_cast<size_t>(payload.size())) == 1;
    // The context is freed before the check, so a throw does not leave it behind; EVP_MD_CTX_free
    // accepts null.
    EVP_MD_CTX_free(context);
    if (!ok) {
        throw std::runtime_error("Ed25519 signing failed");
    }
    return QByteArray(reinterpret_cast<const char*>(signature), static_cast<int>(length));
}

nlohmann::ordered_json ReleaseSigner::envelope(const QByteArray& payload, const std::string& keyId) const {
    return {{"keyId", keyId},
            {"signedPayload", payload.toBase64().toStdString()},
            {"signature", sign(payload).toBase64().toStdString()}};
}

nlohmann::ordered_json releasePayload(long long build, const std::string& version, const std::string& origin,
                                      const std::string& sha256, long long size) {
    return {{"schemaVersion", 1},
            {"appId", "com.kalvora.norvik_shop"},
            {"version", version},
            {"minimumSupportedVersion", "1.0.0"},
            {"buildNumber", build},
            {"mandatory", false},
            {"notes", "Hata düzeltmeleri."},
            {"publishedAt", "2026-12-01T08:30:00Z"},
            {"platforms",
             {{"windows",
               {{"url", origin + "/downloads/" + std::to_string(build) + "/Pelvoran-Setup.exe"},
                {"sha256", sha256},
                {"size", size}}}}}};
}

}  // namespace pelvoran::test
