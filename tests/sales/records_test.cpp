// Customer-file, sale and party records read leniently, and the rules several views share: the
// remaining amount, pending documents, deletion, shop time and payment method labels.
#include <gtest/gtest.h>

#include "fakeclock.h"
#include "fakeserver.h"
#include "machinetimezone.h"
#include "sales/records.h"
#include "sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::sales;

namespace {

// Tests how customer files, sales, receipts and parties are read from loosely shaped JSON, and the
// shared helpers built on those readings. Each test parses a JSON literal and passes it either
// through the local file() helper to CustomerFile::fromJson or straight to the free functions that
// also accept raw Json. Parameterised suites run one assertion over a table of cases. The deletion
// suite shares one fake server and three signed-in sessions that are created once per suite and
// deleted in reverse order. The shop-time tests set the machine's zone for each case, so a correct
// result cannot depend on it.
CustomerFile file(const char* text) {
    return CustomerFile::fromJson(Json::parse(text));
}

}  // namespace

// One case: the file's JSON text and the remaining amount in kuruş that is expected from it.
struct RemainingCase {
    const char* file;
    qint64 remaining;
};

class RemainingTest : public ::testing::TestWithParam<RemainingCase> {};

TEST_P(RemainingTest, FromTheSaleUnlessVoided) {
    // The parsed CustomerFile and the raw Json overloads must agree. For example, a total of
    // 100000 with 25000 paid gives 75000.
    EXPECT_EQ(fileRemainingKurus(file(GetParam().file)), GetParam().remaining) << GetParam().file;
    EXPECT_EQ(fileRemainingKurus(Json::parse(GetParam().file)), GetParam().remaining);
}

// Amounts sent as strings read as numbers. An overpayment gives a negative result (5000 − 7500 =
// −2500), not zero. A voidedAt holding text forces 0, while a null voidedAt is ignored. A null
// sale, a sale given as a string, a fractional total of 12.5 and a top-level array all give 0.
INSTANTIATE_TEST_SUITE_P(
    Files, RemainingTest,
    ::testing::Values(RemainingCase{R"({"sale":{"totalKurus":100000,"paidKurus":25000}})", 75000},
                      RemainingCase{R"({"sale":{"totalKurus":"100000","paidKurus":"100000"}})", 0},
                      RemainingCase{R"({"sale":{"totalKurus":5000,"paidKurus":7500}})", -2500},
                      RemainingCase{R"({"voidedAt":"2024-03-01T10:00:00Z","sale":{"totalKurus":5000}})", 0},
                      RemainingCase{R"({"voidedAt":null,"sale":{"totalKurus":5000}})", 5000},
                      RemainingCase{R"({"saleId":"s1","sale":null})", 0},
                      RemainingCase{R"({"saleId":"s1","sale":"s1"})", 0},
                      RemainingCase{R"({"sale":{"totalKurus":12.5,"paidKurus":0}})", 0},
                      RemainingCase{R"([])", 0}));

// One case: the receipts array text that replaces sale.receipts, and the pending answer expected
// for it.
struct PendingCase {
    const char* receipts;
    bool pending;
};

class PendingDocumentsTest : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingDocumentsTest, MailOrderWithoutDocumentsAndNotReversed) {
    // Only the receipts vary between cases; the rest of the file is fixed and fully paid.
    Json f = Json::parse(R"({"id":"f1","sale":{"totalKurus":1000,"paidKurus":1000}})");
    f["sale"]["receipts"] = Json::parse(GetParam().receipts);
    EXPECT_EQ(hasPendingDocuments(f), GetParam().pending) << GetParam().receipts;
}

// The answer is pending only when some object receipt has method exactly "MAIL_ORDER" and has no
// text in reversedAt or documentsCompletedAt. Null counts as absent, "mail_order" does not match,
// a bare string entry is skipped, and receipts given as null or as an object give false.
INSTANTIATE_TEST_SUITE_P(
    Receipts, PendingDocumentsTest,
    ::testing::Values(
        PendingCase{R"([{"method":"MAIL_ORDER","amountKurus":1000}])", true},
        PendingCase{R"([{"method":"MAIL_ORDER","documentsCompletedAt":null,"reversedAt":null}])", true},
        PendingCase{R"([{"method":"MAIL_ORDER","reversedAt":"2024-03-02T09:00:00Z"}])", false},
        PendingCase{R"([{"method":"MAIL_ORDER","documentsCompletedAt":"2024-03-02T09:00:00Z"}])", false},
        PendingCase{R"([{"method":"CASH"},{"method":"OWN_POS"}])", false},
        PendingCase{R"([{"method":"CASH"},"MAIL_ORDER",{"method":"MAIL_ORDER"}])", true},
        PendingCase{R"([{"method":"mail_order"}])", false}, PendingCase{R"(null)", false},
        PendingCase{R"({"method":"MAIL_ORDER"})", false}));

