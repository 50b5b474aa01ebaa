// The daily list's own rules: the status of a file, what its payment cell and discount say, whether
// it was carried over, the texts around the table and the table's geometry.
#include <gtest/gtest.h>

#include "sales/dailyfiles.h"
#include "support/machinetimezone.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Builds a sale in kuruş, paid in cash with no lines. Keys in `extra` overwrite or add top-level
// fields one by one, with no deep merge, so a case can swap in whole `receipts` or `lines` arrays.
Json sale(int total, int paid, Json extra = Json::object()) {
    Json s = {
        {"totalKurus", total}, {"paidKurus", paid}, {"paymentMethod", "CASH"}, {"lines", Json::array()}};
    for (auto& [key, value] : extra.items()) {
        s[key] = value;
    }
    return s;
}

// Builds a mail-order receipt of 1000 kuruş. `extra` adds marks such as `documentsCompletedAt` or
// `reversedAt` on top of it.
Json mailOrder(Json extra = Json::object()) {
    Json r = {{"id", "r-1"}, {"method", "MAIL_ORDER"}, {"amountKurus", 1000}};
    for (auto& [key, value] : extra.items()) {
        r[key] = value;
    }
    return r;
}

// Starts from a vehicle file "f-1" and lays the case's keys over it before parsing with
// CustomerFile::fromJson. Each case therefore only states what differs, and a key given as null
// stays present as null.
CustomerFile file(Json extra) {
    Json f = {{"id", "f-1"}, {"kind", "VEHICLE"}, {"customerName", "Ayşe"}};
    for (auto& [key, value] : extra.items()) {
        f[key] = value;
    }
    return CustomerFile::fromJson(f);
}

// A counterparty on a file means the sale is written to that account, which changes the labels of
// an unpaid file.
const Json kParty = {{"id", "p-1"}, {"name", "Usta Oto"}};

}  // namespace

