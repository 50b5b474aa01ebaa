// libsecret first: glib's headers use names that Qt defines as macros.
#include <libsecret/secret.h>

#include "linuxsecretstore.h"

#include <functional>
#include <memory>
#include <string>

#include "core/net/errors.h"

namespace pelvoran::host {
namespace {

// Built once, on first use, in a function-local static. Every attribute after index 0 stays
// zeroed, and a null name ends libsecret's attribute list, so "key" is the only attribute of the
// schema.
const SecretSchema* schema() {
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = LinuxSecretStore::schemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &value;
}

// Throws the store's failure text when libsecret reported an error.
void check(GError* error, const char* text) {
    // The GError is freed here before the throw, so callers never free it themselves. A null error
    // returns at once and leaves the caller to judge the call's own result.
    if (error) {
        g_error_free(error);
        throw StateError(QString::fromUtf8(text));
    }
}

// Both texts are shared by several calls: remove reports its failure with the write text.
constexpr const char* kReadFailed = "Güvenli depo okunamadı.";
constexpr const char* kWriteFailed = "Güvenli depoya yazılamadı.";

}  // namespace

// Any error text is dropped, because only whether a service object came back counts. The reference
// from the lookup is released at once, so the probe keeps nothing open.
bool LinuxSecretStore::available() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error) {
        g_error_free(error);
    }
    if (!service) {
        return false;
    }
    g_object_unref(service);
    return true;
}

// An error throws before the value is looked at. A null value without an error means no item has
// the key, and it comes back as nullopt. The secret is copied into a QString before libsecret's
// buffer is freed.
std::optional<QString> LinuxSecretStore::read(const QString& key) {
    GError* error = nullptr;
    const QByteArray name = key.toUtf8();
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "key", name.constData(), nullptr);
    check(error, kReadFailed);
    if (!value) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(value);
    secret_password_free(value);
    return text;
}

// Each store has a main context of its own, so the callbacks of its asynchronous calls are
// dispatched only when this store iterates that context.
LinuxSecretStore::LinuxSecretStore() : m_context(g_main_context_new()) {}

// The kept items are released first. Drain then delivers whatever is still queued, and only after
// that is the context itself dropped.
LinuxSecretStore::~LinuxSecretStore() {
    for (auto& [key, item] : m_items) {
        g_object_unref(item);
    }
    drain();
    g_main_context_unref(m_context);
}

// The callback takes its own reference to the result, so the result outlives libsecret's call, and
// the caller must unref it. The loop blocks on the context until that callback has run. The
// context is pushed as thread default so libsecret attaches the call to it. It is popped only
// after drain, so no later event of the call is left queued.
GAsyncResult* LinuxSecretStore::awaitCall(const std::function<void(GAsyncReadyCallback, void*)>& start) {
    GAsyncResult* result = nullptr;
    const GAsyncReadyCallback finished = [](GObject*, GAsyncResult* done, gpointer user) {
        *static_cast<GAsyncResult**>(user) = G_ASYNC_RESULT(g_object_ref(done));
    };
    g_main_context_push_thread_default(m_context);
    start(finished, &result);
    while (!result) {
        g_main_context_iteration(m_context, TRUE);
    }
    drain();
    g_main_context_pop_thread_default(m_context);
    return result;
}

void LinuxSecretStore::drain() {
    // The kept items' change signals arrive on the store's context: delivered now, they never pile up.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
}

GList* LinuxSecretStore::search(GHashTable* attributes, int flags, GError** error) {
    // On the store's own context, so the items kept from it deliver their signals there.
    GAsyncResult* result = awaitCall([&](GAsyncReadyCallback finished, gpointer user) {
        secret_service_search(nullptr, schema(), attributes, static_cast<SecretSearchFlags>(flags), nullptr,
                              finished, user);
    });
    // The finish call reads the result but does not release it, hence the unref. On failure the
    // list is null and error is set.
    GList* items = secret_service_search_finish(nullptr, result, error);
    g_object_unref(result);
    return items;
}

// Goes through writeUtf8, so both entry points share the kept-item shortcut.
void LinuxSecretStore::write(const QString& key, const QString& value) {
    const QByteArray secret = value.toUtf8();
    writeUtf8(key.toUtf8(), std::string_view(secret.constData(), static_cast<size_t>(secret.size())));
}

// The kept item is tried first. Only when there is none, or it refused, does the full store run,
// and then the item is searched for and kept. For example, the first write of "token" stores and
// keeps its item, and a second write of "token" ends in replaceSecret.
void LinuxSecretStore::writeUtf8(const QByteArray& key, std::string_view value) {
    if (replaceSecret(key, value)) {
        return;
    }
    GError* error = nullptr;
    const QByteArray label = "norvik " + key;
    // libsecret takes the text up to its end.
    const std::string secret(value);
    // An item with the same attributes is replaced, so each key has one item.
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.c_str(),
                                   nullptr, &error, "key", key.constData(), nullptr);
    // A false result without an error throws the same write failure text.
    check(error, kWriteFailed);
    if (!stored) {
        throw StateError(QString::fromUtf8(kWriteFailed));
    }
    keepItemOf(key);
}

