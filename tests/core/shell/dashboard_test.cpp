// The home page: the day's figures as cards, by permission, with "Yenile".
#include <gtest/gtest.h>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include "core/forms/messagehost.h"
#include "core/shell/dashboard.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Dashboard reply shared by most tests below. With report.read the 250 in todayRevenueKurus is
// expected on screen as "2,50 ₺", and pendingEvents 2 fills the last card.
const nlohmann::ordered_json kFigures = {{"catalogCount", 15200},
                                         {"stockQuantity", 311},
                                         {"todaySales", 4},
                                         {"todayRevenueKurus", 250},
                                         {"pendingEvents", 2}};

// Wraps one dashboard page on a fake server, signed in as OWNER with the given grants. Members are
// built in declaration order, so server exists before signedIn takes it, and view is destroyed
// first, before the session and message host it was given.
struct DashboardView {
    DashboardView(const std::vector<std::string>& grants, QSize size = {1280, 720})
        : signedIn(server, "OWNER", grants), view(size) {
        messages.setClock(&signedIn.services.clock);
    }
    // Loads the page with the session and message host as its initial properties; tests treat a
    // null result as a failed load.
    QObject* load() {
        return view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/DashboardPage.qml")),
                         {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                          {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
    }
    // Reads one text per card from dashboard-card-<part>-<i>, walking i from 0 and stopping at the
    // first index with no dashboard-card-i: with five cards it reads 0 to 4 and stops at 5, so the
    // list follows card order.
    QStringList cardTexts(const char* part) {
        QStringList out;
        for (int i = 0; view.find(QStringLiteral("dashboard-card-%1").arg(i), true); ++i) {
            out << view.text(QStringLiteral("dashboard-card-%1-%2").arg(QString::fromLatin1(part)).arg(i));
        }
        return out;
    }
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
};

}  // namespace

TEST(DashboardTest, FourCardsWithoutReportReadAndFiveWithIt) {
    struct Case {
        std::vector<std::string> grants;
        QStringList labels;
        QStringList values;
    };
    // catalog.read alone gives four cards; report.read adds "Bugünkü tutar" as the fourth, and the
    // other values are the same in both cases.
    const Case cases[] = {
        {{"catalog.read"},
         {"Katalog varyantı", "Bu konumdaki cam", "Bugünkü satış", "Eşitleme bekleyen"},
         {"15200", "311", "4", "2"}},
        {{"report.read"},
         {"Katalog varyantı", "Bu konumdaki cam", "Bugünkü satış", "Bugünkü tutar", "Eşitleme bekleyen"},
         {"15200", "311", "4", QStringLiteral("2,50 ₺"), "2"}},
    };
    for (const Case& c : cases) {
        // Labels a failing case by its card count, 4 or 5.
        SCOPED_TRACE(c.labels.size());
        DashboardView d(c.grants);
        // Routed before load, because the page asks for its figures while loading, with no click.
        d.server.on("GET", "dashboard", FakeResponse::json(kFigures));
        ASSERT_NE(d.load(), nullptr);
        ASSERT_TRUE(d.view.waitForItem(QStringLiteral("dashboard-card-0")));
        EXPECT_EQ(d.cardTexts("label"), c.labels);
        EXPECT_EQ(d.cardTexts("value"), c.values);
        EXPECT_EQ(d.view.text(QStringLiteral("page-header-title")), QStringLiteral("Ana sayfa"));
        EXPECT_EQ(d.view.text(QStringLiteral("page-header-subtitle")),
                  QStringLiteral("Merhaba ayse. Bu konumun güncel kayıtları."));
        // One request per load: showing the page does not fetch twice.
        EXPECT_EQ(d.server.count("GET", "dashboard"), 1u);
    }
}

TEST(DashboardTest, YenileLoadsTheFiguresAgainWhileThePageStays) {
    DashboardView d({"report.read"});
    d.server.on("GET", "dashboard", FakeResponse::json(kFigures));
    ASSERT_NE(d.load(), nullptr);
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("dashboard-card-0")));
    // The QPointer turns null if the page object is destroyed, which shows whether the refresh
    // rebuilt the page.
    QPointer<QObject> page = d.view.find(QStringLiteral("dashboard-page"));

    auto updated = kFigures;
    updated["todaySales"] = 5;
    d.server.on("GET", "dashboard", FakeResponse::json(updated));
    d.view.click(QStringLiteral("dashboard-refresh"));
    // The new reply arrives later, so this waits for the new figure instead of reading it at once.
    ASSERT_TRUE(d.view.waitFor([&] { return d.view.text(QStringLiteral("dashboard-card-value-2")) == "5"; }));
    EXPECT_EQ(d.server.count("GET", "dashboard"), 2u);
    EXPECT_FALSE(page.isNull());
    EXPECT_EQ(d.view.find(QStringLiteral("dashboard-page")), page.data());
}

TEST(DashboardTest, AFailedLoadShowsItsTextAndRetries) {
    DashboardView d({});
    // A 503 with its own message; the test only needs some error text, not this exact one.
    d.server.on("GET", "dashboard", FakeResponse::json({{"message", "Rapor servisi kapalı."}}, 503));
    ASSERT_NE(d.load(), nullptr);
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("async-error")));
    EXPECT_FALSE(d.view.text(QStringLiteral("async-error-text")).isEmpty());
    d.server.on("GET", "dashboard", FakeResponse::json(kFigures));
    d.view.click(QStringLiteral("async-retry"));
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("dashboard-card-0")));
    // The retry must reach the server again: one failed and one good request make 2.
    EXPECT_EQ(d.server.count("GET", "dashboard"), 2u);
}

TEST(DashboardTest, TwoCardsARowOnNarrowScreens) {
    // Below 600 the widths fit two cards a row: (400 − 32) / 2 = 184 and (599 − 32) / 2 = 283.5.
    // At 600 the width drops to 200.
    EXPECT_DOUBLE_EQ(DashboardModel::cardWidth(400), 184);
    EXPECT_DOUBLE_EQ(DashboardModel::cardWidth(599), 283.5);
    EXPECT_DOUBLE_EQ(DashboardModel::cardWidth(600), 200);

    DashboardView d({}, {400, 700});
    d.server.on("GET", "dashboard", FakeResponse::json(kFigures));
    ASSERT_NE(d.load(), nullptr);
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("dashboard-card-0")));
    EXPECT_DOUBLE_EQ(d.view.item(QStringLiteral("dashboard-card-0"))->width(), 184);
    d.view.screenshot(QStringLiteral("dashboard-400"));
}

// Counts as the server sent them: no grouping, no reading as a number, "—" for one not sent.
TEST(DashboardTest, CountsAreShownAsSent) {
    // The string, the fraction and the integer are expected back as written. pendingEvents is left
    // out, so its card shows "—". With false there is no revenue card, which gives four values.
    const Json figures = {{"catalogCount", "15.200"}, {"stockQuantity", 12.5}, {"todaySales", 3}};
    QStringList values;
    for (const QVariant& card : DashboardModel::cardsFor(figures, false)) {
        values.append(card.toMap().value(QStringLiteral("value")).toString());
    }
    EXPECT_EQ(values, (QStringList{"15.200", "12.5", "3", QStringLiteral("—")}));
}
