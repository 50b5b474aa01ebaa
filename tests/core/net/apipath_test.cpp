// Request paths: values stay one encoded segment each, a stored path is read back only in the form the
// client writes it, and the table of the app's own journalled writes.
#include <gtest/gtest.h>

#include "core/net/apipath.h"
#include "core/net/journalledwrites.h"
#include "core/session/activesessionsmodel.h"
#include "inventory/stockoperation.h"
#include "sales/customerfileview.h"

using namespace pelvoran;

// Each case pairs a raw value with the exact text the path must give. The value sits between two
// fixed segments, so a slash, query or fragment sign, space, percent sign, non-ASCII letter or
// line break left raw in it would show as a wrong text or an extra segment.
TEST(ApiPathTest, EveryValueIsOneEncodedSegment) {
    struct Case {
        QString value;
        QString text;
    };
    // In "a/b c%2F" the percent sign itself becomes %25, so a value that already looks encoded is
    // still encoded once more. "..." stays as it is, since only a lone "." or ".." is a dot
    // segment.
    const Case cases[] = {
        {QStringLiteral("f-1"), QStringLiteral("customer-files/f-1/payments")},
        {QStringLiteral("../customer-files/summary"),
         QStringLiteral("customer-files/..%2Fcustomer-files%2Fsummary/payments")},
        {QStringLiteral("x?view=sheet#frag"),
         QStringLiteral("customer-files/x%3Fview%3Dsheet%23frag/payments")},
        {QStringLiteral("a/b c%2F"), QStringLiteral("customer-files/a%2Fb%20c%252F/payments")},
        {QStringLiteral("Çağrı 1+2"), QStringLiteral("customer-files/%C3%87a%C4%9Fr%C4%B1%201%2B2/payments")},
        {QStringLiteral("..."), QStringLiteral("customer-files/.../payments")},
        {QStringLiteral("a\r\nHost: x"), QStringLiteral("customer-files/a%0D%0AHost%3A%20x/payments")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const ApiPath path{"customer-files", c.value, "payments"};
        EXPECT_TRUE(path.valid());
        EXPECT_EQ(path.text(), c.text);
        // segments() gives back the raw value, not its escaped form, so escaping lives only in
        // text().
        EXPECT_EQ(path.segments(), QStringList({QStringLiteral("customer-files"), c.value, "payments"}));
        // What the journal stores reads back as the same path.
        EXPECT_EQ(ApiPath::fromText(path.text()), path);
    }
    // An empty value would leave an empty segment, and escaping leaves "." and ".." unchanged as
    // dot segments, so these values make the path invalid instead of being encoded.
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const ApiPath path{"customer-files", bad};
        EXPECT_FALSE(path.valid());
        // check() on an invalid path throws FormatError instead of returning quietly.
        EXPECT_THROW(path.check(), FormatError);
    }
}

// Each accepted text reads back as the identical text, an escaped slash inside a segment included.
TEST(ApiPathTest, AStoredPathIsReadOnlyInTheClientsOwnForm) {
    for (const char* text :
         {"sales", "customer-files/f-1/assets", "customer-files/a%2Fb/void", "sales/%2F"}) {
        SCOPED_TRACE(text);
        const std::optional<ApiPath> path = ApiPath::fromText(QString::fromUtf8(text));
        ASSERT_TRUE(path);
        EXPECT_EQ(path->text(), QString::fromUtf8(text));
    }
    // Each rejected text is one the client never writes: a leading or trailing slash, an empty
    // segment, a dot segment, a query or fragment, a raw space, escaped dots, a malformed or
    // needless escape, a full URL, or raw non-ASCII text.
    for (const char* text :
         {"", "/sales", "sales/", "sales//x", "sales/../auth/logout", "sales/./x", "sales?x=1", "sales#x",
          "a b", "%2e%2e", "sales/%zz", "sales/%41", "https://elsewhere/x", "satış"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ApiPath::fromText(QString::fromUtf8(text)));
    }
}