// The cases are ordered by rule priority: a cancel mark wins over any payment state, and an open
// debt wins over pending documents.
TEST(FileStatusTest, TheFirstRuleThatHoldsGivesLabelAndColour) {
    struct Case {
        const char* name;
        Json file;
        const char* label;
        const char* color;
    };
    // Traced through the cases: null cancel and void marks count as absent, so the null case is a
    // plain completed sale. A single kuruş short is already "Ödeme bekliyor", while overpayment
    // counts as paid. A reversed mail-order receipt no longer holds the file in "Belge bekliyor".
    // Totals too large for 64 bits, as a 20-digit string or as 2^64 in a double, give the
    // unknown-payment label even when a counterparty is present.
    const std::vector<Case> cases = {
        {"voided",
         {{"voidedAt", "2026-12-16T08:00:00Z"}, {"sale", sale(1000, 0)}},
         "İptal / iade",
         "#64748b"},
        {"cancelled sale alone",
         {{"sale", sale(1000, 0, {{"cancelledAt", "2026-12-16T08:00:00Z"}})}},
         "İptal / iade",
         "#64748b"},
        {"returned sale alone",
         {{"sale", sale(1000, 1000, {{"returnedAt", "2026-12-16T08:00:00Z"}})}},
         "İptal / iade",
         "#64748b"},
        {"voided without a sale", {{"voidedAt", "2026-12-16T08:00:00Z"}}, "İptal / iade", "#64748b"},
        {"null cancel marks",
         {{"voidedAt", nullptr},
          {"sale", sale(1000, 1000, {{"cancelledAt", nullptr}, {"returnedAt", nullptr}})}},
         "Tamamlandı",
         "#15803d"},
        {"no sale", {{"saleId", nullptr}}, "Ürün bekliyor", "#2563eb"},
        {"one kuruş owed", {{"sale", sale(1000, 999)}}, "Ödeme bekliyor", "#b91c1c"},
        {"owed on account",
         {{"sale", sale(1000, 999)}, {"counterparty", kParty}},
         "Cariye yazıldı",
         "#b91c1c"},
        {"owed and documents pending",
         {{"sale", sale(2000, 1000, {{"receipts", Json::array({mailOrder()})}})}},
         "Ödeme bekliyor",
         "#b91c1c"},
        {"paid, documents pending",
         {{"sale", sale(1000, 1000, {{"receipts", Json::array({mailOrder()})}})}},
         "Belge bekliyor",
         "#7c3aed"},
        {"paid, documents done",
         {{"sale",
           sale(1000, 1000, {{"receipts", Json::array({mailOrder({{"documentsCompletedAt", "x"}})})}})}},
         "Tamamlandı",
         "#15803d"},
        {"paid, mail order reversed",
         {{"sale", sale(1000, 1000, {{"receipts", Json::array({mailOrder({{"reversedAt", "x"}})})}})}},
         "Tamamlandı",
         "#15803d"},
        {"overpaid", {{"sale", sale(1000, 1500)}}, "Tamamlandı", "#15803d"},
        // Money past 64 bits: the remainder is unknown, so no debt is claimed, on account or not.
        {"paid, unreadable",
         {{"sale", {{"totalKurus", "99999999999999999999"}, {"paidKurus", "99999999999999999999"}}}},
         "Ödeme durumu bilinmiyor",
         "#64748b"},
        {"on account, unreadable",
         {{"sale", {{"totalKurus", 1000}, {"paidKurus", 18446744073709551616.0}}}, {"counterparty", kParty}},
         "Ödeme durumu bilinmiyor",
         "#64748b"},
    };
    for (const Case& c : cases) {
        const CustomerFile f = file(c.file);
        EXPECT_EQ(fileListStatusLabel(f), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(fileStatusColor(f).name(), QString::fromLatin1(c.color)) << c.name;
        // isFileCancelled must agree with the label: it is true exactly for the cases labelled
        // "İptal / iade".
        EXPECT_EQ(isFileCancelled(f), std::string(c.label) == "İptal / iade") << c.name;
    }
}

// Live receipts are listed when any exist; otherwise the sale's own method is shown, and with
// nothing paid the counterparty decides between a dash and the account text.
TEST(FilePaymentSummaryTest, LiveReceiptsElseTheSaleElseTheAccount) {
    struct Case {
        const char* name;
        Json file;
        const char* text;
    };
    // The label and beneficiary are the same text, so the expected line names "Kasa" only once.
    const Json cash = {{"method", "CASH"},
                       {"amountKurus", 10000},
                       {"destinationSnapshot", {{"label", "Kasa"}, {"beneficiary", "Kasa"}}}};
    // The label and beneficiary differ here, so both appear before the amount.
    const Json transfer = {{"method", "TRANSFER"},
                           {"amountKurus", 5000},
                           {"destinationSnapshot", {{"label", "Garanti"}, {"beneficiary", "Ahmet Yılmaz"}}}};
    // A reversed receipt is left out of the list. It also has no destination to show.
    const Json reversed = {{"method", "OWN_POS"}, {"amountKurus", 700}, {"reversedAt", "x"}};
    // An unknown method is shown by its raw code, and an empty label adds no account part, which
    // leaves only "GIFT · 0,01 ₺".
    const Json bare = {{"method", "GIFT"}, {"amountKurus", 1}, {"destinationSnapshot", {{"label", ""}}}};
    // Amounts are kuruş divided by 100, with a comma before the decimals and dots between
    // thousands: 10000 reads "100,00 ₺" and 1 reads "0,01 ₺". Each receipt takes two lines, its
    // method and then its account and amount.
    const std::vector<Case> cases = {
        {"one account named once",
         {{"sale", sale(10000, 10000, {{"receipts", Json::array({cash})}})}},
         "Nakit\nKasa · 100,00 ₺"},
        {"two receipts, one reversed",
         {{"sale", sale(20000, 15000, {{"receipts", Json::array({cash, reversed, transfer})}})}},
         "Nakit\nKasa · 100,00 ₺\nHavale / EFT\nGaranti · Ahmet Yılmaz · 50,00 ₺"},
        {"no account, unknown method",
         {{"sale", sale(1, 1, {{"receipts", Json::array({bare})}})}},
         "GIFT · 0,01 ₺"},
        {"no sale", Json::object(), "—"},
        {"only reversed receipts, paid by the sale's method",
         {{"sale", sale(1000, 700, {{"paymentMethod", "OWN_POS"}, {"receipts", Json::array({reversed})}})}},
         "Dükkân POS’u"},
        {"nothing paid", {{"sale", sale(1000, 0)}}, "—"},
        {"nothing paid, on account", {{"sale", sale(1000, 0)}, {"counterparty", kParty}}, "Cari · Vadeli"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filePaymentSummary(file(c.file)), QString::fromUtf8(c.text)) << c.name;
    }
}

// The argument is in basis points: 1250 gives 12,50 percent, and a whole percent such as 1000
// drops its decimals to read "%10". Zero means no discount at all and reads "Liste fiyatı" instead
// of "%0".
TEST(DiscountTextTest, WholePercentsWithoutDecimals) {
    EXPECT_EQ(discountText(1250), QStringLiteral("%12,50 indirim"));
    EXPECT_EQ(discountText(1000), QStringLiteral("%10 indirim"));
    EXPECT_EQ(discountText(5), QStringLiteral("%0,05 indirim"));
    EXPECT_EQ(discountText(10000), QStringLiteral("%100 indirim"));
    EXPECT_EQ(discountText(0), QStringLiteral("Liste fiyatı"));
}

// The shop day starts at 21:00 UTC. A file stamped 2026-12-15T20:59:59Z therefore belongs to the
// 15th and is carried over on the 16th, while 21:00:00Z already opens the 16th. `machine` is built
// inside the loop, so each pass runs under one zone string and the answer must not change with it.
TEST(CarriedOverTest, TheShopDayTurnsAtNineInTheEveningUtcInAnyMachineZone) {
    for (const char* zone : {"UTC0", "<+03>-3", "EST5"}) {
        MachineTimeZone machine(zone);
        EXPECT_TRUE(
            isCarriedOver(file({{"createdAt", "2026-12-15T20:59:59Z"}}), QStringLiteral("2026-12-16")))
            << zone;
        EXPECT_FALSE(
            isCarriedOver(file({{"createdAt", "2026-12-15T21:00:00Z"}}), QStringLiteral("2026-12-16")))
            << zone;
        EXPECT_FALSE(
            isCarriedOver(file({{"createdAt", "2026-12-16T20:59:00+00:00"}}), QStringLiteral("2026-12-16")))
            << zone;
        // An unparseable stamp and a missing stamp both count as not carried over.
        EXPECT_FALSE(isCarriedOver(file({{"createdAt", "kayıp"}}), QStringLiteral("2026-12-16"))) << zone;
        EXPECT_FALSE(isCarriedOver(file(Json::object()), QStringLiteral("2026-12-16"))) << zone;
    }
}

// FileSummary's three values fill the open, unpaid and documents counts in that order. pagingText
// takes an offset, the rows on the page and the total: 100, 20 and 120 give 101 to 100 + 20 = 120.
// An empty result reads "0 kayıt" instead of a range.
TEST(DailyFilesTextsTest, SummaryPagingAndTotals) {
    EXPECT_EQ(summaryLineText(12, FileSummary{3, 2, 1}),
              QStringLiteral("Listede 12 dosya  ·  Genel açık 3  ·  Ödeme bekleyen 2  ·  Belge bekleyen 1"));
    EXPECT_EQ(pagingText(100, 20, 120), QStringLiteral("101–120 / 120"));
    EXPECT_EQ(pagingText(0, 50, 51), QStringLiteral("1–50 / 51"));
    EXPECT_EQ(pagingText(0, 0, 0), QStringLiteral("0 kayıt"));

    // With the page flag false the totals are the server's, and the third argument supplies the
    // file count: 9 files and 4 pieces. 123456 kuruş reads "1.234,56 ₺".
    const auto server = totalsTexts(FileTotals{4, 123456, 100000, 23456}, false, 9);
    EXPECT_EQ(server[0], QStringLiteral("9 dosya · 4 cam"));
    EXPECT_EQ(server[1], QStringLiteral("Toplam 1.234,56 ₺"));
    EXPECT_EQ(server[2], QStringLiteral("Alınan 1.000,00 ₺"));
    EXPECT_EQ(server[3], QStringLiteral("Kalan 234,56 ₺"));
    // With the page flag true the first text is prefixed with "Bu sayfa:", and empty totals show
    // zeros.
    EXPECT_EQ(totalsTexts(FileTotals{}, true, 0)[0], QStringLiteral("Bu sayfa: 0 dosya · 0 cam"));
}

// Only live sales count. The quantity is 2 plus the string "3" from the first file, plus 1 from
// the fourth, which gives 6; the cancelled and voided sevens are skipped. The total is 5000 + 1000
// and paid is 1000 + 1500. The fifth file has no sale and adds nothing.
TEST(DailyFilesTextsTest, PageTotalsCountOnlyLiveSales) {
    const Json twoLines = Json::array({{{"quantity", 2}}, {{"quantity", "3"}}});
    const std::vector<CustomerFile> files = {
        file({{"sale", sale(5000, 1000, {{"lines", twoLines}})}}),
        file({{"sale", sale(900, 0, {{"lines", Json::array({{{"quantity", 7}}})}, {"cancelledAt", "x"}})}}),
        file({{"voidedAt", "x"}, {"sale", sale(800, 0, {{"lines", Json::array({{{"quantity", 7}}})}})}}),
        file({{"sale", sale(1000, 1500, {{"lines", Json::array({{{"quantity", 1}}})}})}}),
        file(Json::object()),
    };
    const FileTotals t = FileTotals::ofPage(files);
    EXPECT_EQ(t.quantity, 6);
    EXPECT_EQ(t.totalKurus, 6000);
    EXPECT_EQ(t.paidKurus, 2500);
    EXPECT_EQ(t.remainingKurus, 3500);  // 4000 owed, 500 overpaid
}

// Null items parse as an empty list, and numeric strings such as "0" and "4" are read as numbers.
// Null totals leave `totals` empty, and a summary field that is missing reads 0.
TEST(DailyFilesResultTest, MissingItemsAndTotalsAreAnEmptyPageWithPageSums) {
    const DailyFilesResult empty = DailyFilesResult::fromJson(
        {{"list", {{"items", nullptr}, {"total", "0"}, {"totals", nullptr}}}, {"summary", {{"open", "4"}}}});
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.total, 0);
    EXPECT_FALSE(empty.totals.has_value());
    EXPECT_EQ(empty.summary.open, 4);
    EXPECT_EQ(empty.summary.unpaid, 0);

    // Totals given with only a quantity are still present, with that quantity.
    const DailyFilesResult withTotals = DailyFilesResult::fromJson(
        {{"list", {{"items", Json::array({{{"id", "f-1"}}})}, {"total", 1}, {"totals", {{"quantity", 3}}}}},
         {"summary", Json::object()}});
    ASSERT_EQ(withTotals.items.size(), 1U);
    ASSERT_TRUE(withTotals.totals.has_value());
    EXPECT_EQ(withTotals.totals->quantity, 3);
}

