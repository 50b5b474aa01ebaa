// The protected-storage plugin library: registers a WindowsSecureStore when DPAPI works for this user.
#include "nativeplugins.h"
#include "windowssecurestore.h"

extern "C" void pelvoran_secure_storage_register_with_registrar(PelvoranPluginRegistrar* registrar) {
    using pelvoran::host::WindowsSecureStore;
    // Unusable storage is not registered at all, so the app says so instead of forgetting everything.
    const std::wstring file = WindowsSecureStore::defaultFile();
    if (!registrar || file.empty() || !WindowsSecureStore::available()) {
        return;
    }
    const PelvoranSecureStorage table =
        pelvoran::host::storageTable(std::make_unique<WindowsSecureStore>(file));
    registrar->registerPlugin(registrar, &table);
}
