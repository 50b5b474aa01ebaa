#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/net/json.h"

namespace pelvoran::inventory {

// The server's product and stock records, read the same way by every screen. A missing key reads as
// absent; integers the client computes with are read leniently. The client never builds these.

struct VariantAttributes {
    QString hole;
    QString thickness;
    QString width;
    QString height;
    QString uy;
    QString euroCode;

    [[nodiscard]] static VariantAttributes fromJson(const Json& value);
    // The sheet's "Ebat": the non-empty ones of width and height, joined with " x ".
    [[nodiscard]] QString size() const;
};

struct WarehouseRef {
    QString id;
    QString name;
};

struct Rack {
    QString id;  // may be "" on the rack of a balance, whose "rackId" names it
    QString code;
    std::optional<QString> warehouseId;
    std::optional<WarehouseRef> warehouse;
    qint64 stockQuantity = 0;
    Json raw = Json::object();

    [[nodiscard]] static Rack fromJson(const Json& value);
    [[nodiscard]] static std::vector<Rack> listFromJson(const Json& value);
};

// "legacy": the key of racks that name no warehouse, shown as "Mevcut Depo".
inline const QString kLegacyWarehouseKey = QStringLiteral("legacy");
inline const QString kLegacyWarehouseName = QStringLiteral("Mevcut Depo");

// Warehouse name " / " code when the rack's warehouse has a name, else the code.
[[nodiscard]] QString rackLabel(const Rack& rack);
[[nodiscard]] QString rackLabel(const Json& rack);
// The rack's "warehouseId", else its warehouse object's "id", else "legacy".
[[nodiscard]] QString rackWarehouseKey(const Rack& rack);

struct StockBalance {
    QString rackId;
    Rack rack;
    qint64 quantity = 0;
    qint64 version = 0;

    [[nodiscard]] static StockBalance fromJson(const Json& value);
    [[nodiscard]] static std::vector<StockBalance> listFromJson(const Json& value);
};

struct Warehouse {
    QString id;
    QString name;
    std::vector<Rack> racks;
    std::optional<Json> stockQuantity;  // kept only when it is a number
    Json raw = Json::object();

    [[nodiscard]] static Warehouse fromJson(const Json& value);
    [[nodiscard]] static std::vector<Warehouse> listFromJson(const Json& value);
    // Its "stockQuantity" when a number, else the sum of its racks' quantities; nothing when the
    // number or the sum does not fit in 64 bits (an inconsistent answer).
    [[nodiscard]] std::optional<qint64> glassCount() const;
};

// Derived when no warehouse list is given: each rack's warehouse object (or the "legacy" stand-in)
// in order of first appearance, a later rack's object replacing an earlier one of the same id.
[[nodiscard]] std::vector<WarehouseRef> warehousesFromRacks(const std::vector<Rack>& racks);

// The four colour variants the sheet's price columns map to.
inline const QString kColorWhite = QStringLiteral("BEYAZ");
inline const QString kColorTinted = QStringLiteral("RENKLİ");
inline const QString kColorTwoTone = QStringLiteral("ÇİFT RENK");
inline const QString kColorGreenGrey = QStringLiteral("K.YEŞİL K.GRİ");

struct ProductVariant {
    QString id;
    QString olimpiaCode;
    QString colorKey;
    QString description;
    QString position;
    QString model;
    QString features;
    QString variantLabel;
    std::optional<VariantAttributes> attributes;
    QStringList vehicleNames;
    std::optional<qint64> listPriceKurus;
    bool priceConflict = false;
    std::optional<QString> parentCatalogKey;
    std::vector<StockBalance> balances;
    Json raw = Json::object();

    [[nodiscard]] static ProductVariant fromJson(const Json& value);
    [[nodiscard]] bool isSubVariant() const { return parentCatalogKey.has_value(); }
    // Pieces over all racks; nothing when the sum does not fit in 64 bits (an inconsistent answer).
    [[nodiscard]] std::optional<qint64> totalStock() const;
    // The record as QML sees it.
    [[nodiscard]] QVariantMap toVariantMap() const;
};

}  // namespace pelvoran::inventory
