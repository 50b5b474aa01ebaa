// Product and stock records read leniently, the rack label and the warehouse key of a rack.
#include <gtest/gtest.h>

#include "inventory/records.h"

using namespace pelvoran;
using namespace pelvoran::inventory;

// Expected rackLabel text and rackWarehouseKey for one rack JSON.
struct LabelCase {
    const char* rack;
    const char* label;
    const char* warehouseKey;
};

class RackTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RackTest, LabelAndWarehouseKey) {
    const Rack rack = Rack::fromJson(Json::parse(GetParam().rack));
    EXPECT_EQ(rackLabel(rack), QString::fromUtf8(GetParam().label));
    EXPECT_EQ(rackWarehouseKey(rack), QString::fromUtf8(GetParam().warehouseKey));
}

// The label is "name / code" only when the nested warehouse has a non-empty name, else just the
// code. The key prefers top-level "warehouseId" (w9 over the nested w1), then warehouse.id, then
// "legacy". The numeric warehouseId 7 becomes "7".
INSTANTIATE_TEST_SUITE_P(
    Racks, RackTest,
    ::testing::Values(
        LabelCase{R"({"id":"r1","code":"A-01","warehouseId":"w1","warehouse":{"id":"w1","name":"Merkez"}})",
                  "Merkez / A-01", "w1"},
        LabelCase{R"({"id":"r1","code":"A-01","warehouse":{"id":"w2","name":""}})", "A-01", "w2"},
        LabelCase{R"({"id":"r1","code":"A-01","warehouse":{"id":"w2"}})", "A-01", "w2"},
        LabelCase{R"({"id":"r1","code":"A-01"})", "A-01", "legacy"},
        LabelCase{R"({"id":"r1","code":"A-01","warehouseId":7})", "A-01", "7"},
        LabelCase{R"({"id":"r1","code":"A-01","warehouse":{"name":"Depo"}})", "Depo / A-01", "legacy"},
        LabelCase{R"({"id":"r1","code":"B","warehouseId":"w9","warehouse":{"id":"w1","name":"Şube"}})",
                  "Şube / B", "w9"}));

struct CountCase {
    const char* warehouse;
    qint64 count;
};

class WarehouseCountTest : public ::testing::TestWithParam<CountCase> {};

// glassCount is checked directly against the parsed warehouse.
TEST_P(WarehouseCountTest, GlassCount) {
    EXPECT_EQ(Warehouse::fromJson(Json::parse(GetParam().warehouse)).glassCount(), GetParam().count);
}

// An integer top-level stockQuantity wins: the second case gives 12, not the rack's 3. The string
// "12" is not taken; instead the racks are summed, and string "4" counts there: 3 + 4 = 7. A
// fractional 2.5 adds nothing, so the total is 5. Null or a missing key gives 0.
INSTANTIATE_TEST_SUITE_P(
    Warehouses, WarehouseCountTest,
    ::testing::Values(
        CountCase{R"({"id":"w1","stockQuantity":12,"racks":[{"stockQuantity":3}]})", 12},
        CountCase{R"({"id":"w1","stockQuantity":"12","racks":[{"stockQuantity":3},{"stockQuantity":"4"}]})",
                  7},
        CountCase{R"({"id":"w1","racks":[{"stockQuantity":2.5},{"stockQuantity":5}]})", 5},
        CountCase{R"({"id":"w1","stockQuantity":null})", 0}, CountCase{R"({"id":"w1"})", 0}));

struct QuantityCase {
    const char* quantity;
    qint64 value;
};

class BalanceQuantityTest : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(BalanceQuantityTest, ReadsLeniently) {
    // version is given as the string "4" in every case to show it is read leniently too.
    Json balance = {{"rackId", "r1"}, {"quantity", Json::parse(GetParam().quantity)}, {"version", "4"}};
    const StockBalance b = StockBalance::fromJson(balance);
    EXPECT_EQ(b.quantity, GetParam().value);
    EXPECT_EQ(b.version, 4);
}

// Integers and integer strings, spaces trimmed, are accepted, and negatives are kept. Any
// fraction, even 2.0, and null, booleans and non-numeric strings all read as 0.
INSTANTIATE_TEST_SUITE_P(Balances, BalanceQuantityTest,
                         ::testing::Values(QuantityCase{"3", 3}, QuantityCase{"\"3\"", 3},
                                           QuantityCase{"\" 7 \"", 7}, QuantityCase{"2.5", 0},
                                           QuantityCase{"2.0", 0}, QuantityCase{"null", 0},
                                           QuantityCase{"true", 0}, QuantityCase{"\"x\"", 0},
                                           QuantityCase{"-2", -2}));