// A file without a sale, or with null receipts, has no receipts and so has nothing pending.
TEST(FileReceiptsTest, EmptyWithoutSaleOrReceipts) {
    EXPECT_TRUE(fileReceipts(file(R"({"id":"f1"})")).empty());
    EXPECT_TRUE(fileReceipts(file(R"({"sale":{"receipts":null}})")).empty());
    EXPECT_FALSE(hasPendingDocuments(file(R"({"id":"f1"})")));
    // Non-object entries are dropped, so the 7 disappears and r2 moves to index 1.
    const auto receipts = fileReceipts(file(R"({"sale":{"receipts":[{"id":"r1"},7,{"id":"r2"}]}})"));
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts[1].id, QStringLiteral("r2"));
}

struct DeleteCase {
    const char* file;
    bool deletable;
};

class CanDeleteFileTest : public ::testing::TestWithParam<DeleteCase> {
protected:
    // The server and sessions are built once and shared by every case of the suite; the owner
    // alone holds both sale.read and sale.cancel.
    static void SetUpTestSuite() {
        server = new test::FakeServer();
        owner = new test::SignedInSession(*server, "OWNER", {"sale.read", "sale.cancel"});
        noCancel = new test::SignedInSession(*server, "OWNER", {"sale.read"});
        admin = new test::SignedInSession(*server, "ADMIN", {"sale.read", "sale.cancel"});
    }
    // Deletion runs in reverse order of creation, so the sessions go before the server they signed
    // in against.
    static void TearDownTestSuite() {
        delete admin;
        delete noCancel;
        delete owner;
        delete server;
    }
    static inline test::FakeServer* server = nullptr;
    static inline test::SignedInSession* owner = nullptr;
    static inline test::SignedInSession* noCancel = nullptr;
    static inline test::SignedInSession* admin = nullptr;
};

TEST_P(CanDeleteFileTest, NoSaleNoSaleIdAndTheCancelPermission) {
    const Json f = Json::parse(GetParam().file);
    // For the owner, a file can be deleted only when it has neither a sale nor a saleId holding a
    // value.
    EXPECT_EQ(canDeleteFile(*owner->session, f), GetParam().deletable) << GetParam().file;
    // Without "sale.cancel", and for a role that is not granted it, never.
    EXPECT_FALSE(canDeleteFile(*noCancel->session, f));
    EXPECT_FALSE(canDeleteFile(*admin->session, f));
}

// A saleId alone blocks deletion even when sale is null. Any sale object blocks it, even one with
// a zero total. A voided file with no sale can still be deleted.
INSTANTIATE_TEST_SUITE_P(Files, CanDeleteFileTest,
                         ::testing::Values(DeleteCase{R"({"id":"f1"})", true},
                                           DeleteCase{R"({"id":"f1","sale":null,"saleId":null})", true},
                                           DeleteCase{R"({"id":"f1","saleId":"s1"})", false},
                                           DeleteCase{R"({"id":"f1","saleId":"s1","sale":null})", false},
                                           DeleteCase{R"({"id":"f1","sale":{"totalKurus":0}})", false},
                                           DeleteCase{R"({"id":"f1","voidedAt":"2024-03-01T10:00:00Z"})",
                                                      true}));

// The expected outputs use the forms dd.MM.yyyy HH:mm and HH:mm, or "—" when the text cannot be
// read.
struct ShopTimeCase {
    const char* zone;  // the machine's
    const char* text;
    const char* dateTime;
    const char* time;
};

class ShopTimeTest : public ::testing::TestWithParam<ShopTimeCase> {};

TEST_P(ShopTimeTest, UtcPlusThreeWhateverTheMachineZone) {
    // The machine zone comes from the case and is set before any formatting runs.
    const test::MachineTimeZone zone(GetParam().zone);
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(formatShopDateTime(text), QString::fromUtf8(GetParam().dateTime)) << GetParam().text;
    EXPECT_EQ(formatShopTime(text), QString::fromUtf8(GetParam().time));
    // The Json overload must format a text value exactly as the QString overload does.
    EXPECT_EQ(formatShopDateTime(Json(GetParam().text)), QString::fromUtf8(GetParam().dateTime));
}

