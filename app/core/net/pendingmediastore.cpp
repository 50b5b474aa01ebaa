/*
 * Encrypts and stores the full bodies of journalled writes, one file for each journal key and
 * operation, under a single device key kept as base64 in the SecureStore. Each file is laid out as
 * a 12-byte nonce, then AES-256-GCM ciphertext, then a 16-byte tag. The key is made on m_keyChain
 * and, when it is absent, under a lock file shared across processes, with a second read. Sealing
 * and opening run on m_sealer, a one-thread pool, so its tasks run one at a time. Files are
 * write-once: sealing a path again must carry the same body.
 */
#include "core/net/pendingmediastore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "core/net/errors.h"
#include "core/net/libcrypto.h"
#include "core/net/onpool.h"
#include "core/net/privatefolder.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace pelvoran {
namespace {

// A sealed file is nonce plus ciphertext plus tag, so it is 28 bytes longer than its plaintext.
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

const QString kUnreadable = QStringLiteral("Bekleyen dosya okunamadı.");
const QString kUnwritable = QStringLiteral("Bekleyen dosya kaydedilemedi.");

// Frees the context on every exit from encrypt or decrypt, including the throws; callers test ctx
// before they use it.
struct CipherContext {
    const LibCrypto& crypto = libCrypto();
    EVP_CIPHER_CTX* ctx = crypto.EVP_CIPHER_CTX_new();
    ~CipherContext() { crypto.EVP_CIPHER_CTX_free(ctx); }
};

auto bytes(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}
auto bytes(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

QByteArray randomBytes(int n) {
    QByteArray out(n, Qt::Uninitialized);
    if (libCrypto().RAND_bytes(bytes(out), n) != 1) {
        throw StateError(kNoRandomText);
    }
    return out;
}

// A fresh random nonce on each call makes two seals of the same body differ byte for byte, which
// is why sealMedia compares decrypted text instead.
QByteArray encrypt(const QByteArray& key, const QByteArray& plain) {
    const QByteArray nonce = randomBytes(kNonceBytes);
    CipherContext c;
    const LibCrypto& crypto = c.crypto;
    // Sized up front: for 100 plain bytes the output is 12 + 100 + 16 = 128, with the nonce copied
    // to the front and the tag written last.
    QByteArray out(kNonceBytes + plain.size() + kTagBytes, Qt::Uninitialized);
    std::copy(nonce.begin(), nonce.end(), out.begin());
    int len = 0;
    int total = 0;
    auto* cipherText = bytes(out) + kNonceBytes;
    bool ok =
        c.ctx && crypto.EVP_EncryptInit_ex(c.ctx, crypto.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        crypto.EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        crypto.EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
        crypto.EVP_EncryptUpdate(c.ctx, cipherText, &len, bytes(plain), static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && crypto.EVP_EncryptFinal_ex(c.ctx, cipherText + total, &len) == 1;
    total += len;
    // total must equal plain.size() before the tag is placed directly after the ciphertext.
    ok = ok && total == plain.size() &&
         crypto.EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, cipherText + total) == 1;
    if (!ok) {
        throw StateError(kUnwritable);
    }
    return out;
}

QByteArray decrypt(const QByteArray& key, const QByteArray& file) {
    // Anything shorter than 28 bytes cannot hold a nonce and a tag, so it is refused before any
    // slicing.
    if (file.size() < kNonceBytes + kTagBytes) {
        throw StateError(kUnreadable);
    }
    const QByteArray nonce = file.left(kNonceBytes);
    QByteArray tag = file.right(kTagBytes);
    // For a 128-byte file the ciphertext is bytes 12 to 111, which is 100 bytes.
    const QByteArray cipherText = file.mid(kNonceBytes, file.size() - kNonceBytes - kTagBytes);
    CipherContext c;
    const LibCrypto& crypto = c.crypto;
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    int len = 0;
    int total = 0;
    bool ok = c.ctx &&
              crypto.EVP_DecryptInit_ex(c.ctx, crypto.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              crypto.EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
              crypto.EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
              crypto.EVP_DecryptUpdate(c.ctx, bytes(plain), &len, bytes(cipherText),
                                       static_cast<int>(cipherText.size())) == 1;
    total = len;
    // The expected tag is set after Update and checked by Final, which fails when the file or the
    // key differs from what sealed it; then nothing decrypted is returned.
    ok = ok && crypto.EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) == 1 &&
         crypto.EVP_DecryptFinal_ex(c.ctx, bytes(plain) + total, &len) == 1;
    if (!ok) {
        throw StateError(kUnreadable);
    }
    // The buffer was sized to the ciphertext; it is cut to what Update and Final reported.
    plain.truncate(total + len);
    return plain;
}

// Flushes Qt's buffer and then asks the OS to commit it to the device, before the caller renames
// the file into place.
bool syncToDisk(QFile& file) {
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A missing file, a failed tag check and a body that is not a JSON object all end in StateError.
Json openFile(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(kUnreadable);
    }
    const QByteArray content = file.readAll();
    const QByteArray plain = decrypt(key, content);
    auto parsed = parseJson(plain);
    if (!parsed || !parsed->is_object()) {
        throw StateError(kUnreadable);
    }
    return *parsed;
}

void sealMedia(const QString& path, const QByteArray& key, const Json& payload) {
    const QString text = compactJson(payload);
    // An existing file is compared through its decrypted compact JSON. The same body returns
    // without writing, and any other body throws.
    if (QFileInfo::exists(path)) {
        if (compactJson(openFile(path, key)) != text) {
            throw StateError(QStringLiteral("Bekleyen dosyanın içeriği değiştirilemez."));
        }
        return;
    }
    const QByteArray sealed = encrypt(key, text.toUtf8());
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    // The file exists complete or not at all: written aside, flushed to disk, then renamed.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(sealed) == sealed.size() && syncToDisk(file);
    file.close();
    // On any failure the temporary file is removed, so no partial file is left beside the real
    // one.
    if (!written || !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw StateError(kUnwritable);
    }
}

}  // namespace

// The lock's path is given as a function that asks appSupportDir, not as a fixed text.
PendingMediaStore::PendingMediaStore(SecureStore& store, std::function<QString()> appSupportDir)
    : m_store(store), m_appSupportDir(appSupportDir), m_keyLock([appSupportDir] {
          return QDir(appSupportDir()).filePath(QStringLiteral("pending-media-key.lock"));
      }) {
    // One write at a time, in the order asked.
    m_sealer.setMaxThreadCount(1);
}

QString PendingMediaStore::folder() const {
    return QDir(m_appSupportDir()).filePath(QString::fromLatin1(folderName));
}

// Each key request runs readOrMakeKey on m_keyChain, so two requests in this window never both
// find the key missing.
QCoro::Task<QByteArray> PendingMediaStore::mediaKey() {
    std::function<QCoro::Task<QByteArray>()> step = [this] {
        return readOrMakeKey();
    };
    QCoro::Task<QByteArray> keying = m_keyChain.run<QByteArray>(std::move(step));
    co_return co_await std::move(keying);
}

QCoro::Task<std::optional<QByteArray>> PendingMediaStore::readKey() {
    QCoro::Task<std::optional<QString>> reading = m_store.read(QString::fromLatin1(keyName));
    const std::optional<QString> stored = co_await std::move(reading);
    if (!stored) {
        co_return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A stored value that is not strict base64, or is not 32 bytes, throws instead of falling
    // through to making a key, since a new key could not open files sealed under the old one.
    if (!decoded || decoded.decoded.size() != kKeyBytes) {
        throw StateError(kUnreadable);
    }
    co_return decoded.decoded;
}

QCoro::Task<QByteArray> PendingMediaStore::readOrMakeKey() {
    QCoro::Task<std::optional<QByteArray>> reading = readKey();
    if (auto stored = co_await std::move(reading)) {
        co_return *stored;
    }
    // Made under the lock and only when still missing there: another window may have just made one.
    QCoro::Task<std::shared_ptr<ProcessLock::Held>> locking = m_keyLock.acquire();
    const std::shared_ptr<ProcessLock::Held> held = co_await std::move(locking);
    // Reading again under the lock stops two windows from each writing a key: the one that waited
    // finds the key the other one made.
    QCoro::Task<std::optional<QByteArray>> again = readKey();
    if (auto stored = co_await std::move(again)) {
        co_return *stored;
    }
    // held keeps the lock until this coroutine returns, so the write below finishes before another
    // window reads again.
    const QByteArray key = randomBytes(kKeyBytes);
    QCoro::Task<void> writing =
        m_store.write(QString::fromLatin1(keyName), QString::fromLatin1(key.toBase64()));
    co_await std::move(writing);
    co_return key;
}

QString PendingMediaStore::mediaFileFor(const QString& journalKey, const QString& operationId) {
    const QString dir = folder();
    if (!makePrivateFolder(dir)) {
        throw StateError(kUnwritable);
    }
    // Hashing gives one fixed file name for each journal key and operation pair, without putting
    // server URLs or identifiers into the name.
    const QByteArray digest =
        QCryptographicHash::hash((journalKey + u'/' + operationId).toUtf8(), QCryptographicHash::Sha256);
    return QDir(dir).filePath(QString::fromLatin1(digest.toHex()) + QStringLiteral(".aes"));
}

QCoro::Task<void> PendingMediaStore::writeMedia(QString journalKey, QString operationId, Json payload) {
    const QString path = mediaFileFor(journalKey, operationId);
    QCoro::Task<QByteArray> keying = mediaKey();
    const QByteArray key = co_await std::move(keying);
    // The payload is moved into the closure, and encryption and the disk write run on m_sealer.
    std::function<void()> seal = [path, key, payload = std::move(payload)] {
        sealMedia(path, key, payload);
    };
    QCoro::Task<void> sealing = onPool(m_sealer, std::move(seal));
    co_await std::move(sealing);
}

QCoro::Task<Json> PendingMediaStore::readMedia(QString journalKey, QString operationId) {
    QCoro::Task<QByteArray> keying = mediaKey();
    const QByteArray key = co_await std::move(keying);
    QCoro::Task<Json> opening = openMedia(std::move(journalKey), std::move(operationId), key);
    co_return co_await std::move(opening);
}

QCoro::Task<Json> PendingMediaStore::openMedia(QString journalKey, QString operationId, QByteArray key) {
    // The path is computed on the calling thread when the closure is built, so a failure to create
    // the folder throws before anything is queued.
    std::function<Json()> open = [path = mediaFileFor(journalKey, operationId), key = std::move(key)] {
        return openFile(path, key);
    };
    QCoro::Task<Json> opening = onPool(m_sealer, std::move(open));
    co_return co_await std::move(opening);
}

void PendingMediaStore::deleteMedia(const QString& journalKey, const QString& operationId) {
    const QString path = mediaFileFor(journalKey, operationId);
    // A missing file counts as already deleted; only a failed removal of an existing file throws.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw StateError(QStringLiteral("Bekleyen dosya silinemedi."));
    }
}

}  // namespace pelvoran
