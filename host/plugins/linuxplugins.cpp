// The Linux launcher's native plugins: protected storage on the Secret Service and Qt's file dialogs.
#include "linuxfiledialogs.h"
#include "linuxsecretstore.h"
#include "nativeplugins.h"
#include "nativestore.h"

namespace pelvoran::host {
namespace {

// The Secret Service store in standard types, for the plugin table.
class LinuxNativeStore final : public NativeStore {
public:
    std::optional<std::string> read(const std::string& key) override {
        const auto value = m_store.read(QString::fromStdString(key));
        return value ? std::optional<std::string>(value->toStdString()) : std::nullopt;
    }
    void write(const std::string& key, const std::string& value) override {
        m_store.write(QString::fromStdString(key), QString::fromStdString(value));
    }
    void remove(const std::string& key) override { m_store.remove(QString::fromStdString(key)); }
    std::map<std::string, std::string> readAll() override {
        std::map<std::string, std::string> values;
        const QMap<QString, QString> all = m_store.readAll();
        for (auto it = all.begin(); it != all.end(); ++it) {
            values.emplace(it.key().toStdString(), it.value().toStdString());
        }
        return values;
    }

private:
    LinuxSecretStore m_store;
};

}  // namespace
}  // namespace pelvoran::host

extern "C" void pelvoran_file_dialogs_register_with_registrar(PelvoranPluginRegistrar* registrar) {
    if (!registrar) {
        return;
    }
    const PelvoranFileDialogs table =
        pelvoran::host::LinuxFileDialogs::table(registrar->viewWindow(registrar));
    registrar->registerPlugin(registrar, &table);
}

extern "C" void pelvoran_secure_storage_register_with_registrar(PelvoranPluginRegistrar* registrar) {
    // Without a Secret Service nothing would outlive the process: register nothing, so the app says so.
    if (!registrar || !pelvoran::host::LinuxSecretStore::available()) {
        return;
    }
    const PelvoranSecureStorage table =
        pelvoran::host::storageTable(std::make_unique<pelvoran::host::LinuxNativeStore>());
    registrar->registerPlugin(registrar, &table);
}
