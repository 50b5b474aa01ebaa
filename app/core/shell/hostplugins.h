#pragma once
#include <memory>

#include "core/forms/filedialogs.h"
#include "core/net/securestore.h"

namespace pelvoran {

// Native plugins that the host registers by name, ownership passing to the app: "secure_storage" (a
// SecureStore*) and "file_dialogs" (a FileDialogs*).
void registerHostPlugin(const char* name, void* instance);
// The registered protected storage; nullptr when the host registered none (the app then refuses to
// sign in, see AppServices::checkStorage).
[[nodiscard]] std::shared_ptr<SecureStore> hostSecureStore();
// The registered file dialogs; nullptr when the host registered none.
[[nodiscard]] std::shared_ptr<FileDialogs> hostFileDialogs();
// Lets go of the registered plugins. The view controller does it as it ends, before the host's main
// returns: the storage's own thread then ends once its last call is done, where on Windows the
// process's exit would end it wherever it was, a write under way included.
void releaseHostPlugins();

}  // namespace pelvoran
