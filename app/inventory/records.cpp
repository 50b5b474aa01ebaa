/*
 * Parses the inventory's raw JSON records into value structs, reading each field through helpers
 * such as textOrEmpty, jsonText and parseIntOrZero; a list that is not an array yields an empty
 * vector. Racks, stock balances, warehouses and product variants also keep the object they came
 * from in raw. Stock totals are summed with checkedAdd, and once a sum cannot be formed it stays
 * empty to the end.
 */
#include "inventory/records.h"

#include <QMap>
#include <cmath>
#include <limits>

#include "core/forms/formatters.h"
#include "core/forms/showntext.h"

namespace pelvoran::inventory {

VariantAttributes VariantAttributes::fromJson(const Json& value) {
    VariantAttributes a;
    a.hole = textOrEmpty(value, "hole");
    a.thickness = textOrEmpty(value, "thickness");
    a.width = textOrEmpty(value, "width");
    a.height = textOrEmpty(value, "height");
    a.uy = textOrEmpty(value, "uy");
    a.euroCode = textOrEmpty(value, "euroCode");
    return a;
}

// Width and height are joined with " x ", skipping empty ones: "60" and "" give "60".
QString VariantAttributes::size() const {
    QStringList parts;
    for (const QString& part : {width, height}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral(" x "));
}

Rack Rack::fromJson(const Json& value) {
    Rack r;
    r.id = jsonText(memberOf(value, "id"));
    r.code = jsonText(memberOf(value, "code"));
    r.warehouseId = valueTextOrNone(value, "warehouseId");
    const Json& w = memberOf(value, "warehouse");
    if (w.is_object()) {
        r.warehouse = WarehouseRef{jsonText(memberOf(w, "id")), jsonText(memberOf(w, "name"))};
    }
    r.stockQuantity = parseIntOrZero(memberOf(value, "stockQuantity"));
    // Non-object input stores an empty object, so raw is always an object.
    r.raw = value.is_object() ? value : Json::object();
    return r;
}

std::vector<Rack> Rack::listFromJson(const Json& value) {
    std::vector<Rack> racks;
    if (value.is_array()) {
        racks.reserve(value.size());
        for (const auto& item : value) {
            racks.push_back(fromJson(item));
        }
    }
    return racks;
}

QString rackLabel(const Rack& rack) {
    // Only a warehouse with a non-empty name prefixes the code, e.g. "Main / A1"; otherwise the
    // code stands alone.
    if (rack.warehouse && !rack.warehouse->name.isEmpty()) {
        return rack.warehouse->name + QStringLiteral(" / ") + rack.code;
    }
    return rack.code;
}

QString rackLabel(const Json& rack) {
    return rackLabel(Rack::fromJson(rack));
}

// Key precedence: an explicit warehouseId, then the nested warehouse's id when that id is not
// null, then the legacy key.
QString rackWarehouseKey(const Rack& rack) {
    if (rack.warehouseId) {
        return *rack.warehouseId;
    }
    const Json& w = memberOf(rack.raw, "warehouse");
    if (w.is_object() && !memberOf(w, "id").is_null()) {
        return rack.warehouse->id;
    }
    return kLegacyWarehouseKey;
}

StockBalance StockBalance::fromJson(const Json& value) {
    StockBalance b;
    b.rackId = jsonText(memberOf(value, "rackId"));
    b.rack = Rack::fromJson(memberOf(value, "rack"));
    if (b.rack.id.isEmpty()) {
        b.rack.id = b.rackId;
    }
    b.quantity = parseIntOrZero(memberOf(value, "quantity"));
    b.version = parseIntOrZero(memberOf(value, "version"));
    return b;
}

std::vector<StockBalance> StockBalance::listFromJson(const Json& value) {
    std::vector<StockBalance> list;
    if (value.is_array()) {
        list.reserve(value.size());
        for (const auto& item : value) {
            list.push_back(fromJson(item));
        }
    }
    return list;
}

Warehouse Warehouse::fromJson(const Json& value) {
    Warehouse w;
    w.id = jsonText(memberOf(value, "id"));
    w.name = jsonText(memberOf(value, "name"));
    w.racks = Rack::listFromJson(memberOf(value, "racks"));
    const Json& q = memberOf(value, "stockQuantity");
    // Only a numeric stockQuantity is kept; anything else leaves it empty, so glassCount sums the
    // racks instead.
    if (q.is_number()) {
        w.stockQuantity = q;
    }
    w.raw = value.is_object() ? value : Json::object();
    return w;
}

std::vector<Warehouse> Warehouse::listFromJson(const Json& value) {
    std::vector<Warehouse> list;
    if (value.is_array()) {
        list.reserve(value.size());
        for (const auto& item : value) {
            list.push_back(fromJson(item));
        }
    }
    return list;
}

// A warehouse's own stockQuantity wins over the rack sum. Floats are truncated toward zero, and
// exactly -2^63 is still accepted while 2^63 is not. An unsigned value above the qint64 maximum
// gives no count rather than a negative one.
std::optional<qint64> Warehouse::glassCount() const {
    if (stockQuantity) {
        if (stockQuantity->is_number_float()) {
            // Only a value that fits is cast; 9.3e18 and beyond would be undefined.
            const double q = stockQuantity->get<double>();
            constexpr double kLimit = 9223372036854775808.0;  // 2^63
            if (!std::isfinite(q) || q >= kLimit || q < -kLimit) {
                return std::nullopt;
            }
            return static_cast<qint64>(q);
        }
        if (stockQuantity->is_number_unsigned() &&
            stockQuantity->get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return stockQuantity->get<qint64>();
    }
    // Starts at 0, so no racks gives 0. After one failed addition sum is empty, and every later
    // step keeps it empty.
    std::optional<qint64> sum = 0;
    for (const auto& rack : racks) {
        sum = sum ? checkedAdd(*sum, rack.stockQuantity) : std::nullopt;
    }
    return sum;
}

// Warehouses come out in first-appearance order, one per id. A later rack with the same id
// replaces the stored name but keeps its slot, and racks without a warehouse share the legacy key
// and name. For example, racks in W1 "A", none and W1 "B" give W1 "B", then legacy.
std::vector<WarehouseRef> warehousesFromRacks(const std::vector<Rack>& racks) {
    std::vector<WarehouseRef> result;
    QMap<QString, size_t> position;
    for (const auto& rack : racks) {
        WarehouseRef ref =
            rack.warehouse ? *rack.warehouse : WarehouseRef{kLegacyWarehouseKey, kLegacyWarehouseName};
        auto it = position.find(ref.id);
        if (it == position.end()) {
            position.insert(ref.id, result.size());
            result.push_back(std::move(ref));
        } else {
            result[*it] = std::move(ref);
        }
    }
    return result;
}

ProductVariant ProductVariant::fromJson(const Json& value) {
    ProductVariant p;
    p.id = jsonText(memberOf(value, "id"));
    p.olimpiaCode = textOrEmpty(value, "olimpiaCode");
    p.colorKey = textOrEmpty(value, "colorKey");
    p.description = textOrEmpty(value, "description");
    p.position = textOrEmpty(value, "position");
    p.model = textOrEmpty(value, "model");
    p.features = textOrEmpty(value, "features");
    p.variantLabel = textOrEmpty(value, "variantLabel");
    const Json& attributes = memberOf(value, "attributes");
    if (attributes.is_object()) {
        p.attributes = VariantAttributes::fromJson(attributes);
    }
    const Json& vehicles = memberOf(value, "vehicleNames");
    if (vehicles.is_array()) {
        for (const auto& v : vehicles) {
            if (v.is_string()) {
                p.vehicleNames.append(fromStd(v.get<std::string>()));
            }
        }
    }
    // An absent or null price leaves listPriceKurus empty, which disables the sale in
    // productDetailContent; any other value is parsed.
    const Json& price = memberOf(value, "listPriceKurus");
    if (!price.is_null()) {
        p.listPriceKurus = parseIntOrZero(price);
    }
    const Json& conflict = memberOf(value, "priceConflict");
    // Only a boolean true marks a conflict; the string "true" does not.
    p.priceConflict = conflict.is_boolean() && conflict.get<bool>();
    const Json& parent = memberOf(value, "parentCatalogKey");
    // parentCatalogKey is set only when present and non-null.
    if (!parent.is_null()) {
        p.parentCatalogKey = jsonText(parent);
    }
    p.balances = StockBalance::listFromJson(memberOf(value, "balances"));
    p.raw = value.is_object() ? value : Json::object();
    return p;
}

// The same checked sum as glassCount, over balance quantities; no balances gives 0.
std::optional<qint64> ProductVariant::totalStock() const {
    std::optional<qint64> sum = 0;
    for (const auto& b : balances) {
        sum = sum ? checkedAdd(*sum, b.quantity) : std::nullopt;
    }
    return sum;
}

QVariantMap ProductVariant::toVariantMap() const {
    return toShownVariant(raw).toMap();
}

}  // namespace pelvoran::inventory
