// Money and counts at the edges of 64 bits in the sales area: every sum, product and difference of
// server integers is checked, an integer the client cannot hold is unreadable ("—", not 0), and an
// amount reaches the collection dialog exactly (as text, never as a QML number).
#include <gtest/gtest.h>
#include <QTest>

#include <limits>

#include "core/forms/formatters.h"
#include "sales/collection.h"
#include "sales/customerfileview.h"
#include "sales/dailyfiles.h"
#include "sales/parties.h"
#include "sales/records.h"
#include "sales/saledialogstate.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// kMax and kMin are the widest values readInteger may still return. Each case one step past them,
// such as 9223372036854775808 or -9223372036854775809, is expected as nullopt, never as a clamped
// or wrapped number.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// Marks a value the client cannot hold. The tests compare it with formatted output so that an
// unreadable amount shows as this dash and never as "0,00 ₺".
const QString kDash = QStringLiteral("—");

// Parses literal text so that each value reaches the code under test as the server would send it,
// and not as a C++ integer that the compiler has already narrowed.
Json json(const char* text) {
    return Json::parse(text);
}

// Builds the file by string concatenation, so `sale` must be complete JSON object text. For
// example, `{"totalKurus":1}` becomes `{"id":"f-1","sale":{"totalKurus":1}}`.
CustomerFile saleFile(const char* sale) {
    return CustomerFile::fromJson(Json::parse(std::string(R"({"id":"f-1","sale":)") + sale + "}"));
}

}  // namespace

// The table expects three kinds of result. It wants an exact qint64, even past 2^53 and for quoted
// digits. It wants nullopt for anything beyond 64 bits, whether quoted, unquoted or a large double
// such as 1e300. It wants 0 for fractions, null and non-numeric strings.
TEST(MoneyEdgesTest, AnIntegerBeyondSixtyFourBitsIsUnreadableNotZero) {
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {"\"-9223372036854775808\"", kMin},
        {"9007199254740993", 9007199254740993},  // 2^53 + 1: exact, no double on the way
        {"9223372036854775808", std::nullopt},   // 2^63
        {"18446744073709551615", std::nullopt},
        {"18446744073709551616", std::nullopt},  // 2^64: only a double can hold it
        {"-9223372036854775809", std::nullopt},
        {"\"9223372036854775808\"", std::nullopt},
        {"\"99999999999999999999\"", std::nullopt},
        {"1e300", std::nullopt},
        {"9.3e18", std::nullopt},
        {"12.5", 0},
        {"12.0", 0},
        {"null", 0},
        {"\"abc\"", 0},
        {"\"4a\"", 0},
        {"\"42\"", 42},
    };
    // Streaming `value` into the failure message names the literal that failed, because the loop
    // gives no other way to tell the cases apart.
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(readInteger(json(value)), expected) << value;
    }
    // Out-of-range integers format as the dash while null formats as zero. 9007199254740993 kuruş
    // splits into 90.071.992.547.409 lira and 93 kuruş, with dots between thousands and a comma
    // before the kuruş.
    EXPECT_EQ(formatMoney(json("9223372036854775808")), kDash);
    EXPECT_EQ(formatMoney(json("18446744073709551616")), kDash);
    EXPECT_EQ(formatMoney(json("9007199254740993")), QStringLiteral("90.071.992.547.409,93 ₺"));
    EXPECT_EQ(formatMoney(json("null")), QStringLiteral("0,00 ₺"));
}