// 22:30Z plus three hours crosses midnight to 01:30 on 1 February under UTC, +03 and EST alike.
// The +02:00 offset means 20:30Z, which is 23:30 in the shop. 21:00Z on 29 February becomes 00:00
// on 1 March. Seconds are dropped (20:59:59Z gives 23:59). Zone-less text is read as machine time,
// so on a +03 machine 22:30 stays 22:30. Empty text, a word and 30 February all give "—".
INSTANTIATE_TEST_SUITE_P(
    Times, ShopTimeTest,
    ::testing::Values(ShopTimeCase{"UTC0", "2024-01-31T22:30:00Z", "01.02.2024 01:30", "01:30"},
                      ShopTimeCase{"<+03>-3", "2024-01-31T22:30:00Z", "01.02.2024 01:30", "01:30"},
                      ShopTimeCase{"EST5EDT,M3.2.0,M11.1.0", "2024-01-31T22:30:00Z", "01.02.2024 01:30",
                                   "01:30"},
                      ShopTimeCase{"UTC0", "2024-01-31T22:30:00.123+02:00", "31.01.2024 23:30", "23:30"},
                      ShopTimeCase{"UTC0", "2024-02-29T21:00:00Z", "01.03.2024 00:00", "00:00"},
                      ShopTimeCase{"UTC0", "2023-12-31T20:59:59Z", "31.12.2023 23:59", "23:59"},
                      // Without a zone the text is the machine's local time.
                      ShopTimeCase{"UTC0", "2024-01-31T22:30:00", "01.02.2024 01:30", "01:30"},
                      ShopTimeCase{"<+03>-3", "2024-01-31T22:30:00", "31.01.2024 22:30", "22:30"},
                      ShopTimeCase{"UTC0", "", "—", "—"}, ShopTimeCase{"UTC0", "dün", "—", "—"},
                      ShopTimeCase{"UTC0", "2024-02-30T10:00:00Z", "—", "—"}));

TEST(ShopTimeTest, MissingOrNonTextValues) {
    // A missing value gives no time, and so does a number, even one that looks like an epoch.
    EXPECT_FALSE(toShopTime(Json()).has_value());
    EXPECT_FALSE(toShopTime(Json(1706740200)).has_value());
    EXPECT_EQ(formatShopDateTime(Json()), QStringLiteral("—"));
    const auto shop = toShopTime(QStringLiteral("2024-01-31T22:30:00Z"));
    ASSERT_TRUE(shop.has_value());
    // The value is marked UTC, yet its date is already the shop's date (1 February for 22:30Z), so
    // its fields hold shop wall time rather than the instant.
    EXPECT_EQ(shop->timeSpec(), Qt::UTC);
    EXPECT_EQ(shop->date(), QDate(2024, 2, 1));
}

// The shop's day turns over at 21:00Z. 20:59:59Z is still 15 December, 21:00Z is the 16th, and
// 22:00Z on 31 December is already 1 January 2027. The machine zones EST and +14 change none of
// these.
TEST(ShopTodayTest, TheShopsDayByTheSessionsClockWhateverTheMachineZone) {
    struct Case {
        const char* zone;  // the machine's
        QDateTime now;
        QDate day;
    };
    const Case cases[] = {
        {"UTC0", QDateTime(QDate(2026, 12, 15), QTime(20, 59, 59), Qt::UTC), QDate(2026, 12, 15)},
        {"UTC0", QDateTime(QDate(2026, 12, 15), QTime(21, 0), Qt::UTC), QDate(2026, 12, 16)},
        {"EST5", QDateTime(QDate(2026, 12, 15), QTime(21, 30), Qt::UTC), QDate(2026, 12, 16)},
        {"<+14>-14", QDateTime(QDate(2026, 12, 15), QTime(11, 0), Qt::UTC), QDate(2026, 12, 15)},
        {"EST5", QDateTime(QDate(2026, 12, 31), QTime(22, 0), Qt::UTC), QDate(2027, 1, 1)},
    };
    test::FakeServer server;
    test::SignedInSession signedIn(server, "OWNER", {});
    for (const Case& c : cases) {
        const test::MachineTimeZone zone(c.zone);
        test::FakeClock clock(c.now);
        // Each case's clock is installed in the session's services, and it is destroyed at the end
        // of its loop iteration.
        signedIn.services.services.setClock(&clock);
        EXPECT_EQ(shopToday(signedIn.session.get()), c.day)
            << c.zone << " " << c.now.toString(Qt::ISODate).toStdString();
    }
    // The fixture's own clock goes back in, so the session is not left pointing at the last
    // FakeClock, which no longer exists.
    signedIn.services.services.setClock(&signedIn.services.clock);
}

