// The workspace shell's model: sections by permission, section switching, layout, the business name,
// the periodic identity refresh and sign-out from the menu.
#include <gtest/gtest.h>
#include <QTest>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "core/shell/workspaceshell.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Copies the labels in the order the entries come, so a whole menu is checked against an expected
// list with one EXPECT_EQ, and a wrong order fails as surely as a missing section.
QStringList labels(const std::vector<MenuEntry>& entries) {
    QStringList out;
    for (const MenuEntry& e : entries) {
        out << e.label;
    }
    return out;
}

// All twelve section labels in menu order, expected whenever the role and grants open every
// section; they pair by position with the twelve keys in EveryEntryHasItsKeyAndIcon.
const QStringList kAllLabels = {"Ana Sayfa",        "Pelvoran",         "Günlük Eksik Listesi",
                                "Cariler",          "Çok Satanlar",     "Stok ve Mal Kabul",
                                "Depo ve Raflar",   "Stok Hareketleri", "Depolar Arası Sevk",
                                "Para Hareketleri", "Fiyat Listesi",    "Profilim ve Sistem"};
// The five sections that appear in every case below, whatever the role or grants, including an
// unknown role and an owner with no grants at all.
const QStringList kUngated = {"Ana Sayfa", "Pelvoran", "Çok Satanlar", "Depo ve Raflar",
                              "Profilim ve Sistem"};
// Every grant the cases use, reads and writes together: nine strings, of which only the reads
// change what the menu shows.
const std::vector<std::string> kEveryGrant = {"catalog.read", "stock.read",          "stock.history.read",
                                              "sale.read",    "currentAccount.read", "report.read",
                                              "sale.create",  "stock.change",        "catalog.import"};

// A shell on a signed-in session, started as its view would start it.
struct ShellFixture {
    // The fake server answers "context" with the given business JSON before anything starts, and
    // the message host reads time from the session's fake clock, so a message's display time runs
    // out only when a test advances that clock.
    ShellFixture(const std::string& role, const std::vector<std::string>& grants,
                 nlohmann::ordered_json context = {{"company", {{"name", "Merkez Oto Cam"}}}})
        : signedIn(server, role, grants) {
        server.on("GET", "context", FakeResponse::json(context));
        messages.setClock(&clock());
        shell.setSession(signedIn.session.get());
        shell.setMessages(&messages);
    }
    // The session's fake clock drives the shell's refresh timer and the message timeout, so
    // advancing it fires both with no real waiting.
    FakeClock& clock() { return signedIn.services.clock; }
    SessionController& session() { return *signedIn.session; }
    // start() asks for the context once; the helper waits up to 5 s for that request, then 50 ms
    // more so the reply is handled before the caller asserts on the business name. An ASSERT
    // failure here returns only from this helper.
    void startAndLoadContext() {
        shell.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "context") == 1; }, 5000));
        QTest::qWait(50);
    }
    // Members are built in declaration order and destroyed in reverse: the server exists before
    // the session that takes it, and the shell, declared last, is destroyed first, before the
    // session and message host it holds pointers to.
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    WorkspaceShell shell;
};

}  // namespace

