#pragma once
#include <memory>

#include "core/net/pluginsecurestore.h"
#include "nativeplugins.h"

namespace pelvoran::test {

// The app's protected storage on the native plugin's table, registered the way the host registers it;
// null when the plugin registered nothing. Only for targets that link the host plugins.
inline std::unique_ptr<PluginSecureStore> registeredPluginStorage() {
    std::unique_ptr<PluginSecureStore> store;
    PelvoranPluginRegistrar registrar{
        "secure_storage", &store,
        [](PelvoranPluginRegistrar* self, const void* table) {
            static_cast<std::unique_ptr<PluginSecureStore>*>(self->engineData)
                ->reset(new PluginSecureStore(*static_cast<const PelvoranSecureStorage*>(table)));
        },
        nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    return store;
}

}  // namespace pelvoran::test
