#pragma once

namespace pelvoran::inventory {
// Registers the inventory area's menu sections with their pages, and cross-area dialogs with the workspace
// shell.
void registerInventoryPages();
}  // namespace pelvoran::inventory