// The cases show the rules: PERSONEL gets the same seven sections whether it holds two reads or
// every grant; OWNER and ADMIN gain a section only for a matching read grant, so writes alone
// leave the five ungated ones; SUPERADMIN with the two sales reads gains exactly two; an unknown
// role gets only the ungated five.
TEST(WorkspaceSectionsTest, SectionsFollowRoleAndGrantsInMenuOrder) {
    struct Case {
        const char* name;
        std::string role;
        std::vector<std::string> grants;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"counter staff with the two reads",
         "PERSONEL",
         {"catalog.read", "stock.read"},
         {"Ana Sayfa", "Pelvoran", "Çok Satanlar", "Stok ve Mal Kabul", "Depo ve Raflar", "Fiyat Listesi",
          "Profilim ve Sistem"}},
        {"counter staff granted everything still sees only the two reads' sections",
         "PERSONEL",
         kEveryGrant,
         {"Ana Sayfa", "Pelvoran", "Çok Satanlar", "Stok ve Mal Kabul", "Depo ve Raflar", "Fiyat Listesi",
          "Profilim ve Sistem"}},
        {"owner without grants", "OWNER", {}, kUngated},
        {"owner with every grant", "OWNER", kEveryGrant, kAllLabels},
        {"admin granted only writes", "ADMIN", {"sale.create", "stock.change", "catalog.import"}, kUngated},
        {"admin granted reads and writes", "ADMIN", kEveryGrant, kAllLabels},
        {"superadmin with the sales reads",
         "SUPERADMIN",
         {"sale.read", "currentAccount.read"},
         {"Ana Sayfa", "Pelvoran", "Günlük Eksik Listesi", "Cariler", "Çok Satanlar", "Depo ve Raflar",
          "Profilim ve Sistem"}},
        {"an unknown role", "CASHIER", kEveryGrant, kUngated},
    };
    // Each case builds its own server and session, so no grant carries over from an earlier case,
    // and SCOPED_TRACE names the failing case. menuEntriesFor needs only the session, not a shell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        SignedInSession signedIn(server, c.role, c.grants);
        EXPECT_EQ(labels(menuEntriesFor(*signedIn.session)), c.expected);
    }
}

// Keys are checked in menu order, so each key sits at the same position as its label in
// kAllLabels.
TEST(WorkspaceSectionsTest, EveryEntryHasItsKeyAndIcon) {
    QStringList keys;
    QStringList icons;
    for (const MenuEntry& e : workspaceSections()) {
        keys << e.key;
        icons << e.icon;
    }
    EXPECT_EQ(keys, (QStringList{"home", "catalog", "sales", "parties", "best", "stock", "racks", "movements",
                                 "shipments", "cash", "import", "settings"}));
    // A default QString is empty, so any section without an icon fails here.
    EXPECT_FALSE(icons.contains(QString()));
}

// Without touch only the width counts: 759 is compact and 760 is not, even at a height of 300.
// With touch the cases also make 1199 wide or 590 high compact, while 1200x600 and 1300x700 are
// not; 700x1300 is compact by its width alone.
TEST(WorkspaceLayoutTest, CompactBelow760AndOnNarrowOrShortTablets) {
    struct Case {
        qreal width, height;
        bool touch, compact;
    };
    const Case cases[] = {
        {759, 900, false, true}, {760, 900, false, false}, {760, 300, false, false}, {1300, 700, true, false},
        {1300, 590, true, true}, {1199, 900, true, true},  {1200, 600, true, false}, {700, 1300, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.touch ? " touch" : ""));
        EXPECT_EQ(isCompactLayout(c.width, c.height, c.touch), c.compact);
    }
}

// No session is needed for layout. At 1280 only the top bar shows and at 759 only the bottom bar;
// once the keyboard is open in the compact layout both are hidden.
TEST(WorkspaceLayoutTest, CompactWithTheKeyboardOpenShowsNeitherBar) {
    WorkspaceShell shell;
    shell.setWindowWidth(1280);
    EXPECT_TRUE(shell.showTopBar());
    EXPECT_FALSE(shell.showBottomBar());
    shell.setWindowWidth(759);
    EXPECT_FALSE(shell.showTopBar());
    EXPECT_TRUE(shell.showBottomBar());
    shell.setKeyboardOpen(true);
    EXPECT_FALSE(shell.showTopBar());
    EXPECT_FALSE(shell.showBottomBar());
}

// selectPage returns false and emits nothing for the page already shown, for a key the grants hide
// ("cash" needs report.read) and for an unknown key; only a real switch returns true and emits
// pageChanged once.
TEST(WorkspaceShellTest, SelectingIgnoresTheCurrentKeyAndKeysOutsideTheMenu) {
    ShellFixture f("OWNER", {"sale.read"});
    int switches = 0;
    QObject::connect(&f.shell, &WorkspaceShell::pageChanged, [&] { ++switches; });
    EXPECT_EQ(f.shell.currentPage(), QStringLiteral("home"));
    EXPECT_FALSE(f.shell.selectPage(QStringLiteral("home")));
    EXPECT_FALSE(f.shell.selectPage(QStringLiteral("cash")));  // no "report.read"
    EXPECT_FALSE(f.shell.selectPage(QStringLiteral("nowhere")));
    EXPECT_EQ(switches, 0);
    EXPECT_TRUE(f.shell.selectPage(QStringLiteral("sales")));
    EXPECT_EQ(f.shell.currentPage(), QStringLiteral("sales"));
    EXPECT_EQ(switches, 1);
}

