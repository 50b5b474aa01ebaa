#pragma once
#include "core/net/securestore.h"

namespace pelvoran::host {

// Protected storage in the user's Secret Service keyring (libsecret): one item per key under the
// app's own schema, the key as its attribute and the value as its text secret. Every call goes to the
// default collection with libsecret's default options; failures throw StateError.
class LinuxSecretStore final : public SecureStore {
public:
    static constexpr const char* schemaName = "norvik.shop.SecureStore";

    // Whether a Secret Service answers on the session bus; without one nothing can be kept.
    [[nodiscard]] static bool available();

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    QMap<QString, QString> readAll() override;
};

}  // namespace pelvoran::host
