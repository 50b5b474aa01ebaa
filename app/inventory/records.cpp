#include "inventory/records.h"

#include <QMap>

#include "core/formatters.h"

namespace pelvoran::inventory {

namespace {

const Json& member(const Json& object, const char* key) {
    static const Json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

QString text(const Json& object, const char* key) {
    const Json& v = member(object, key);
    return v.is_string() ? fromStd(v.get<std::string>()) : QString();
}

std::optional<QString> presentText(const Json& object, const char* key) {
    const Json& v = member(object, key);
    if (v.is_null()) {
        return std::nullopt;
    }
    return jsonText(v);
}

}  // namespace

QString jsonText(const Json& value) {
    if (value.is_string()) {
        return fromStd(value.get<std::string>());
    }
    if (value.is_null() || value.is_discarded()) {
        return {};
    }
    return fromStd(value.dump());
}

VariantAttributes VariantAttributes::fromJson(const Json& value) {
    VariantAttributes a;
    a.hole = text(value, "hole");
    a.thickness = text(value, "thickness");
    a.width = text(value, "width");
    a.height = text(value, "height");
    a.uy = text(value, "uy");
    a.euroCode = text(value, "euroCode");
    return a;
}

QString VariantAttributes::size() const {
    if (width.trimmed().isEmpty() && height.trimmed().isEmpty()) {
        return {};
    }
    return width + QStringLiteral(" x ") + height;
}

Rack Rack::fromJson(const Json& value) {
    Rack r;
    r.id = jsonText(member(value, "id"));
    r.code = jsonText(member(value, "code"));
    r.warehouseId = presentText(value, "warehouseId");
    const Json& w = member(value, "warehouse");
    if (w.is_object()) {
        r.warehouse = WarehouseRef{jsonText(member(w, "id")), jsonText(member(w, "name"))};
    }
    r.stockQuantity = parseIntOrZero(member(value, "stockQuantity"));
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
    if (rack.warehouse && !rack.warehouse->name.isEmpty()) {
        return rack.warehouse->name + QStringLiteral(" / ") + rack.code;
    }
    return rack.code;
}

QString rackLabel(const Json& rack) {
    return rackLabel(Rack::fromJson(rack));
}

QString rackWarehouseKey(const Rack& rack) {
    if (rack.warehouseId) {
        return *rack.warehouseId;
    }
    const Json& w = member(rack.raw, "warehouse");
    if (w.is_object() && !member(w, "id").is_null()) {
        return rack.warehouse->id;
    }
    return kLegacyWarehouseKey;
}

StockBalance StockBalance::fromJson(const Json& value) {
    StockBalance b;
    b.rackId = jsonText(member(value, "rackId"));
    b.rack = Rack::fromJson(member(value, "rack"));
    if (b.rack.id.isEmpty()) {
        b.rack.id = b.rackId;
    }
    b.quantity = parseIntOrZero(member(value, "quantity"));
    b.version = parseIntOrZero(member(value, "version"));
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
    w.id = jsonText(member(value, "id"));
    w.name = jsonText(member(value, "name"));
    w.racks = Rack::listFromJson(member(value, "racks"));
    const Json& q = member(value, "stockQuantity");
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

qint64 Warehouse::glassCount() const {
    if (stockQuantity) {
        return stockQuantity->is_number_float() ? static_cast<qint64>(stockQuantity->get<double>())
                                                : stockQuantity->get<qint64>();
    }
    qint64 sum = 0;
    for (const auto& rack : racks) {
        sum += rack.stockQuantity;
    }
    return sum;
}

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
    p.id = jsonText(member(value, "id"));
    p.olimpiaCode = text(value, "olimpiaCode");
    p.colorKey = text(value, "colorKey");
    p.description = text(value, "description");
    p.position = text(value, "position");
    p.model = text(value, "model");
    p.features = text(value, "features");
    p.variantLabel = text(value, "variantLabel");
    const Json& attributes = member(value, "attributes");
    if (attributes.is_object()) {
        p.attributes = VariantAttributes::fromJson(attributes);
    }
    const Json& vehicles = member(value, "vehicleNames");
    if (vehicles.is_array()) {
        for (const auto& v : vehicles) {
            if (v.is_string()) {
                p.vehicleNames.append(fromStd(v.get<std::string>()));
            }
        }
    }
    const Json& price = member(value, "listPriceKurus");
    if (!price.is_null()) {
        p.listPriceKurus = parseIntOrZero(price);
    }
    const Json& conflict = member(value, "priceConflict");
    p.priceConflict = conflict.is_boolean() && conflict.get<bool>();
    const Json& parent = member(value, "parentCatalogKey");
    if (!parent.is_null()) {
        p.parentCatalogKey = jsonText(parent);
    }
    p.balances = StockBalance::listFromJson(member(value, "balances"));
    p.raw = value.is_object() ? value : Json::object();
    return p;
}

qint64 ProductVariant::totalStock() const {
    qint64 sum = 0;
    for (const auto& b : balances) {
        sum += b.quantity;
    }
    return sum;
}

QVariantMap ProductVariant::toVariantMap() const {
    return toVariant(raw).toMap();
}

}  // namespace pelvoran::inventory