// The default "home" page maps to the dashboard URL. A page registered for "cash" before the
// switch supplies both the URL and the initial properties the shell hands out for it.
TEST(WorkspaceShellTest, PagesByKey) {
    ShellFixture f("OWNER", {"report.read"});
    EXPECT_EQ(f.shell.pageUrl().toString(), QStringLiteral("qrc:/qt/qml/Pelvoran/Core/DashboardPage.qml"));
    registerPage(QStringLiteral("cash"), {QUrl(QStringLiteral("qrc:/test/Cash.qml")),
                                          {{QStringLiteral("mode"), QStringLiteral("all")}}});
    ASSERT_TRUE(f.shell.selectPage(QStringLiteral("cash")));
    EXPECT_EQ(f.shell.pageUrl().toString(), QStringLiteral("qrc:/test/Cash.qml"));
    EXPECT_EQ(f.shell.pageProperties().value(QStringLiteral("mode")).toString(), QStringLiteral("all"));
}

// Requests are cleared after the context load, so every later count is tick traffic only.
TEST(WorkspaceShellTest, RefreshesUserAndPermissionsEvery60SecondsOnTheClock) {
    ShellFixture f("OWNER", {"catalog.read"});
    f.startAndLoadContext();
    f.server.clearRequests();

    // 59,999 ms is one short of the 60 s period; the 100 ms real wait gives an early tick time to
    // show up as a request before the count is checked.
    f.clock().advance(59999);
    QTest::qWait(100);
    EXPECT_EQ(f.server.requests().size(), 0u);

    f.clock().advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.count("GET", "access") == 1; }, 5000));
    auto seen = f.server.requests();
    // Exactly two requests per tick, user first, then permissions.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/api/auth/me");
    EXPECT_EQ(seen[1].path, "/api/access");

    f.clock().advance(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.count("GET", "access") == 2; }, 5000));
    // The second tick, a full period later, makes the second pair, so the timer repeats rather
    // than firing once.
    EXPECT_EQ(f.server.count("GET", "auth/me"), 2u);
    // The business name is loaded once per shell, not by the tick.
    EXPECT_EQ(f.server.count("GET", "context"), 0u);
}

// The first tick meets a 503 on the user request; the session stays signed in and the timer keeps
// running, so once routeSignIn restores normal answers the next tick reaches the permissions
// request.
TEST(WorkspaceShellTest, AFailedRefreshIsIgnoredAndTriedAgain) {
    ShellFixture f("OWNER", {"catalog.read"});
    f.startAndLoadContext();
    f.server.on("GET", "auth/me", FakeResponse::json({{"message", "down"}}, 503));
    f.server.clearRequests();
    f.clock().advance(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.count("GET", "auth/me") == 1; }, 5000));
    QTest::qWait(50);
    // A failed refresh must not sign the user out.
    EXPECT_TRUE(f.session().signedIn());
    routeSignIn(f.server, "OWNER", {"catalog.read"});
    f.clock().advance(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.server.count("GET", "access") == 1; }, 5000));
}

// Only the permissions answer changes; the user request keeps the fixture's answer. Losing
// sale.read while on "sales" moves the shell back to "home" and drops that section from its menu.
TEST(WorkspaceShellTest, AWithdrawnPermissionFallsBackToHome) {
    ShellFixture f("OWNER", {"sale.read", "catalog.read"});
    f.startAndLoadContext();
    ASSERT_TRUE(f.shell.selectPage(QStringLiteral("sales")));
    f.server.on("GET", "access", FakeResponse::json({{"permissions", {"catalog.read"}}}));
    f.clock().advance(60000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.shell.currentPage() == QLatin1String("home"); }, 5000));
    EXPECT_FALSE(labels(f.shell.menuEntries()).contains(QStringLiteral("Günlük Eksik Listesi")));
}

