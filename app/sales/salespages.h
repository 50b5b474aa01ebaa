#pragma once

namespace pelvoran::sales {
// Registers the sales area's pages and cross-area dialogs with the workspace shell.
void registerSalesPages();
}  // namespace pelvoran::sales