// Each sale line shows quantity × unit price = product. The product has its own overflow check,
// apart from the reading of each factor.
TEST(MoneyEdgesTest, SaleLinesShowTheirProductOrADash) {
    struct Case {
        const char* line;
        QString amountLine;
    };
    // In these cases, 3037000500² = 9223372037000250000, which passes kMax. 2 ×
    // 4611686018427387903 = 9223372036854775806 still fits, but one more kuruş gives 2^63. -1 ×
    // kMin would be 2^63. An unreadable factor makes its own slot and the product "—". The quoted
    // "3" times 2^53+1 gives 27021597764222979 exactly.
    const Case cases[] = {
        // The file that showed a negative product: 3037000500² is past INT64.
        {R"({"quantity":3037000500,"unitPriceKurus":3037000500})",
         QStringLiteral("3037000500 adet × 30.370.005,00 ₺ = —")},
        {R"({"quantity":2,"unitPriceKurus":4611686018427387903})",
         QStringLiteral("2 adet × 46.116.860.184.273.879,03 ₺ = 92.233.720.368.547.758,06 ₺")},
        {R"({"quantity":2,"unitPriceKurus":4611686018427387904})",
         QStringLiteral("2 adet × 46.116.860.184.273.879,04 ₺ = —")},
        {R"({"quantity":-1,"unitPriceKurus":-9223372036854775808})",
         QStringLiteral("-1 adet × -92.233.720.368.547.758,08 ₺ = —")},
        {R"({"quantity":18446744073709551616,"unitPriceKurus":100})", QStringLiteral("— adet × 1,00 ₺ = —")},
        {R"({"quantity":1,"unitPriceKurus":9223372036854775808})", QStringLiteral("1 adet × — = —")},
        {R"({"quantity":"3","unitPriceKurus":9007199254740993})",
         QStringLiteral("3 adet × 90.071.992.547.409,93 ₺ = 270.215.977.642.229,79 ₺")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(saleLineText(SaleLine::fromJson(Json::parse(c.line))).amountLine, c.amountLine);
    }
    // A discount beyond 64 bits shows "%—", while the missing list price shows as 0,00 ₺. This
    // matches null reading as 0 in the first test.
    EXPECT_EQ(
        saleLineText(SaleLine::fromJson(json(R"({"discountBasisPoints":9223372036854775808})"))).listLine,
        QStringLiteral("Liste 0,00 ₺ · İndirim %—"));
}

TEST(MoneyEdgesTest, TheRemainderIsCheckedAndAnUnknownOneTakesNoPayment) {
    // Grants every permission, so that canCollect in the cases below depends only on the
    // remainder.
    const auto all = [](const QString&) {
        return true;
    };
    struct Case {
        const char* sale;
        std::optional<qint64> remaining;
        QString remainingText;
        bool collects;
    };
    // The remainder is total minus paid. 100 − 2 gives 98, and (2^53+1) − 2^53 gives exactly 1.
    // kMin − 1 underflows, kMax − (−1) overflows, and an unreadable total is unknown. 0 − kMax =
    // −kMax fits and is shown, but nothing is owed, so no collection is offered.
    const Case cases[] = {
        {R"({"totalKurus":100,"paidKurus":2})", 98, QStringLiteral("Kalan 0,98 ₺"), true},
        {R"({"totalKurus":9007199254740993,"paidKurus":9007199254740992})", 1, QStringLiteral("Kalan 0,01 ₺"),
         true},
        {R"({"totalKurus":-9223372036854775808,"paidKurus":1})", std::nullopt, QStringLiteral("Kalan —"),
         false},
        {R"({"totalKurus":9223372036854775807,"paidKurus":-1})", std::nullopt, QStringLiteral("Kalan —"),
         false},
        {R"({"totalKurus":9223372036854775808,"paidKurus":0})", std::nullopt, QStringLiteral("Kalan —"),
         false},
        {R"({"totalKurus":0,"paidKurus":9223372036854775807})", -kMax,
         QStringLiteral("Kalan -92.233.720.368.547.758,07 ₺"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sale);
        const CustomerFile file = saleFile(c.sale);
        EXPECT_EQ(fileRemainingKurus(file), c.remaining);
        const CustomerFileContent content = customerFileContent(file, all);
        EXPECT_EQ(content.remainingText, c.remainingText);
        EXPECT_EQ(content.canCollect, c.collects);
        // An unknown remainder must not be labelled paid or unpaid. The status falls back to the
        // payment-unknown text.
        if (!c.remaining) {
            // Taken neither as settled nor as owed.
            EXPECT_EQ(content.statusLabel, kPaymentUnknownText);
        }
    }
    // The collection refuses every amount against a remainder it cannot know.
    CollectionInput cash;
    // With no remainder passed (nullopt), buildFilePaymentRequest must throw even for an amount of
    // 1. Reaching ADD_FAILURE means a request body was returned.
    cash.method = QStringLiteral("CASH");
    cash.amountText = QStringLiteral("1");
    try {
        (void)buildFilePaymentRequest(QStringLiteral("op-1"), cash, std::nullopt);
        ADD_FAILURE() << "a payment was built";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), kRemainderUnreadableText);
    }
}

