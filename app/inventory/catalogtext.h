#pragma once
#include <QString>

#include "core/json.h"

// Stand-ins for the shared formatters until they are available to this area.
namespace pelvoran::inventory {

[[nodiscard]] qint64 parseIntOrZero(const Json& value);
[[nodiscard]] QString formatKurus(qint64 kurus);
[[nodiscard]] QString formatMoney(const Json& value);
[[nodiscard]] QString formatVariantLabel(const Json& variant);

}  // namespace pelvoran::inventory