// Before the context arrives the location shows its fallback name; after it, the company name from
// the context. The user name comes from the signed-in user record until a refresh returns a record
// without "username", which brings the fallback user name.
TEST(WorkspaceShellTest, NamesForTheBarsWithTheirFallBacks) {
    {
        ShellFixture f("OWNER", {});
        EXPECT_EQ(f.shell.locationName(), QStringLiteral("İşletme"));
        f.startAndLoadContext();
        EXPECT_EQ(f.shell.locationName(), QStringLiteral("Merkez Oto Cam"));
        EXPECT_EQ(f.shell.userName(), QStringLiteral("ayse"));

        // A user record without "username".
        f.server.on("GET", "auth/me", FakeResponse::json({{"id", "u-1"}, {"role", "OWNER"}}));
        f.clock().advance(60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.shell.userName() == QStringLiteral("Kullanıcı"); }, 5000));
    }
    // Three context replies that carry no usable company name: no "company" key, a null company,
    // and a company with only a code; each leaves the fallback.
    for (const auto& context :
         {nlohmann::ordered_json::object(), nlohmann::ordered_json{{"company", nullptr}},
          nlohmann::ordered_json{{"company", {{"code", "M1"}}}}}) {
        SCOPED_TRACE(context.dump());
        ShellFixture f("OWNER", {}, context);
        f.startAndLoadContext();
        EXPECT_EQ(f.shell.locationName(), QStringLiteral("İşletme"));
    }
}

// A 500 on the context request leaves the fallback name in place.
TEST(WorkspaceShellTest, AFailedContextLoadLeavesTheFallBack) {
    ShellFixture f("OWNER", {});
    f.server.on("GET", "context", FakeResponse::json({{"message", "x"}}, 500));
    f.startAndLoadContext();
    EXPECT_EQ(f.shell.locationName(), QStringLiteral("İşletme"));
}

// A confirmed logout ends the session and shows no message.
TEST(WorkspaceShellTest, SignOutFromTheMenu) {
    ShellFixture f("OWNER", {});
    f.server.on("POST", "auth/logout", FakeResponse::json(nlohmann::ordered_json::object()));
    awaitTask(f.shell.logout());
    EXPECT_FALSE(f.session().signedIn());
    EXPECT_FALSE(f.messages.showing());
}

// When the server cannot confirm the logout the session is kept and the reason is shown; it is
// still visible at 3,999 ms on the fake clock and gone at 4,000 ms.
TEST(WorkspaceShellTest, ASignOutTheServerCannotConfirmKeepsTheUserAndShowsWhyFor4Seconds) {
    ShellFixture f("OWNER", {});
    f.server.on("POST", "auth/logout", FakeResponse::dropped());
    awaitTask(f.shell.logout());
    EXPECT_TRUE(f.session().signedIn());
    EXPECT_EQ(f.messages.current(),
              QStringLiteral("Çıkış sunucuda doğrulanamadı. Bağlantı gelince yeniden deneyin; oturum "
                             "bilgileriniz korunuyor."));
    f.clock().advance(3999);
    EXPECT_TRUE(f.messages.showing());
    f.clock().advance(1);
    EXPECT_FALSE(f.messages.showing());
}

// start() adds one timer to the session clock and destroying the shell removes it; advancing 120
// s, two full periods, afterwards makes no user request, so no refresh outlives the shell.
TEST(WorkspaceShellTest, TheRefreshTimerGoesWithTheShell) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {});
    server.on("GET", "context", FakeResponse::json({}));
    // The session may own timers of its own, so the count is taken relative to this baseline.
    const int before = signedIn.services.clock.activeTimers();
    {
        WorkspaceShell shell;
        shell.setSession(signedIn.session.get());
        shell.start();
        EXPECT_EQ(signedIn.services.clock.activeTimers(), before + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "context") == 1; }, 5000));
    }
    EXPECT_EQ(signedIn.services.clock.activeTimers(), before);
    server.clearRequests();
    signedIn.services.clock.advance(120000);
    QTest::qWait(50);
    EXPECT_EQ(server.count("GET", "auth/me"), 0u);
}
