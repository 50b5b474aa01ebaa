#pragma once

namespace pelvoran::sales {
// Registers the sales area's menu sections with their pages, and its cross-area dialogs, with the
// workspace shell.
void registerSalesPages();
}  // namespace pelvoran::sales