// Only exact uppercase codes are translated. Unknown codes, lowercase codes and the empty string
// come back unchanged.
TEST(PaymentMethodLabelTest, KnownCodesAndTheCodeItself) {
    const std::pair<const char*, const char*> cases[] = {
        {"CASH", "Nakit"},
        {"TRANSFER", "Havale / EFT"},
        {"OWN_POS", "Dükkân POS’u"},
        {"SUPPLIER_POS", "Esnaf POS’u"},
        {"MAIL_ORDER", "Mail order"},
        {"MIXED", "Birden fazla yöntem"},
        {"CHEQUE", "CHEQUE"},
        {"cash", "cash"},
        {"", ""},
    };
    for (const auto& [code, label] : cases) {
        EXPECT_EQ(paymentMethodLabel(QString::fromUtf8(code)), QString::fromUtf8(label)) << code;
    }
}

TEST(CustomerFileTest, ReadsEveryKey) {
    // A single file that sets every key, with some amounts given as strings and some as fractions,
    // to check each field as it is read.
    const CustomerFile f = file(R"({
        "id":"f1","kind":"VEHICLE","customerName":"Ayşe Yılmaz","counterpartyId":"p1",
        "counterparty":{"id":"p1","name":"Yılmaz Oto","phone":"+905321234567","receivableKurus":"1500",
          "payableKurus":2.5},
        "vehicleName":"Fiat Egea","vehiclePlate":"34 ABC 123","note":null,"createdAt":"2024-03-01T07:00:00Z",
        "dueDate":"2024-03-15T00:00:00.000Z","voidedAt":null,"saleId":"s1",
        "sale":{"totalKurus":250000,"paidKurus":"100000","paymentMethod":"MIXED","deliveredAt":null,
          "cancelledAt":null,"returnedAt":"2024-03-02T08:00:00Z",
          "receipts":[{"id":"r1","method":"MAIL_ORDER","amountKurus":"100000","createdAt":"2024-03-01T07:05:00Z",
            "destinationSnapshot":{"label":"Banka","beneficiary":"Dükkân"},"invoiceRecipient":"Yılmaz Oto",
            "invoiceNumber":null,"invoiceDate":"2024-03-01",
            "assets":[{"id":"a2","kind":"SLIP","mime":"application/pdf","createdAt":"2024-03-01T07:06:00Z"}]}],
          "lines":[{"productLabel":"OL-1 Ön cam","productVariant":{"olimpiaCode":"OL-1","colorKey":"BEYAZ"},
            "sourceStock":{"warehouseName":"Merkez","rackCode":"A-01","quantity":3},"quantity":1,
            "listPriceKurus":"300000","unitPriceKurus":250000,"discountBasisPoints":1667}]},
        "assets":[{"id":"a0","kind":"INVOICE","mime":"application/pdf"},
          {"id":"a1","kind":"PHOTO","mime":"image/jpeg"},{"id":"a3","kind":"PHOTO","mime":"image/png"}]
    })");
    EXPECT_EQ(f.id, QStringLiteral("f1"));
    EXPECT_EQ(f.kind, kKindVehicle);
    EXPECT_EQ(f.customerName, QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(f.counterpartyId, QStringLiteral("p1"));
    ASSERT_TRUE(f.counterparty.has_value());
    EXPECT_EQ(f.counterparty->name, QStringLiteral("Yılmaz Oto"));
    // The string "1500" reads as 1500, but the fractional payable of 2.5 reads as 0.
    EXPECT_EQ(f.counterparty->receivableKurus, 1500);
    EXPECT_EQ(f.counterparty->payableKurus, 0);
    EXPECT_EQ(f.vehiclePlate, QStringLiteral("34 ABC 123"));
    EXPECT_FALSE(f.note.has_value());
    EXPECT_FALSE(f.isVoided());
    // Only the date part of the ISO timestamp is kept.
    EXPECT_EQ(f.dueDateText(), QStringLiteral("2024-03-15"));
    ASSERT_TRUE(f.sale.has_value());
    EXPECT_EQ(f.sale->paidKurus, 100000);
    EXPECT_FALSE(f.sale->deliveredAt.has_value());
    EXPECT_TRUE(f.sale->returnedAt.has_value());
    ASSERT_EQ(f.sale->receipts.size(), 1u);
    const PaymentReceipt& r = f.sale->receipts[0];
    EXPECT_EQ(r.amountKurus, 100000);
    ASSERT_TRUE(r.destinationSnapshot.has_value());
    EXPECT_EQ(r.destinationSnapshot->beneficiary, QStringLiteral("Dükkân"));
    EXPECT_FALSE(r.invoiceNumber.has_value());
    // A MAIL_ORDER receipt with no documentsCompletedAt and no reversedAt is pending.
    EXPECT_TRUE(r.documentsPending());
    ASSERT_EQ(r.assets.size(), 1u);
    // The mime type is application/pdf, so the asset is not a JPEG.
    EXPECT_FALSE(r.assets[0].isJpeg());
    ASSERT_EQ(f.sale->lines.size(), 1u);
    const SaleLine& line = f.sale->lines[0];
    EXPECT_EQ(line.listPriceKurus, 300000);
    EXPECT_EQ(line.discountBasisPoints, 1667);
    ASSERT_TRUE(line.sourceStock.has_value());
    // The source stock and the product variant stay raw Json and are read key by key through
    // memberOf.
    EXPECT_EQ(memberOf(*line.sourceStock, "rackCode"), Json("A-01"));
    EXPECT_EQ(memberOf(line.productVariant, "olimpiaCode"), Json("OL-1"));
    ASSERT_TRUE(f.photo().has_value());
    EXPECT_EQ(f.photo()->id, QStringLiteral("a1"));  // the first "PHOTO"
    // The variant map exposes vehicleName under the same key used in the JSON.
    EXPECT_EQ(f.toVariantMap().value(QStringLiteral("vehicleName")).toString(), QStringLiteral("Fiat Egea"));
}

