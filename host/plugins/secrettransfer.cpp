/*
 * Sends a value to the Secret Service encrypted under a session key. Open agrees a session by
 * Diffie-Hellman over D-Bus and derives an AES-128 key from the shared value. Encode pads and
 * encrypts the value into the service's secret struct, and setSecret passes it to the item's
 * SetSecret method. The session path and cipher handle are reused between calls until a refusal or
 * failure calls close. The bus connection lasts as long as the object, and secret intermediates
 * are wiped before they go out of scope.
 */
#include <gcrypt.h>
#include <gio/gio.h>

#include "secrettransfer.h"

#include <cstring>
#include <memory>
#include <vector>

namespace pelvoran::host {
namespace {

// The second Oakley group (1024-bit MODP, generator 2), as the transfer names it.
constexpr const char* kPrime =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";
// Here 128 bytes are 1024 bits, the size of the prime. A shared value must have exactly this
// length. kBlock is both the AES block size and the key size.
constexpr size_t kPrimeBytes = 128;
constexpr size_t kBlock = 16;
// Every call uses NO_AUTO_START, so the service must already be running.
constexpr const char* kService = "org.freedesktop.secrets";

struct MpiDeleter {
    void operator()(gcry_mpi_t value) const {
        // Clears before it frees: the private half and the shared value must not linger.
        gcry_mpi_set_ui(value, 0);
        gcry_mpi_release(value);
    }
};
using Mpi = std::unique_ptr<gcry_mpi, MpiDeleter>;

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

// Allocated for a 1024-bit value.
Mpi newMpi() {
    return Mpi(gcry_mpi_new(kPrimeBytes * 8));
}

// The value's unsigned big-endian bytes.
std::vector<unsigned char> bytesOf(gcry_mpi_t value) {
    // The first print, with no buffer, only measures the length, and the second writes the bytes.
    // The unsigned format drops leading zero bytes, so the size check in open relies on this to
    // detect a shared value that starts with a zero byte.
    size_t length = 0;
    gcry_mpi_print(GCRYMPI_FMT_USG, nullptr, 0, &length, value);
    std::vector<unsigned char> bytes(length);
    gcry_mpi_print(GCRYMPI_FMT_USG, bytes.data(), bytes.size(), &length, value);
    bytes.resize(length);
    return bytes;
}

// The secure flag keeps the key in libgcrypt's secure memory. The out buffer needs 32 bytes. The
// function returns false when the handle or the key cannot be set, and out is then left untouched.
bool hmacSha256(const unsigned char* key, size_t keyLength, const unsigned char* data, size_t length,
                unsigned char* out) {
    gcry_md_hd_t md = nullptr;
    if (gcry_md_open(&md, GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC | GCRY_MD_FLAG_SECURE) != 0) {
        return false;
    }
    const bool made = gcry_md_setkey(md, key, keyLength) == 0;
    if (made) {
        gcry_md_write(md, data, length);
        std::memcpy(out, gcry_md_read(md, GCRY_MD_SHA256), 32);
    }
    gcry_md_close(md);
    return made;
}

// HKDF-SHA256 without salt or info, 16 bytes out: the AES key from the shared value.
bool aesKeyOf(const std::vector<unsigned char>& shared, unsigned char* key) {
    // The extract step with a 32-byte zero salt gives prk. The expand step with empty info and
    // counter 1 gives the first output block, and its first 16 bytes become the key. The key is
    // copied even when made is false, so callers must check the result.
    const unsigned char zeros[32] = {};
    unsigned char prk[32] = {};
    unsigned char block[32] = {};
    const unsigned char counter = 1;
    const bool made = hmacSha256(zeros, sizeof zeros, shared.data(), shared.size(), prk) &&
                      hmacSha256(prk, sizeof prk, &counter, 1, block);
    std::memcpy(key, block, kBlock);
    explicit_bzero(prk, sizeof prk);
    explicit_bzero(block, sizeof block);
    return made;
}

}  // namespace

SecretTransfer::~SecretTransfer() {
    close();
    if (m_bus) {
        g_object_unref(m_bus);
    }
}

SecretTransfer::Outcome SecretTransfer::setSecret(const char* itemPath, std::string_view value) {
    // An empty session path means no session is open. A failed encode closes the session, so the
    // next call agrees a new one.
    if (m_session.empty() && !open()) {
        return Outcome::NoSession;
    }
    GVariant* secret = encode(value);
    if (!secret) {
        close();
        return Outcome::NoSession;
    }
    GError* error = nullptr;
    // The secret struct is floating and is taken over by the "@" in g_variant_new, so it needs no
    // unref here. A timeout of -1 uses the default.
    GVariant* reply = g_dbus_connection_call_sync(m_bus, kService, itemPath, "org.freedesktop.Secret.Item",
                                                  "SetSecret", g_variant_new("(@(oayays))", secret), nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &error);
    if (!reply) {
        g_error_free(error);
        // The service may have restarted or closed the session: the next write agrees a new one.
        close();
        return Outcome::Refused;
    }
    g_variant_unref(reply);
    return Outcome::Replaced;
}

bool SecretTransfer::open() {
    // libsecret normally initialises the library first; asking again is harmless.
    if (!gcry_check_version(GCRYPT_VERSION)) {
        return false;
    }
    // The bus is kept across sessions. Its error text is not asked for.
    if (!m_bus) {
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus) {
            return false;
        }
    }
    gcry_mpi_t scanned = nullptr;
    if (gcry_mpi_scan(&scanned, GCRYMPI_FMT_HEX, kPrime, 0, nullptr) != 0) {
        return false;
    }
    const Mpi prime(scanned);
    // Passing null makes libgcrypt allocate a new value of 2.
    const Mpi generator(gcry_mpi_set_ui(nullptr, 2));
    // A shared value with a leading zero byte is a case two ends have encoded differently over the
    // years; a fresh pair avoids it instead of guessing the service's choice.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Mpi secret = newMpi();
        // The private exponent is 1024 random bits, wiped by MpiDeleter at the end of each
        // attempt.
        gcry_mpi_randomize(secret.get(), kPrimeBytes * 8, GCRY_STRONG_RANDOM);
        const Mpi ours = newMpi();
        gcry_mpi_powm(ours.get(), generator.get(), secret.get(), prime.get());
        const std::vector<unsigned char> publicKey = bytesOf(ours.get());
        GVariant* input =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, publicKey.data(), publicKey.size(), 1);
        GError* error = nullptr;
        const Variant reply(g_dbus_connection_call_sync(
            m_bus, kService, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
            g_variant_new("(sv)", algorithm, input), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
            -1, nullptr, &error));
        if (!reply) {
            g_error_free(error);
            return false;
        }
        GVariant* output = nullptr;
        const gchar* path = nullptr;
        // The "&o" format borrows the path from reply, and it is copied into m_session while reply
        // is still alive. The session is recorded before the checks so that close can end it on
        // the service. The output is a new reference, which theirs owns.
        g_variant_get(reply.get(), "(v&o)", &output, &path);
        m_session = path;
        const Variant theirs(output);
        if (!g_variant_is_of_type(output, G_VARIANT_TYPE_BYTESTRING)) {
            close();
            return false;
        }
        size_t length = 0;
        const void* bytes = g_variant_get_fixed_array(output, &length, 1);
        gcry_mpi_t peer = nullptr;
        if (gcry_mpi_scan(&peer, GCRYMPI_FMT_USG, bytes, length, nullptr) != 0) {
            close();
            return false;
        }
        const Mpi peerKey(peer);
        // The service's half must lie strictly between 1 and p - 1, or the key would be guessable.
        const Mpi top = newMpi();
        gcry_mpi_sub_ui(top.get(), prime.get(), 1);
        if (gcry_mpi_cmp_ui(peerKey.get(), 1) <= 0 || gcry_mpi_cmp(peerKey.get(), top.get()) >= 0) {
            close();
            return false;
        }
        const Mpi shared = newMpi();
        gcry_mpi_powm(shared.get(), peerKey.get(), secret.get(), prime.get());
        std::vector<unsigned char> sharedBytes = bytesOf(shared.get());
        // A shared value with a leading zero byte comes out shorter than 128 bytes. Its session is
        // closed and a fresh pair is tried. After four attempts, open fails.
        if (sharedBytes.size() != kPrimeBytes) {
            close();
            continue;
        }
        unsigned char key[kBlock];
        const bool keyed = aesKeyOf(sharedBytes, key);
        explicit_bzero(sharedBytes.data(), sharedBytes.size());
        // On any failure, close releases a cipher handle that was already opened.
        const bool ready = keyed &&
                           gcry_cipher_open(&m_cipher, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 0) == 0 &&
                           gcry_cipher_setkey(m_cipher, key, sizeof key) == 0;
        explicit_bzero(key, sizeof key);
        if (!ready) {
            close();
        }
        return ready;
    }
    return false;
}