TEST(MoneyEdgesTest, PageTotalsAndCountsPastSixtyFourBits) {
    // Builds one page of files from sale literals through saleFile.
    const auto files = [](std::initializer_list<const char*> sales) {
        std::vector<CustomerFile> list;
        for (const char* sale : sales) {
            list.push_back(saleFile(sale));
        }
        return list;
    };
    // kMax + 1 overflows the total, the remainder and the quantity sum alike. The paid sum of 0 +
    // 0 stays readable, so one overflow does not blank the other totals.
    const FileTotals over = FileTotals::ofPage(files({
        R"({"totalKurus":9223372036854775807,"paidKurus":0,"lines":[{"quantity":9223372036854775807}]})",
        R"({"totalKurus":1,"paidKurus":0,"lines":[{"quantity":1}]})",
    }));
    EXPECT_EQ(over.totalKurus, std::nullopt);
    EXPECT_EQ(over.remainingKurus, std::nullopt);
    EXPECT_EQ(over.quantity, std::nullopt);
    EXPECT_EQ(over.paidKurus, 0);
    // With the page flag set, the first text is prefixed "Bu sayfa:" and gives the file count 2.
    // Each unknown total appears as a dash.
    EXPECT_EQ(totalsTexts(over, true, 2),
              (std::array<QString, 4>{QStringLiteral("Bu sayfa: 2 dosya · — cam"), QStringLiteral("Toplam —"),
                                      QStringLiteral("Alınan 0,00 ₺"), QStringLiteral("Kalan —")}));

    // Exact beyond 2^53, where a double would have rounded.
    const FileTotals exact = FileTotals::ofPage(files({
        R"({"totalKurus":9007199254740992,"paidKurus":0})",
        R"({"totalKurus":1,"paidKurus":0})",
    }));
    EXPECT_EQ(exact.totalKurus, 9007199254740993);

    // The server's own totals and counts: one it cannot say in 64 bits is "—", not 0.
    const FileTotals sent = FileTotals::fromJson(json(
        R"({"quantity":18446744073709551616,"totalKurus":9223372036854775808,"paidKurus":5,"remainingKurus":"x"})"));
    // Without the page flag there is no prefix. Out-of-range quantity and total show dashes, while
    // the non-numeric remainingKurus "x" shows 0,00 ₺, as non-numeric strings read as 0 above.
    EXPECT_EQ(totalsTexts(sent, false, 7)[0], QStringLiteral("7 dosya · — cam"));
    EXPECT_EQ(totalsTexts(sent, false, 7)[1], QStringLiteral("Toplam —"));
    EXPECT_EQ(totalsTexts(sent, false, 7)[3], QStringLiteral("Kalan 0,00 ₺"));
    // An out-of-range open total shows a dash, and the missing document count shows 0.
    EXPECT_EQ(summaryLineText(3, FileSummary::fromJson(json(R"({"open":18446744073709551616,"unpaid":2})"))),
              QStringLiteral("Listede 3 dosya  ·  Genel açık —  ·  Ödeme bekleyen 2  ·  Belge bekleyen 0"));
}

TEST(MoneyEdgesTest, PartiesAndLedgerLines) {
    const PartyCard huge =
        partyCard(Party::fromJson(json(R"({"receivableKurus":9223372036854775808,"payableKurus":-5})")));
    // The receivable beyond 64 bits shows only the dash. The payable of −5 kuruş keeps its sign as
    // −0,05 ₺.
    EXPECT_EQ(huge.receivable, QStringLiteral("Alacağımız: —"));
    EXPECT_EQ(huge.payable, QStringLiteral("Borcumuz: -0,05 ₺"));

    // The product 3037000500² overflows, and the sale remainder kMin − 1 underflows. Both must
    // reach the ledger subtitle as dashes.
    const LedgerEntryLines lines = ledgerEntryLines(json(R"({"kind":"SALE","amountKurus":1,"sale":{
        "customerName":"A","totalKurus":-9223372036854775808,"paidKurus":1,
        "lines":[{"productLabel":"Cam","quantity":3037000500,"unitPriceKurus":3037000500}]}})"));
    EXPECT_TRUE(lines.subtitle.contains(QStringLiteral("Cam\n3037000500 adet × 30.370.005,00 ₺ = —")))
        << lines.subtitle.toStdString();
    EXPECT_TRUE(lines.subtitle.contains(QStringLiteral("Satışın kalan ödemesi: —")))
        << lines.subtitle.toStdString();
    // A dash never carries the currency sign: "— ₺" would read like an amount.
    EXPECT_FALSE(lines.subtitle.contains(QStringLiteral("— ₺")));
}

