// The Linux launcher's native plugins: protected storage on the Secret Service and Qt's file dialogs.
#include <mutex>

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
        requireService();
        const auto value = m_store.read(QString::fromStdString(key));
        return value ? std::optional<std::string>(value->toStdString()) : std::nullopt;
    }
    void write(const std::string& key, const std::string& value) override {
        requireService();
        m_store.writeUtf8(QByteArray::fromStdString(key), value);
    }
    void remove(const std::string& key) override {
        requireService();
        m_store.remove(QString::fromStdString(key));
    }
    std::map<std::string, std::string> readAll() override {
        requireService();
        std::map<std::string, std::string> values;
        const QMap<QString, QString> all = m_store.readAll();
        for (auto it = all.begin(); it != all.end(); ++it) {
            values.emplace(it.key().toStdString(), it.value().toStdString());
        }
        return values;
    }

private:
    // Asked on the first call, on the app's storage thread: at registration the D-Bus round trips
    // would hold up the app's first frame. A service lost later is a failure, not a missing store.
    void requireService() {
        std::call_once(m_probed, [this] { m_available = LinuxSecretStore::available(); });
        if (!m_available) {
            throw StorageMissing{};
        }
    }

    LinuxSecretStore m_store;
    std::once_flag m_probed;
    bool m_available = false;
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
    // Without a Secret Service nothing would outlive the process: the store's first call says so, and
    // the app with it.
    if (!registrar) {
        return;
    }
    const PelvoranSecureStorage table =
        pelvoran::host::storageTable(std::make_unique<pelvoran::host::LinuxNativeStore>());
    registrar->registerPlugin(registrar, &table);
}
