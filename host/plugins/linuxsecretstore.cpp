// libsecret first: glib's headers use names that Qt defines as macros.
#include <libsecret/secret.h>

#include "linuxsecretstore.h"

#include <memory>

#include "core/net/errors.h"

namespace pelvoran::host {
namespace {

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
    if (error) {
        g_error_free(error);
        throw StateError(QString::fromUtf8(text));
    }
}

constexpr const char* kReadFailed = "Güvenli depo okunamadı.";
constexpr const char* kWriteFailed = "Güvenli depoya yazılamadı.";

}  // namespace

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

void LinuxSecretStore::write(const QString& key, const QString& value) {
    GError* error = nullptr;
    const QByteArray name = key.toUtf8();
    const QByteArray label = "norvik " + name;
    const QByteArray secret = value.toUtf8();
    // An item with the same attributes is replaced, so each key has one item.
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
                                   nullptr, &error, "key", name.constData(), nullptr);
    check(error, kWriteFailed);
    if (!stored) {
        throw StateError(QString::fromUtf8(kWriteFailed));
    }
}

void LinuxSecretStore::remove(const QString& key) {
    GError* error = nullptr;
    const QByteArray name = key.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &error, "key", name.constData(), nullptr);
    check(error, kWriteFailed);
}

QMap<QString, QString> LinuxSecretStore::readAll() {
    GError* error = nullptr;
    std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> none(g_hash_table_new(g_str_hash, g_str_equal),
                                                                    g_hash_table_unref);
    // Every item of the schema: the schema's name is itself an attribute of each item.
    GList* items = secret_service_search_sync(
        nullptr, schema(), none.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &error);
    check(error, kReadFailed);
    QMap<QString, QString> values;
    for (GList* it = items; it; it = it->next) {
        auto* item = static_cast<SecretItem*>(it->data);
        GHashTable* attributes = secret_item_get_attributes(item);
        const auto* key = static_cast<const gchar*>(g_hash_table_lookup(attributes, "key"));
        SecretValue* secret = secret_item_get_secret(item);
        const gchar* text = secret ? secret_value_get_text(secret) : nullptr;
        if (key && text) {
            values.insert(QString::fromUtf8(key), QString::fromUtf8(text));
        }
        if (secret) {
            secret_value_unref(secret);
        }
        g_hash_table_unref(attributes);
    }
    g_list_free_full(items, g_object_unref);
    return values;
}

}  // namespace pelvoran::host
