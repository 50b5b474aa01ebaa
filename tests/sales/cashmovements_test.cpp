// The money movements list: how each movement reads, and the page against the fake server.
#include <gtest/gtest.h>
#include <QDateTime>

#include "core/forms/messagehost.h"
#include "sales/cashmovements.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Converts an ISO instant to local time in the page's format, so the expectations hold in any time
// zone.
QString localTime(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Loads the page straight from its resource URL, with the session and message host as initial
// properties.
QObject* loadPage(ViewHarness& view, SignedInSession& signedIn, MessageHost& messages) {
    return view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/CashMovementsPage.qml")),
                     {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                      {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
}

}  // namespace

// amountDelta is in minor units, so 150000 reads as 1.500,00 ₺. The title is the kind, then the
// amount. The subtitle is the method, then the note, then a new line with the time. The cases
// cover a negative amount, the string "-250" read as -2,50, null method and note left empty, an
// unparsable or missing time shown as "—", and a fractional number read as 0.
TEST(CashMovementLineTest, KindAmountMethodNoteAndTimeAsSent) {
    struct Case {
        Json movement;
        QString title;
        QString subtitle;
    };
    const Case cases[] = {
        {{{"kind", "SALE_COLLECTION"},
          {"amountDelta", 150000},
          {"method", "CASH"},
          {"note", "Fiş 12"},
          {"createdAt", "2026-03-05T07:04:00Z"}},
         QStringLiteral("SALE_COLLECTION · 1.500,00 ₺"),
         QStringLiteral("CASH · Fiş 12\n") + localTime("2026-03-05T07:04:00Z")},
        // A negative amount keeps its sign; a missing note leaves nothing after the separator.
        {{{"kind", "SUPPLIER_PAYMENT"}, {"amountDelta", -150000}, {"method", "TRANSFER"}},
         QStringLiteral("SUPPLIER_PAYMENT · -1.500,00 ₺"),
         QStringLiteral("TRANSFER · \n—")},
        {{{"kind", "REFUND"},
          {"amountDelta", "-250"},
          {"method", nullptr},
          {"note", nullptr},
          {"createdAt", "dün"}},
         QStringLiteral("REFUND · -2,50 ₺"),
         QStringLiteral(" · \n—")},
        // Read leniently: a number with a fraction is 0.
        {{{"kind", "X"}, {"amountDelta", 12.5}}, QStringLiteral("X · 0,00 ₺"), QStringLiteral(" · \n—")},
    };
    for (const Case& c : cases) {
        const CashMovementLine line = cashMovementLine(c.movement);
        EXPECT_EQ(line.title, c.title) << c.movement.dump();
        EXPECT_EQ(line.subtitle, c.subtitle) << c.movement.dump();
    }
}

// One card per movement, indexed from 0 in the order the server sent them.
TEST(CashMovementsPageTest, ShowsOneCardPerMovementInTheServersOrder) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"report.read"});
    server.on(
        "GET", "cash",
        FakeResponse::json(Json::array(
            {{{"kind", "SALE_COLLECTION"}, {"amountDelta", 125000}, {"method", "CARD"}, {"note", "<b>x</b>"}},
             {{"kind", "REFUND"}, {"amountDelta", -150000}, {"method", "CASH"}}})));
    MessageHost messages;
    ViewHarness view;
    ASSERT_NE(loadPage(view, signedIn, messages), nullptr);

    ASSERT_TRUE(view.waitForItem(QStringLiteral("cash-movement-1")));
    EXPECT_EQ(view.text(QStringLiteral("page-header-title")),
              QStringLiteral("Tahsilat ve ödeme hareketleri"));
    EXPECT_EQ(view.text(QStringLiteral("cash-movement-0")), QStringLiteral("SALE_COLLECTION · 1.250,00 ₺"));
    // Markup in a note is shown as literal text, because the subtitle is set to plain text.
    EXPECT_EQ(view.text(QStringLiteral("cash-movement-subtitle-0")), QStringLiteral("CARD · <b>x</b>\n—"));
    EXPECT_EQ(view.property(QStringLiteral("cash-movement-subtitle-0"), "textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(view.text(QStringLiteral("cash-movement-1")), QStringLiteral("REFUND · -1.500,00 ₺"));
    EXPECT_EQ(server.requestsTo("GET", "cash")[0].query, "");
    view.screenshot(QStringLiteral("cash-movements"));
}

TEST(CashMovementsPageTest, AnEmptyListSaysSoAndAFailureOffersARetry) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"report.read"});
    // A 500 with a message shows that message in the error view next to a retry.
    server.on("GET", "cash", FakeResponse::json({{"message", "Rapor okunamadı."}}, 500));
    MessageHost messages;
    ViewHarness view;
    ASSERT_NE(loadPage(view, signedIn, messages), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("async-retry")));
    EXPECT_EQ(view.text(QStringLiteral("async-error-text")), QStringLiteral("Rapor okunamadı."));

    // Replacing the handler makes the retry return an empty list. Two GETs means the first load
    // plus the retry.
    server.on("GET", "cash", FakeResponse::json(Json::array()));
    view.click(QStringLiteral("async-retry"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("cash-movements-empty")));
    EXPECT_EQ(view.text(QStringLiteral("cash-movements-empty")), QStringLiteral("Henüz para hareketi yok."));
    EXPECT_EQ(server.count("GET", "cash"), 2u);
}