// An unknown key returns false without any service call. A refused replace drops its error text,
// and forget removes the kept item, so the caller's full write starts with nothing kept.
bool LinuxSecretStore::replaceSecret(const QByteArray& key, std::string_view value) {
    const auto kept = m_items.find(key);
    if (kept == m_items.end()) {
        return false;
    }
    SecretItem* item = kept->second;
    // Copied by its length, so the value need not end with a null byte.
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    GAsyncResult* result = awaitCall([&](GAsyncReadyCallback finished, gpointer user) {
        secret_item_set_secret(item, secret, nullptr, finished, user);
    });
    secret_value_unref(secret);
    GError* error = nullptr;
    const bool replaced = secret_item_set_secret_finish(item, result, &error) != FALSE;
    g_object_unref(result);
    if (error) {
        g_error_free(error);
    }
    if (!replaced) {
        // Deleted or locked meanwhile, or the service restarted: the full way finds out which.
        forget(key);
    }
    return replaced;
}

void LinuxSecretStore::keepItemOf(const QByteArray& key) {
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> attributes(
        g_hash_table_new(g_str_hash, g_str_equal), g_hash_table_unref);
    // The table owns neither key nor value. The key's bytes stay valid for the whole search
    // because key outlives the table.
    g_hash_table_insert(attributes.get(), const_cast<char*>("key"), const_cast<char*>(key.constData()));
    GError* error = nullptr;
    GList* items = search(attributes.get(), SECRET_SEARCH_ALL, &error);
    if (error) {
        // The value is stored; only the quicker next write is lost.
        g_error_free(error);
        return;
    }
    // With more than one item under the key, reads could meet another one than a kept item.
    if (items && !items->next) {
        keep(key, static_cast<SecretItem*>(items->data));
    }
    // The list holds one reference per item. Keep took its own, so freeing them all here leaves
    // only the kept item alive.
    g_list_free_full(items, g_object_unref);
}

void LinuxSecretStore::keep(const QByteArray& key, SecretItem* item) {
    // Any earlier item under the key is released first, so m_items never holds two references for
    // one key.
    forget(key);
    m_items.emplace(key, static_cast<SecretItem*>(g_object_ref(item)));
}

void LinuxSecretStore::forget(const QByteArray& key) {
    if (const auto kept = m_items.find(key); kept != m_items.end()) {
        g_object_unref(kept->second);
        m_items.erase(kept);
    }
}

void LinuxSecretStore::remove(const QString& key) {
    GError* error = nullptr;
    const QByteArray name = key.toUtf8();
    // The kept item is dropped before the clear, so even a clear that throws leaves no item for a
    // later write to use.
    forget(name);
    secret_password_clear_sync(schema(), nullptr, &error, "key", name.constData(), nullptr);
    check(error, kWriteFailed);
}

QMap<QString, QString> LinuxSecretStore::readAll() {
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> none(g_hash_table_new(g_str_hash, g_str_equal),
                                                                    g_hash_table_unref);
    // Every item of the schema: its name is itself an attribute of each item.
    GError* error = nullptr;
    // Unlock and load-secrets are added so that secret_item_get_secret below can give each item's
    // text without another call.
    GList* items =
        search(none.get(), SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS, &error);
    check(error, kReadFailed);
    QMap<QString, QString> values;
    // Collects each key's item so the kept items can be set after the walk. A null marks a key met
    // more than once. For example, with two items under "a", the later value wins in values,
    // because QMap insert replaces, and "a" is forgotten rather than kept.
    std::map<QByteArray, SecretItem*> found;
    for (GList* it = items; it; it = it->next) {
        auto* item = static_cast<SecretItem*>(it->data);
        GHashTable* attributes = secret_item_get_attributes(item);
        const auto* key = static_cast<const gchar*>(g_hash_table_lookup(attributes, "key"));
        // Null when the secret was not loaded. Items lacking a key attribute or a text secret are
        // skipped.
        SecretValue* secret = secret_item_get_secret(item);
        const gchar* text = secret ? secret_value_get_text(secret) : nullptr;
        if (key && text) {
            values.insert(QString::fromUtf8(key), QString::fromUtf8(text));
            // A key met twice is not kept (as in keepItemOf).
            const auto [place, first] = found.emplace(QByteArray(key), item);
            if (!first) {
                place->second = nullptr;
            }
        }
        if (secret) {
            secret_value_unref(secret);
        }
        g_hash_table_unref(attributes);
    }
    for (const auto& [key, item] : found) {
        if (item) {
            // Keep takes its own reference before the list's references are freed below.
            keep(key, item);
        } else {
            forget(key);
        }
    }
    g_list_free_full(items, g_object_unref);
    return values;
}

}  // namespace pelvoran::host