TEST(ProductVariantTest, ReadsEveryKey) {
    const Json raw = Json::parse(R"({
        "id":"p1","olimpiaCode":"OL-1","colorKey":"RENKLİ","description":"Ön cam","position":"ÖN",
        "model":"2018-","features":"Sensörlü","variantLabel":"","attributes":{"hole":"2","thickness":"4",
        "width":"140","height":"80","uy":"ÜY","euroCode":"2345A / 2345B"},"vehicleNames":["Fiat Egea",5],
        "listPriceKurus":"125000","priceConflict":"true","parentCatalogKey":null,
        "balances":[{"rackId":"r1","rack":{"code":"A","warehouse":{"id":"w1","name":"Merkez"}},"quantity":3,"version":2}]
    })");
    const ProductVariant p = ProductVariant::fromJson(raw);
    EXPECT_EQ(p.id, QStringLiteral("p1"));
    // The "RENKLİ" colour key equals kColorTinted.
    EXPECT_EQ(p.colorKey, kColorTinted);
    ASSERT_TRUE(p.attributes.has_value());
    // size() joins width and height as "140 x 80".
    EXPECT_EQ(p.attributes->size(), QStringLiteral("140 x 80"));
    EXPECT_EQ(p.attributes->euroCode, QStringLiteral("2345A / 2345B"));
    // The non-string entry 5 is dropped from vehicleNames.
    EXPECT_EQ(p.vehicleNames, QStringList{QStringLiteral("Fiat Egea")});
    // A string list price is parsed as an integer of kuruş.
    EXPECT_EQ(p.listPriceKurus, 125000);
    EXPECT_FALSE(p.priceConflict);  // only the value true counts
    // A null parentCatalogKey means not a sub-variant.
    EXPECT_FALSE(p.isSubVariant());
    ASSERT_EQ(p.balances.size(), 1u);
    EXPECT_EQ(p.balances[0].rack.id, QStringLiteral("r1"));  // taken from "rackId"
    EXPECT_EQ(rackLabel(p.balances[0].rack), QStringLiteral("Merkez / A"));
    // totalStock sums balance quantities; with one balance of 3, the total is 3.
    EXPECT_EQ(p.totalStock(), 3);
    EXPECT_EQ(p.toVariantMap().value(QStringLiteral("olimpiaCode")).toString(), QStringLiteral("OL-1"));
}

// Odd or null values read as absent rather than as defaults.
TEST(ProductVariantTest, MissingKeysReadAsAbsent) {
    const ProductVariant p = ProductVariant::fromJson(Json::parse(R"({"id":"p2","priceConflict":true,
        "attributes":[1],"parentCatalogKey":"OL-1","listPriceKurus":null})"));
    EXPECT_TRUE(p.priceConflict);
    // Attributes given as an array leave the optional empty.
    EXPECT_FALSE(p.attributes.has_value());
    EXPECT_FALSE(p.listPriceKurus.has_value());
    // Any non-null parentCatalogKey marks a sub-variant.
    EXPECT_TRUE(p.isSubVariant());
    EXPECT_TRUE(p.vehicleNames.isEmpty());
    EXPECT_TRUE(p.balances.empty());
    // Non-object input yields a default record with an empty id instead of throwing.
    EXPECT_TRUE(ProductVariant::fromJson(Json("not an object")).id.isEmpty());
}

// Warehouses keep the order in which each key first appears, but a later rack's object replaces
// the name: w1 becomes "Merkez", not "Eski ad". A rack without a warehouse falls under "legacy"
// named "Mevcut Depo". The numeric id 2 becomes "2".
TEST(WarehousesFromRacksTest, FirstPositionLaterObjectLegacyStandIn) {
    const auto racks = Rack::listFromJson(Json::parse(R"([
        {"id":"r1","code":"A","warehouse":{"id":"w1","name":"Eski ad"}},
        {"id":"r2","code":"B"},
        {"id":"r3","code":"C","warehouse":{"id":2,"name":"Şube"}},
        {"id":"r4","code":"D","warehouse":{"id":"w1","name":"Merkez"}}
    ])"));
    const auto warehouses = warehousesFromRacks(racks);
    // Four racks give three warehouses because r1 and r4 share w1.
    ASSERT_EQ(warehouses.size(), 3u);
    EXPECT_EQ(warehouses[0].id, QStringLiteral("w1"));
    EXPECT_EQ(warehouses[0].name, QStringLiteral("Merkez"));
    EXPECT_EQ(warehouses[1].id, QStringLiteral("legacy"));
    EXPECT_EQ(warehouses[1].name, QStringLiteral("Mevcut Depo"));
    EXPECT_EQ(warehouses[2].id, QStringLiteral("2"));
}
