#pragma once
#include <memory>

#include "core/securestore.h"

namespace pelvoran {

// Native plugins that the host registers by name ("secure_storage": a SecureStore*, ownership passes).
void registerHostPlugin(const char* name, void* instance);
// The registered protected storage; an empty in-memory store when the host registered none.
[[nodiscard]] std::shared_ptr<SecureStore> hostSecureStore();

}  // namespace pelvoran
