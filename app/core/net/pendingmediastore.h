#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "core/net/json.h"
#include "core/net/securestore.h"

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

    // The 32 key bytes; made from the secure random source and stored at first use.
    [[nodiscard]] QByteArray mediaKey();
    // "<appSupportDir>/pending-media/<sha256 hex of journalKey + "/" + operationId>.aes"; folder created.
    [[nodiscard]] QString mediaFileFor(const QString& journalKey, const QString& operationId);
    // Stores payload encrypted; an existing file must already hold the same body.
    void writeMedia(const QString& journalKey, const QString& operationId, const Json& payload);
    // The body decrypted; fails when the file is missing, short, tampered with or the key changed.
    [[nodiscard]] Json readMedia(const QString& journalKey, const QString& operationId);
    // Deletes the file when it exists.
    void deleteMedia(const QString& journalKey, const QString& operationId);

private:
    [[nodiscard]] QString folder() const;

    SecureStore& m_store;
    std::function<QString()> m_appSupportDir;
};

}  // namespace pelvoran
