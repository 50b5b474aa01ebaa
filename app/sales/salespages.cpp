#include "sales/salespages.h"

#include "core/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {}

}  // namespace pelvoran::sales