TEST(CustomerFileTest, MissingAndMisshapenKeysReadAsAbsent) {
    // Each key here has the wrong type for what is read from it.
    const CustomerFile f = file(
        R"({"id":12,"customerName":5,"counterparty":"p1","sale":[1],"assets":{"id":"a1"},"dueDate":"2024-03-15"})");
    // A numeric id becomes text, but a numeric customerName reads as empty.
    EXPECT_EQ(f.id, QStringLiteral("12"));
    EXPECT_TRUE(f.customerName.isEmpty());
    EXPECT_FALSE(f.counterparty.has_value());
    EXPECT_FALSE(f.sale.has_value());
    EXPECT_TRUE(f.assets.empty());
    EXPECT_FALSE(f.photo().has_value());
    // A due date that is already date-only passes through unchanged.
    EXPECT_EQ(f.dueDateText(), QStringLiteral("2024-03-15"));
    // A value that is not an object yields an empty id.
    EXPECT_TRUE(CustomerFile::fromJson(Json("f1")).id.isEmpty());
    EXPECT_TRUE(file(R"({"id":"f2"})").dueDateText().isEmpty());
    // listFromJson skips the null entry, so b ends up at index 1.
    const auto list = CustomerFile::listFromJson(Json::parse(R"([{"id":"a"},null,{"id":"b"}])"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, QStringLiteral("b"));
}

TEST(PartyTest, ReadsLeniently) {
    // The second entry has only a numeric id.
    const auto parties = Party::listFromJson(Json::parse(
        R"([{"id":"p1","name":"Yılmaz Oto","phone":null,"receivableKurus":"2500","payableKurus":-300},{"id":7}])"));
    ASSERT_EQ(parties.size(), 2u);
    // The null phone reads as absent. The receivable given as a string and the negative payable
    // are both kept.
    EXPECT_FALSE(parties[0].phone.has_value());
    EXPECT_EQ(parties[0].receivableKurus, 2500);
    EXPECT_EQ(parties[0].payableKurus, -300);
    // The numeric id 7 becomes the text "7", and the missing name reads as empty.
    EXPECT_EQ(parties[1].id, QStringLiteral("7"));
    EXPECT_TRUE(parties[1].name.isEmpty());
    EXPECT_EQ(parties[0].toVariantMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Yılmaz Oto"));
}

TEST(FilePayloadTest, NameAndPaddedBase64WithinTheLimit) {
    const FilePayload payload{QStringLiteral("ön cam.jpg"), QByteArray("\xff\xd8\xff", 3) + "ab"};
    // Five bytes encode to eight characters that end in one '=' of padding, and the name keeps its
    // non-ASCII letters.
    EXPECT_EQ(payload.toJson().dump(), R"({"name":"ön cam.jpg","base64":"/9j/YWI="})");
    EXPECT_TRUE(payload.fits());
    // The limit is inclusive: exactly kMaxBytes fits, and one byte more does not.
    EXPECT_TRUE((FilePayload{QStringLiteral("a"), QByteArray(FilePayload::kMaxBytes, 'x')}.fits()));
    EXPECT_FALSE((FilePayload{QStringLiteral("a"), QByteArray(FilePayload::kMaxBytes + 1, 'x')}.fits()));
}
