#include "inventory/inventorypages.h"

#include "core/pageregistry.h"

namespace pelvoran::inventory {

void registerInventoryPages() {}

}  // namespace pelvoran::inventory