// A write is known only when its method and path shape both match a table entry. The same path
// under another method, one segment more or less, an unknown action, or an auth or device path is
// not journalled. An escaped slash inside a value still counts as one segment.
TEST(JournalledWritesTest, OnlyTheAppsOwnKindsOfWrite) {
    struct Case {
        const char* method;
        const char* path;
        bool known;
    };
    const Case cases[] = {
        {"POST", "sales", true},
        {"POST", "customer-files", true},
        {"PATCH", "customer-files/f-1", true},
        {"POST", "customer-files/f%2F1/payments", true},
        {"POST", "customer-files/f-1/receipts/r-1/documents", true},
        {"POST", "sales/s-1/deliver", true},
        {"PATCH", "warehouses/w-1", true},
        {"POST", "stock/transfer-rack", true},
        {"POST", "auth/sessions/0f8fad5b-d9cb-469f-a165-70867728950e/revoke", false},
        {"POST", "devices/register", false},
        {"POST", "auth/logout", false},
        {"POST", "auth/login", false},
        {"PATCH", "sales", false},
        {"DELETE", "sales", false},
        {"POST", "sales/s-1/refund", false},
        {"POST", "customer-files/f-1", false},
        {"POST", "customer-files/f-1/payments/x", false},
        {"POST", "catalog/products/p-1/price", false},
        {"POST", "sales/../auth/logout", false},
        {"POST", "/api/sales", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(isJournalledWrite(QString::fromLatin1(c.method), QString::fromLatin1(c.path)), c.known);
    }
    // Every table entry uses POST or PATCH; if one does not, the entry's shape is printed.
    for (const JournalledWrite& kind : journalledWrites()) {
        EXPECT_TRUE(QString::fromLatin1(kind.method) == QLatin1String("POST") ||
                    QString::fromLatin1(kind.method) == QLatin1String("PATCH"))
            << kind.shape;
    }
}

// The paths the app builds from a server's or a user's value, each with a value that would break out of
// its segment: the value stays one segment, and the write is still a kind the journal knows.
TEST(JournalledWritesTest, PathsBuiltFromValuesStayInTheirShape) {
    const QString hostile = QStringLiteral("../auth/logout?x=1#f");
    // sold has a saleId and unsold does not. The expected texts show the sale action going to
    // sales/<saleId>/deliver for the first and, for "cancel", to customer-files/<id>/void for the
    // second.
    sales::CustomerFile sold;
    sold.id = hostile;
    sold.saleId = hostile;
    sales::CustomerFile unsold;
    unsold.id = hostile;
    struct Case {
        const char* name;
        ApiPath path;
        const char* text;
        const char* method;  // the write's method, or nothing for a read or a write not journalled
    };
    // The revoke cases carry no method, since revoking is not a journalled write; a numeric
    // session id is written as its digits.
    const Case cases[] = {
        {"sale action", sales::saleActionRequest(sold, "deliver", false, "op").path,
         "sales/..%2Fauth%2Flogout%3Fx%3D1%23f/deliver", "POST"},
        {"void", sales::saleActionRequest(unsold, "cancel", false, "op").path,
         "customer-files/..%2Fauth%2Flogout%3Fx%3D1%23f/void", "POST"},
        {"revoke", ActiveSessionsModel::revokePath(Json(toStd(hostile))),
         "auth/sessions/..%2Fauth%2Flogout%3Fx%3D1%23f/revoke", nullptr},
        {"revoke by number", ActiveSessionsModel::revokePath(Json(12)), "auth/sessions/12/revoke", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.text(), QString::fromLatin1(c.text));
        // The segment count must equal the number of slashes in the text plus one, which holds
        // only if no slash from the value stayed raw.
        EXPECT_EQ(c.path.segments().size(), QString::fromLatin1(c.text).count(u'/') + 1);
        if (c.method) {
            EXPECT_TRUE(isJournalledWrite(QString::fromLatin1(c.method), c.path));
        }
    }
    for (const inventory::StockKind& kind : inventory::stockKinds()) {
        EXPECT_TRUE(isJournalledWrite(QStringLiteral("POST"), kind.path)) << kind.code.toStdString();
    }
}
