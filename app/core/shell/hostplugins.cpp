/*
 * Keeps one process-wide slot per plugin name. Registering wraps the raw pointer in a shared_ptr,
 * the getters hand out shares of it, and releaseHostPlugins empties both slots.
 */
#include "core/shell/hostplugins.h"

#include <cstring>

namespace pelvoran {
namespace {

std::shared_ptr<SecureStore>& registeredStore() {
    static std::shared_ptr<SecureStore> store;
    return store;
}

std::shared_ptr<FileDialogs>& registeredFileDialogs() {
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

}  // namespace

void registerHostPlugin(const char* name, void* instance) {
    // A null name, a null instance or an unknown name is ignored. Registering a name again
    // replaces the slot, dropping the app's share of the earlier instance.
    if (name && std::strcmp(name, "secure_storage") == 0 && instance) {
        registeredStore().reset(static_cast<SecureStore*>(instance));
    } else if (name && std::strcmp(name, "file_dialogs") == 0 && instance) {
        registeredFileDialogs().reset(static_cast<FileDialogs*>(instance));
    }
}

std::shared_ptr<SecureStore> hostSecureStore() {
    return registeredStore();
}

std::shared_ptr<FileDialogs> hostFileDialogs() {
    return registeredFileDialogs();
}

void releaseHostPlugins() {
    registeredStore().reset();
    registeredFileDialogs().reset();
}

}  // namespace pelvoran