// The file reaches the collection as JSON text: the remainder stays exact where a QML number would round.
TEST(MoneyEdgesTest, TheCollectionReadsTheFileExactly) {
    // A signed-in owner with both account permissions. The empty destination list lets start()
    // finish loading without offering any destination.
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"currentAccount.read", "currentAccount.mutate"});
    server.on("GET", "payment-destinations", FakeResponse::json(Json::array()));
    const Json file = json(R"({"id":"f-1","customerName":"Ayşe",
        "sale":{"totalKurus":9007199254740993,"paidKurus":9007199254740992}})");
    CollectionModel model;
    model.setSession(signedIn.session.get());
    // The file is handed over as compact JSON text inside a QVariant. Its remainder (2^53+1) −
    // 2^53 therefore comes out as exactly 1 kuruş.
    model.setCustomerFile(QVariant(compactJson(file)));
    EXPECT_EQ(model.remainingKurus(), 1);
    EXPECT_EQ(model.headline(), QStringLiteral("Ayşe · Kalan 0,01 ₺"));

    // An unknown remainder: shown as "—", nothing offered, and the save sends nothing.
    CollectionModel unknown;
    unknown.setSession(signedIn.session.get());
    // This file's remainder is kMin − 1, which underflows, so the model has no remainder to show
    // or to collect against.
    unknown.setCustomerFile(QVariant(QStringLiteral(
        R"({"id":"f-1","customerName":"Ayşe","sale":{"totalKurus":-9223372036854775808,"paidKurus":1}})")));
    EXPECT_EQ(unknown.headline(), QStringLiteral("Ayşe · Kalan —"));
    unknown.start();
    // Waits up to five seconds for loading to end, so that amountText is checked only after
    // start() has filled in what it will.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unknown.loading(); }, 5000));
    // No amount is prefilled when the remainder is unknown.
    EXPECT_EQ(unknown.amountText(), QString());
    unknown.setMethod(QStringLiteral("CASH"));
    unknown.setAmountText(QStringLiteral("1"));
    unknown.submit();
    // Once submit has finished, the error must name the unreadable remainder and the server must
    // have seen no payment POST.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unknown.busy(); }, 5000));
    EXPECT_EQ(unknown.error(), kRemainderUnreadableText);
    EXPECT_EQ(server.count("POST", "customer-files/f-1/payments"), 0u);
}

// A sale is never built on a list price the client cannot read (it would have been sold at 0).
TEST(MoneyEdgesTest, ASaleNeedsAListPriceItCanRead) {
    // The customer and rack are fixed, so the only reason for a throw below is the unreadable list
    // price.
    SaleForm form;
    form.customerText = QStringLiteral("Ayşe");
    form.rackId = QStringLiteral("r-1");
    // List prices of 2^64, 2^63 and a quoted 20-digit number each make buildSaleRequest throw
    // ApiError instead of building a sale at 0.
    for (const char* price : {"18446744073709551616", "9223372036854775808", "\"99999999999999999999\""}) {
        SCOPED_TRACE(price);
        SaleInputs in;
        in.product = json((std::string(R"({"id":"p-1","listPriceKurus":)") + price + "}").c_str());
        EXPECT_THROW((void)buildSaleRequest(in, form, QStringLiteral("op")), ApiError);
    }
    SaleInputs exact;
    // A list price of 2^53+1 must come back in paidKurus unchanged, with no rounding through a
    // double.
    exact.product = json(R"({"id":"p-1","listPriceKurus":9007199254740993})");
    const Json body = buildSaleRequest(exact, form, QStringLiteral("op"));
    EXPECT_EQ(body["paidKurus"], 9007199254740993);
}