void SecretTransfer::close() {
    // The bus stays. Only the cipher and the session go, so an empty m_session makes setSecret
    // open a new one.
    if (m_cipher) {
        gcry_cipher_close(m_cipher);
        m_cipher = nullptr;
    }
    if (!m_session.empty() && m_bus) {
        // Best effort: the service also closes it when this connection goes.
        g_dbus_connection_call(m_bus, kService, m_session.c_str(), "org.freedesktop.Secret.Session", "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                               nullptr);
    }
    m_session.clear();
}

GVariant* SecretTransfer::encode(std::string_view value) {
    unsigned char iv[kBlock];
    gcry_create_nonce(iv, sizeof iv);
    // PKCS#7: one to sixteen bytes, each holding the count.
    const size_t padding = kBlock - value.size() % kBlock;
    const size_t length = value.size() + padding;
    auto* data = static_cast<unsigned char*>(g_malloc(length));
    std::memcpy(data, value.data(), value.size());
    std::memset(data + value.size(), static_cast<int>(padding), padding);
    // Each call sets a fresh nonce as IV. On failure the plaintext is wiped before it is freed.
    if (gcry_cipher_setiv(m_cipher, iv, sizeof iv) != 0 ||
        gcry_cipher_encrypt(m_cipher, data, length, nullptr, 0) != 0) {
        explicit_bzero(data, length);
        g_free(data);
        return nullptr;
    }
    GVariant* parameters = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, iv, sizeof iv, 1);
    // The buffer passes to the variant, which frees it with g_free once unreferenced.
    GVariant* cipherText =
        g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, data, length, TRUE, g_free, data);
    // The struct is returned floating, for setSecret's g_variant_new to take over.
    return g_variant_new("(o@ay@ays)", m_session.c_str(), parameters, cipherText, "text/plain");
}

}  // namespace pelvoran::host
