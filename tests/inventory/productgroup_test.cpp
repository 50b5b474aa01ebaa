// What a catalogue row shows: the primary variant, vehicles and Euro codes over all variants, the
// price cell of each colour, and the mobile card's lines.
#include <gtest/gtest.h>

#include "inventory/productgroup.h"

using namespace pelvoran;
using namespace pelvoran::inventory;

namespace {

// Wraps a JSON array text in an object under "variants", the shape a catalogue row is read from;
// malformed text makes Json::parse throw, which fails the test.
Json row(const char* variants) {
    return {{"variants", Json::parse(variants)}};
}

// One row of the cell table; name becomes the gtest case name, so each must be unique and usable
// as an identifier.
struct CellCase {
    const char* name;
    const char* variants;
    // Column key handed to both cellText and cellVariant.
    const char* column;
    const char* text;
    const char* opens;  // id of the variant the cell opens on its own, "" for none
};

class CellTest : public ::testing::TestWithParam<CellCase> {};

// Checks two things per column: the text shown and which variant the cell opens. A null
// cellVariant maps to an empty string so it compares equal to "" in opens; every case that expects
// a variant gives that variant an id.
TEST_P(CellTest, Text) {
    const Json r = row(GetParam().variants);
    const ProductGroup group(r);
    const QString column = QString::fromUtf8(GetParam().column);
    EXPECT_EQ(group.cellText(column), QString::fromUtf8(GetParam().text));
    const Json* v = group.cellVariant(column);
    EXPECT_EQ(v ? (*v)["id"].get<std::string>() : std::string(), GetParam().opens);
}

// The primary variant is the first "RENKLİ" one, else the first variant: "A" comes from "w" when
// none is tinted, and "İlk" beats the white "Beyaz". Prices are kuruş: 100 shows "1,00 ₺" and
// 123456 shows "1.234,56 ₺". A conflict shows "Fiyatı doğrula" whatever the price, and a missing
// price shows "—" yet still opens the variant. Euro codes split on " / " and keep first order
// without repeats. Vehicles join with " / ", using the description when names are absent. Size is
// "1200 x 800", or the width alone when height is empty.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellTest,
    ::testing::Values(
        CellCase{
            "PrimaryIsTheFirstTinted",
            R"([{"id":"w","colorKey":"BEYAZ","olimpiaCode":"A"},{"id":"d","colorKey":"ÇİFT RENK","olimpiaCode":"B"}])",
            "olimpiaCode", "A", ""},
        CellCase{"NoTintedCellIsADash",
                 R"([{"id":"w","colorKey":"BEYAZ"},{"id":"d","colorKey":"ÇİFT RENK"}])", "tinted", "—", ""},
        CellCase{"DarkWithoutVariant", R"([{"id":"w","colorKey":"BEYAZ"}])", "dark", "—", ""},
        CellCase{
            "TwoTintedTakeTheFirst",
            R"([{"id":"t1","colorKey":"RENKLİ","model":"İlk","listPriceKurus":100},{"id":"t2","colorKey":"RENKLİ","model":"İkinci","listPriceKurus":200}])",
            "tinted", "1,00 ₺", "t1"},
        CellCase{
            "PrimaryModelFromTheFirstTinted",
            R"([{"id":"w","colorKey":"BEYAZ","model":"Beyaz"},{"id":"t1","colorKey":"RENKLİ","model":"İlk"},{"id":"t2","colorKey":"RENKLİ","model":"İkinci"}])",
            "model", "İlk", ""},
        CellCase{
            "EuroCodesOnceEachInOrder",
            R"([{"colorKey":"BEYAZ","attributes":{"euroCode":"8823A / 8823B"}},{"colorKey":"RENKLİ","attributes":{"euroCode":"8823B"}}])",
            "euroCode", "8823A / 8823B", ""},
        CellCase{
            "VehiclesWithADescriptionFallback",
            R"([{"colorKey":"BEYAZ","vehicleNames":["Egea","Clio"]},{"colorKey":"RENKLİ","description":"Doblo ön cam"},{"colorKey":"ÇİFT RENK","vehicleNames":[]}])",
            "description", "Egea / Clio / Doblo ön cam", ""},
        CellCase{"PriceConflict",
                 R"([{"id":"w","colorKey":"BEYAZ","priceConflict":true,"listPriceKurus":5000}])", "white",
                 "Fiyatı doğrula", "w"},
        CellCase{"PriceMissing", R"([{"id":"w","colorKey":"BEYAZ"}])", "white", "—", "w"},
        CellCase{"PriceShown", R"([{"id":"k","colorKey":"K.YEŞİL K.GRİ","listPriceKurus":123456}])", "dark",
                 "1.234,56 ₺", "k"},
        CellCase{"SizeWithoutHeight", R"([{"colorKey":"RENKLİ","attributes":{"width":"1200","height":""}}])",
                 "size", "1200", ""},
        CellCase{"SizeEmpty", R"([{"colorKey":"RENKLİ","attributes":{}}])", "size", "—", ""},
        CellCase{"SizeBoth", R"([{"colorKey":"RENKLİ","attributes":{"width":"1200","height":"800"}}])",
                 "size", "1200 x 800", ""},
        CellCase{"FeaturesAndLabel",
                 R"([{"colorKey":"RENKLİ","features":"Sensörlü","variantLabel":"Delikli"}])", "features",
                 "Sensörlü · Delikli", ""},
        CellCase{"NonTextShownAsText", R"([{"colorKey":"RENKLİ","attributes":{"hole":2}}])", "hole", "2", ""},
        CellCase{"AttributesNotAnObject", R"([{"colorKey":"RENKLİ","attributes":"x"}])", "uy", "—", ""},
        CellCase{"NoVariants", R"([])", "olimpiaCode", "—", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A missing key, null and an empty array all count as no variants.
TEST(ProductGroupTest, AGroupWithoutVariantsHasNoPrimary) {
    for (const Json& r : {Json::object(), Json{{"variants", nullptr}}, Json{{"variants", Json::array()}}}) {
        const ProductGroup group(r);
        EXPECT_TRUE(group.isEmpty());
        EXPECT_EQ(group.primary(), nullptr);
        // With no primary, a price cell still answers "—" rather than failing.
        EXPECT_EQ(group.cellText(QStringLiteral("white")), QStringLiteral("—"));
        EXPECT_TRUE(group.detailLine().isEmpty());
    }
}

// Badge and detail line come from the primary "t", the tinted variant, not the first one: T1
// instead of W1.
TEST(ProductGroupTest, MobileCardLines) {
    const Json r = row(R"([{"id":"w","colorKey":"BEYAZ","olimpiaCode":"W1","position":"Ön"},
        {"id":"t","colorKey":"RENKLİ","olimpiaCode":"T1","position":"Ön","model":"2018-","features":"",
         "listPriceKurus":null}])");
    const ProductGroup group(r);
    EXPECT_EQ(group.badgeText(), QStringLiteral("T1"));
    // The empty features string is dropped, so no empty segment appears between the " · "
    // separators.
    EXPECT_EQ(group.detailLine(), QStringLiteral("Ön · 2018-"));
    // priceButtonText is static and works on a single variant: colour key, two spaces, then the
    // price. A null listPriceKurus reads as "0,00 ₺" here, while the price cell shows "—" for a
    // missing price.
    EXPECT_EQ(ProductGroup::priceButtonText(group.variants()[1]), QStringLiteral("RENKLİ  0,00 ₺"));
    EXPECT_EQ(ProductGroup::priceButtonText(group.variants()[0]), QStringLiteral("BEYAZ  0,00 ₺"));
}
