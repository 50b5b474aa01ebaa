#pragma once
#include <QMap>
#include <QString>
#include <optional>

namespace pelvoran::host {

// Protected storage in the user's Secret Service keyring (libsecret): one item per key under the
// app's own schema, the key as its attribute and the value as its text secret. Every call goes to the
// default collection with libsecret's default options; failures throw StateError. The calls wait for the
// service: the app makes them from its storage worker thread, one at a time.
class LinuxSecretStore final {
public:
    static constexpr const char* schemaName = "norvik.shop.SecureStore";

    // Whether a Secret Service answers on the session bus; without one nothing can be kept.
    [[nodiscard]] static bool available();

    std::optional<QString> read(const QString& key);
    void write(const QString& key, const QString& value);
    void remove(const QString& key);
    QMap<QString, QString> readAll();
};

}  // namespace pelvoran::host
