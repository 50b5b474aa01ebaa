#pragma once

namespace pelvoran::inventory {
// Registers the inventory area's pages and cross-area dialogs with the workspace shell.
void registerInventoryPages();
}  // namespace pelvoran::inventory
