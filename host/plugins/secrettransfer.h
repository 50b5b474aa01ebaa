#pragma once
#include <string>
#include <string_view>

using GDBusConnection = struct _GDBusConnection;
using GVariant = struct _GVariant;
using gcry_cipher_hd_t = struct gcry_cipher_handle*;

namespace pelvoran::host {

// The Secret Service's encrypted transfer ("dh-ietf1024-sha256-aes128-cbc-pkcs7"): a session agreed
// with the service by Diffie-Hellman, and a value sent as AES-128-CBC under the session's key. The
// store uses it to replace a kept item's secret in one call that carries the value once; libsecret's
// own path copies a large value into locked memory several times on the way, which costs more than
// the call itself. Calls wait for the service, on the caller's thread; one at a time.
class SecretTransfer final {
public:
    static constexpr const char* algorithm = "dh-ietf1024-sha256-aes128-cbc-pkcs7";

    SecretTransfer() = default;
    ~SecretTransfer();
    SecretTransfer(const SecretTransfer&) = delete;
    SecretTransfer& operator=(const SecretTransfer&) = delete;

    enum class Outcome {
        Replaced,
        // The service refused the write (item gone or locked, session closed); the session is dropped
        // and the next call agrees another one.
        Refused,
        // No session could be agreed (the service may not offer the transfer); nothing was sent.
        NoSession
    };
    // Replaces the secret of the item at itemPath with value (text/plain).
    [[nodiscard]] Outcome setSecret(const char* itemPath, std::string_view value);

private:
    bool open();
    void close();
    // The (oayays) secret struct of value, floating; null when it could not be encrypted.
    GVariant* encode(std::string_view value);

    GDBusConnection* m_bus = nullptr;
    std::string m_session;
    gcry_cipher_hd_t m_cipher = nullptr;
};

}  // namespace pelvoran::host
