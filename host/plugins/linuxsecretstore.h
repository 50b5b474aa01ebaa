#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

using SecretItem = struct _SecretItem;
using GAsyncResult = struct _GAsyncResult;
using GMainContext = struct _GMainContext;
using GObject = struct _GObject;
using GAsyncReadyCallback = void (*)(GObject*, GAsyncResult*, void*);
using GError = struct _GError;
using GHashTable = struct _GHashTable;
using GList = struct _GList;

namespace pelvoran::host {

// Protected storage in the user's Secret Service keyring (libsecret): one item per key under the
// app's own schema, the key as its attribute and the value as its text secret. Every call goes to the
// default collection with libsecret's default options; failures throw StateError. The calls wait for the
// service: the app makes them from its storage worker thread, one at a time.
//
// A key's item, once found, is kept: its next write replaces only the secret (one call through
// libsecret, no search for the collection and the item), and a write the kept item refuses is made
// again the full way.
class LinuxSecretStore final {
public:
    static constexpr const char* schemaName = "norvik.shop.SecureStore";

    LinuxSecretStore();
    ~LinuxSecretStore();
    LinuxSecretStore(const LinuxSecretStore&) = delete;
    LinuxSecretStore& operator=(const LinuxSecretStore&) = delete;

    // Whether a Secret Service answers on the session bus; without one nothing can be kept.
    [[nodiscard]] static bool available();

    std::optional<QString> read(const QString& key);
    void write(const QString& key, const QString& value);
    // The value as UTF-8 bytes, as the plugin table hands it over.
    void writeUtf8(const QByteArray& key, std::string_view value);
    void remove(const QString& key);
    QMap<QString, QString> readAll();

private:
    [[nodiscard]] bool replaceSecret(const QByteArray& key, std::string_view value);
    void keepItemOf(const QByteArray& key);
    void keep(const QByteArray& key, SecretItem* item);
    void forget(const QByteArray& key);
    // Starts an asynchronous libsecret call on the store's own context and waits for its result (owned
    // by the caller).
    GAsyncResult* awaitCall(const std::function<void(GAsyncReadyCallback, void*)>& start);
    void drain();
    // The schema's items with these attributes; the caller owns the list and its items.
    GList* search(GHashTable* attributes, int flags, GError** error);

    GMainContext* m_context;
    std::map<QByteArray, SecretItem*> m_items;
};

}  // namespace pelvoran::host
