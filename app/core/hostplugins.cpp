/*
 * Keeps the registered host services in function-local statics. registerHostPlugin takes ownership
 * of an instance by name, and the getters hand out shared pointers to it.
 */
#include "core/hostplugins.h"

#include <QMap>
#include <cstring>

namespace pelvoran {
namespace {

std::shared_ptr<SecureStore>& registeredStore() {
    static std::shared_ptr<SecureStore> store;
    return store;
}

// Used only when a host registers no storage; nothing then outlives the process.
class VolatileStore final : public SecureStore {
public:
    std::optional<QString> read(const QString& key) override {
        auto it = m_values.find(key);
        return it == m_values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString& key, const QString& value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }
    QMap<QString, QString> readAll() override { return m_values; }

private:
    QMap<QString, QString> m_values;
};

std::shared_ptr<FileDialogs>& registeredFileDialogs() {
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

}  // namespace

void registerHostPlugin(const char* name, void* instance) {
    // Unknown names and null pointers are ignored. A second registration under the same name
    // deletes the first instance through reset.
    if (name && std::strcmp(name, "secure_storage") == 0 && instance) {
        registeredStore().reset(static_cast<SecureStore*>(instance));
    } else if (name && std::strcmp(name, "file_dialogs") == 0 && instance) {
        registeredFileDialogs().reset(static_cast<FileDialogs*>(instance));
    }
}

std::shared_ptr<SecureStore> hostSecureStore() {
    // The in-memory store is made on the first request when nothing is registered. A later
    // registration replaces it only for callers that ask after that.
    if (!registeredStore()) {
        registeredStore() = std::make_shared<VolatileStore>();
    }
    return registeredStore();
}

std::shared_ptr<FileDialogs> hostFileDialogs() {
    // Null when no host registered dialogs.
    return registeredFileDialogs();
}

}  // namespace pelvoran