// Below 850 the layout switches to cards. At 850 it is a table whose width is the base column sum
// plus 3, a constant that also appears at scale 1.5. rowHeight is lines × 92 + 20, and 0 lines
// gets the height of one line.
TEST(DailyFilesTableLayoutTest, WidthsFollowTheTextAndTheSpareGoesToGlassAndCustomer) {
    DailyFilesTableLayout layout;
    layout.setAvailableWidth(849);
    EXPECT_TRUE(layout.cards());
    layout.setAvailableWidth(850);
    EXPECT_FALSE(layout.cards());
    // The base widths add up to 1645: at 850 nothing is spare and the table scrolls.
    EXPECT_DOUBLE_EQ(layout.tableWidth(), 1648);
    EXPECT_DOUBLE_EQ(layout.lineHeight(), 92);
    EXPECT_DOUBLE_EQ(layout.headerHeight(), 50);
    EXPECT_DOUBLE_EQ(layout.rowHeight(3), 3 * 92 + 20);
    EXPECT_DOUBLE_EQ(layout.rowHeight(0), 92 + 20);

    // At 1845 there are 1845 − 1645 = 200 pixels spare: column 3 takes 120 over its 220 and column
    // 1 takes 80 over its 155, while column 0 keeps its 90.
    const auto spare = DailyFilesTableLayout::widths(1845, 1);
    EXPECT_DOUBLE_EQ(spare[3], 220 + 120);
    EXPECT_DOUBLE_EQ(spare[1], 155 + 80);
    EXPECT_DOUBLE_EQ(spare[0], 90);

    // At 1.5 the column widths and the table width scale with the text. The line height only grows
    // from 92 to 102, and the header becomes 18 × 2.6 + 16 = 62.8.
    layout.setTextScale(1.5);
    const QVariantList scaled = layout.columnWidths();
    EXPECT_DOUBLE_EQ(scaled[5].toDouble(), 72);
    EXPECT_DOUBLE_EQ(layout.tableWidth(), 1645 * 1.5 + 3);
    EXPECT_DOUBLE_EQ(layout.lineHeight(), 102);
    EXPECT_DOUBLE_EQ(layout.headerHeight(), 18 * 2.6 + 16);
    // A smaller text never narrows the columns.
    EXPECT_DOUBLE_EQ(DailyFilesTableLayout::widths(0, 0.8)[12], 156);

    // One caption per column, in its order; the sums are the ones aligned right.
    const QStringList headers = layout.headers();
    // There is exactly one caption per column.
    ASSERT_EQ(headers.size(), DailyFilesTableLayout::kColumnCount);
    // Pairs a column with its expected caption and with whether it holds a money amount.
    struct Column {
        DailyFilesTableLayout::Column column;
        const char* caption;
        bool amount;
    };
    // headers() is indexed by the Column enum value. Of the eight columns checked, only Total,
    // Paid and Remaining are amounts.
    for (const Column& c : {Column{DailyFilesTableLayout::Photo, "Foto / Saat", false},
                            Column{DailyFilesTableLayout::Glass, "Olimpia kodu / Cam", false},
                            Column{DailyFilesTableLayout::UnitPrice, "Birim fiyat / İndirim", false},
                            Column{DailyFilesTableLayout::Total, "Toplam", true},
                            Column{DailyFilesTableLayout::Paid, "Alınan", true},
                            Column{DailyFilesTableLayout::Remaining, "Kalan", true},
                            Column{DailyFilesTableLayout::Payment, "Ödeme / Hesap", false},
                            Column{DailyFilesTableLayout::Action, "İşlem", false}}) {
        EXPECT_EQ(headers[c.column], QString::fromUtf8(c.caption));
        EXPECT_EQ(DailyFilesTableLayout::isAmount(c.column), c.amount) << c.caption;
    }
}
