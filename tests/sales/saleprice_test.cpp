// The price arithmetic of a sale line: the discount text, the net unit price, the effective discount
// and their texts, exact for any list price.
#include <gtest/gtest.h>

#include <limits>

#include "sales/saleprice.h"

using namespace pelvoran::sales;

namespace {
// Used to check that the arithmetic does not overflow at the top of the 64-bit range.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
}

TEST(ParseDiscountPercentTest, UpToThreeDigitsAndTwoDecimalsAtMostAHundred) {
    // Accepted: a comma or dot decimal, surrounding spaces, one to three whole digits with leading
    // zeros allowed, and one or two decimals, up to 100. Rejected: above 100, a sign, a thousands
    // separator, a missing side of the separator, an inner space, and non-ASCII digits.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"12,5", 1250},   {"12.5", 1250},    {"12,05", 1205}, {"7", 700},     {"0", 0},    {"100", 10000},
        {" 12,5 ", 1250}, {"100,00", 10000}, {"100,01", {}},  {"100,5", {}},  {"abc", {}}, {"", {}},
        {"1000", {}},     {"12,", {}},       {",5", {}},      {"12,345", {}}, {"-5", {}},  {"1.234,5", {}},
        {"١٢", {}},       {"１２", {}},      {"12 ,5", {}},   {"007", 700},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseDiscountPercent(QString::fromUtf8(text)), value) << text;
    }
}

// One line: the list price in kuruş, the discount text, the expected unit price in kuruş and the
// expected text for the effective discount.
struct PriceCase {
    const char* what;
    qint64 list;
    const char* discount;
    qint64 unit;
    const char* effective;
};

class UnitPriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(UnitPriceTest, FromTheDiscountTextRoundedHalfUp) {
    const PriceCase& c = GetParam();
    // Passing false selects discount mode, so the typed-price text is never read. The effective
    // text is then computed back from the resulting unit price.
    const qint64 unit = computeUnitPriceKurus(c.list, false, QString::fromUtf8(c.discount), u"unused");
    EXPECT_EQ(unit, c.unit) << c.what;
    EXPECT_EQ(formatDiscountPercent(c.list, unit), QString::fromUtf8(c.effective)) << c.what;
}

// 999 × 6667 ÷ 10000 = 666.03 gives 666. Half of 1 kuruş rounds up to 1, whose effective discount
// is then %0. kMax × 9999 ÷ 10000 = 9222449699651090329.42 rounds to 9222449699651090329 without
// overflowing.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnitPriceTest,
    ::testing::Values(PriceCase{"12,5 % of 1.000,00", 100000, "12,5", 87500, "%12,50"},
                      PriceCase{"33,33 % of 9,99", 999, "33,33", 666, "%33,33"},
                      PriceCase{"50 % of 0,01 rounds half up", 1, "50", 1, "%0"},
                      PriceCase{"100 % gives nothing to pay", 100000, "100", 0, "%100"},
                      PriceCase{"an unreadable discount is none", 100000, "abc", 100000, "%0"},
                      PriceCase{"100,01 is none", 100000, "100,01", 100000, "%0"},
                      PriceCase{"no list price", 0, "12,5", 0, "%0"},
                      PriceCase{"just above 32 bits", 2147483648, "12,5", 1879048192, "%12,50"},
                      PriceCase{"a list near the 64-bit limit", 9000000000000000000, "33,33",
                                6000300000000000000, "%33,33"},
                      PriceCase{"the 64-bit limit, no discount", kMax, "0", kMax, "%0"},
                      PriceCase{"the 64-bit limit, 0,01 %", kMax, "0,01", 9222449699651090329, "%0,01"}));

TEST(UnitPriceTest, TypedPriceDrivesWhenChosen) {
    // In typed-price mode the discount text is ignored: a price above list is kept as typed, and
    // an unreadable or negative price gives 0.
    EXPECT_EQ(computeUnitPriceKurus(100000, true, u"12,5", u"999,99"), 99999);
    EXPECT_EQ(computeUnitPriceKurus(100000, true, u"12,5", u"1.000,01"), 100001);  // above list: kept
    EXPECT_EQ(computeUnitPriceKurus(100000, true, u"12,5", u"abc"), 0);
    EXPECT_EQ(computeUnitPriceKurus(100000, true, u"12,5", u"-5"), 0);
}

TEST(UnitPriceTest, ANegativeListTruncatesTowardZero) {
    // The −1 case gives −1 × 5000 + 5000 = 0. At the qint64 minimum, min + 0.5 truncates to min +
    // 1.
    EXPECT_EQ(unitPriceFromDiscount(-3, 0), -2);  // (−30000 + 5000) ÷ 10000
    EXPECT_EQ(unitPriceFromDiscount(-1, 5000), 0);
    EXPECT_EQ(unitPriceFromDiscount(std::numeric_limits<qint64>::min(), 0),
              std::numeric_limits<qint64>::min() + 1);
}

TEST(DiscountFromUnitPriceTest, EffectiveDiscountRoundedHalfUp) {
    // The effective discount is (list − unit) × 10000 ÷ list rounded half up, for example 3 and 2
    // give 3333.33 and so 3333. A unit above list, or a list of zero or below, gives 0.
    const std::tuple<qint64, qint64, qint64> cases[] = {
        {100000, 87500, 1250},
        {100000, 99999, 0},
        {999, 666, 3333},
        {1, 1, 0},
        {1, 0, 10000},
        {0, 0, 0},
        {100000, 100001, 0},
        {-5, -6, 0},
        {kMax, 1, 10000},
        {kMax, kMax, 0},
        {2147483648, 1879048192, 1250},
        {10000, 8795, 1205},
        {10000, 8800, 1200},
        {3, 2, 3333},
    };
    for (const auto& [list, unit, basisPoints] : cases) {
        EXPECT_EQ(discountFromUnitPrice(list, unit), basisPoints) << list << " " << unit;
    }
}

TEST(FormatDiscountPercentTest, TwoDecimalsOnlyWhenNotWhole) {
    EXPECT_EQ(formatDiscountPercent(10000, 8750), QStringLiteral("%12,50"));
    EXPECT_EQ(formatDiscountPercent(10000, 8795), QStringLiteral("%12,05"));
    EXPECT_EQ(formatDiscountPercent(10000, 8800), QStringLiteral("%12"));
    EXPECT_EQ(formatDiscountPercent(10000, 10000), QStringLiteral("%0"));
    EXPECT_EQ(formatDiscountPercent(10000, 10001), QStringLiteral("%0"));  // above list
    // The field text always has two decimals, whereas the percent text drops them when the value
    // is whole.
    EXPECT_EQ(discountFieldText(1250), QStringLiteral("12,50"));
    EXPECT_EQ(discountFieldText(0), QStringLiteral("0,00"));
    EXPECT_EQ(discountFieldText(5), QStringLiteral("0,05"));
    EXPECT_EQ(discountFieldText(10000), QStringLiteral("100,00"));
}

TEST(ParseWholeNumberTest, AsciiDigitsOnly) {
    // Only plain ASCII digits with surrounding spaces are accepted. A sign, a decimal, full-width
    // digits, an empty text and a value too large for qint64 are all rejected.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"1", 1},   {" 12 ", 12}, {"1000", 1000}, {"0", 0},   {"1,5", {}},
        {"-1", {}}, {"", {}},     {"+3", {}},     {"１", {}}, {"99999999999999999999", {}},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), value) << text;
    }
}
