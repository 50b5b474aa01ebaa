#pragma once
#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <functional>

#include <QCoro/QCoroTask>

#include "core/net/json.h"
#include "core/net/processlock.h"
#include "core/net/securestore.h"
#include "core/net/serialchain.h"

namespace pelvoran {

// Whole bodies of journalled writes that carry a photo or a file, kept encrypted on disk instead of in
// the protected storage: AES-256-GCM under one device key, one file per journal key and operation.
// Failures throw StateError (or the store's own failure).
class PendingMediaStore {
public:
    // appSupportDir is asked on every use, so a test (or the host) may set the folder late.
    PendingMediaStore(SecureStore& store, std::function<QString()> appSupportDir);

    static constexpr const char* keyName = "norvik.pending-media.key";
    static constexpr const char* folderName = "pending-media";

    // The 32 key bytes; made from the secure random source and stored at first use (one at a time, in
    // this window and across windows under a lock file of their own, so two first uses never make two
    // keys).
    [[nodiscard]] QCoro::Task<QByteArray> mediaKey();
    // "<appSupportDir>/pending-media/<sha256 hex of journalKey + "/" + operationId>.aes"; folder created.
    [[nodiscard]] QString mediaFileFor(const QString& journalKey, const QString& operationId);
    // Stores payload encrypted; an existing file must already hold the same body. Encrypted and written
    // on the store's own thread: a photo is megabytes, and the flush waits for the disk.
    QCoro::Task<void> writeMedia(QString journalKey, QString operationId, Json payload);
    // The body decrypted; fails when the file is missing, short, tampered with or the key changed.
    [[nodiscard]] QCoro::Task<Json> readMedia(QString journalKey, QString operationId);
    // readMedia with the key already read; read and decrypted on the store's own thread, after the
    // writes asked before it.
    [[nodiscard]] QCoro::Task<Json> openMedia(QString journalKey, QString operationId, QByteArray key);
    // Deletes the file when it exists.
    void deleteMedia(const QString& journalKey, const QString& operationId);

private:
    [[nodiscard]] QString folder() const;
    QCoro::Task<QByteArray> readOrMakeKey();
    QCoro::Task<std::optional<QByteArray>> readKey();

    SecureStore& m_store;
    std::function<QString()> m_appSupportDir;
    SerialChain m_keyChain;
    ProcessLock m_keyLock;
    // Last: destroyed first, it waits for a write under way.
    QThreadPool m_sealer;
};

}  // namespace pelvoran
