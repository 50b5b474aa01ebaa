#pragma once
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace pelvoran {

// The libcrypto functions the app calls, each member named as its function.
#define PELVORAN_LIBCRYPTO_FUNCTIONS(X) \
    X(EVP_CIPHER_CTX_new)               \
    X(EVP_CIPHER_CTX_free)              \
    X(EVP_CIPHER_CTX_ctrl)              \
    X(EVP_aes_256_gcm)                  \
    X(EVP_EncryptInit_ex)               \
    X(EVP_EncryptUpdate)                \
    X(EVP_EncryptFinal_ex)              \
    X(EVP_DecryptInit_ex)               \
    X(EVP_DecryptUpdate)                \
    X(EVP_DecryptFinal_ex)              \
    X(EVP_MD_CTX_new)                   \
    X(EVP_MD_CTX_free)                  \
    X(EVP_sha256)                       \
    X(EVP_DigestInit_ex)                \
    X(EVP_DigestUpdate)                 \
    X(EVP_DigestFinal_ex)               \
    X(EVP_PKEY_new_raw_public_key)      \
    X(EVP_PKEY_free)                    \
    X(EVP_DigestVerifyInit)             \
    X(EVP_DigestVerify)                 \
    X(RAND_bytes)

struct LibCrypto {
#define PELVORAN_LIBCRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    PELVORAN_LIBCRYPTO_FUNCTIONS(PELVORAN_LIBCRYPTO_MEMBER)
#undef PELVORAN_LIBCRYPTO_MEMBER
};

// OpenSSL's libcrypto. Outside Windows it is opened on first use, not with the app module: loading it
// costs milliseconds that the first frame would otherwise wait for, and nothing before that frame
// needs it. Throws StateError when it cannot be opened.
[[nodiscard]] const LibCrypto& libCrypto();

}  // namespace pelvoran
