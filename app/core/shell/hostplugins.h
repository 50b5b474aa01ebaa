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

}  // namespace pelvoran
