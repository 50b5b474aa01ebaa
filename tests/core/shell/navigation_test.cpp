// The workspace as the user meets it: the shell with its top and bottom bars, loaded as a real view.
#include <gtest/gtest.h>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/forms/messagehost.h"
#include "core/look/theme.h"
#include "core/shell/navigation.h"
#include "core/shell/pageregistry.h"
#include "core/shell/workspaceshell.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Six read grants; for OWNER they give the eleven strip sections listed in the first view test.
const std::vector<std::string> kReads = {"catalog.read", "stock.read",          "stock.history.read",
                                         "sale.read",    "currentAccount.read", "report.read"};

// A stand-in section page that holds a timer on the session's clock while it lives.
constexpr char kProbePage[] = R"(
import QtQuick
import Pelvoran.Core
Item {
    id: page
    required property SessionController session
    required property MessageHost messages
    property string mode
    objectName: "probe-page-" + mode
    MessageHost {
        id: own
        clock: page.session.services.clock
        Component.onCompleted: own.show("açık")
    }
}
)";

// A full workspace shell on a fake server. Every section but home gets the probe page, named
// probe-page-<key> from its mode, while home keeps the real dashboard, so a test can tell which
// page is loaded and whether its timer still runs. dir is declared first so the probe file
// outlives the other members; root points into the view and is not owned.
struct ShellView {
    ShellView(const std::string& role, const std::vector<std::string>& grants, QSize size = {1280, 720})
        : signedIn(server, role, grants), view(size) {
        // The company name is what the account menu shows as the location.
        server.on("GET", "context", FakeResponse::json({{"company", {{"name", "Merkez Oto Cam"}}}}));
        // Figures for the home dashboard, which loads as soon as the shell starts.
        server.on("GET", "dashboard",
                  FakeResponse::json({{"catalogCount", 1520},
                                      {"stockQuantity", 311},
                                      {"todaySales", 4},
                                      {"todayRevenueKurus", 1250000},
                                      {"pendingEvents", 0}}));
        QFile file(dir.filePath(QStringLiteral("ProbePage.qml")));
        // Recorded as a failure without leaving the constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProbePage);
        file.close();
        // Registers the probe file for each section key except home, with the key as its mode
        // property.
        for (const MenuEntry& entry : workspaceSections()) {
            if (entry.key != QLatin1String("home")) {
                registerPage(entry.key,
                             {QUrl::fromLocalFile(file.fileName()), {{QStringLiteral("mode"), entry.key}}});
            }
        }
        messages.setClock(&clock());
        root = view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/WorkspaceShell.qml")),
                         {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                          {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        // Waits up to 5 s for the shell's single context request, then lets 50 ms of events run so
        // pending work is handled before the test starts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "context") == 1; }, 5000));
        QTest::qWait(50);
    }
    FakeClock& clock() { return signedIn.services.clock; }
    SessionController& session() { return *signedIn.session; }
    // Reads the shell's WorkspaceShell through the root object's model property.
    WorkspaceShell* model() const { return root->property("model").value<WorkspaceShell*>(); }
    // Waits until the menu has finished opening, so a click lands where the item rests.
    bool openAccountMenu() {
        view.click(QStringLiteral("navbar-account"));
        // The menu is looked up by name on each poll, because it may not exist until after the
        // click.
        return view.waitFor([&] {
            QObject* menu = view.find(QStringLiteral("navbar-account-menu"));
            return menu && menu->property("opened").toBool();
        });
    }
    bool shown(const QString& name) const { return view.find(name, true) != nullptr; }
    // Visible items whose names start with prefix, with the prefix cut off, so menu-home gives
    // home. Objects that are not QQuickItems are skipped.
    QStringList shownKeys(const QString& prefix) const {
        QStringList keys;
        for (QObject* o : view.findAll(prefix)) {
            auto* item = qobject_cast<QQuickItem*>(o);
            if (item && item->isVisible()) {
                keys << o->objectName().mid(prefix.size());
            }
        }
        return keys;
    }
    QTemporaryDir dir;
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
    QObject* root = nullptr;
};

}  // namespace

// Model only, with no view. With currentAccount.read and stock.read the strip has six buttons, and
// settings sits in the account list.
TEST(NavigationModelTest, BarsAndMenusFromTheSectionList) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"currentAccount.read", "stock.read"});
    WorkspaceShell shell;
    shell.setSession(signedIn.session.get());
    NavigationModel nav;
    nav.setEntries(shell.menuEntriesVariant());
    nav.setCurrentKey(QStringLiteral("best"));
    auto keys = [](const QVariantList& list) {
        QStringList out;
        for (const QVariant& v : list) {
            out << v.toMap().value(QStringLiteral("key")).toString();
        }
        return out;
    };
    EXPECT_EQ(keys(nav.pageButtons()), (QStringList{"home", "catalog", "parties", "best", "stock", "racks"}));
    EXPECT_EQ(keys(nav.accountEntries()), QStringList{"settings"});
    // "sales" hidden: three page items and "Menü", which is selected while "best" is shown.
    EXPECT_EQ(keys(nav.mobileItems()), (QStringList{"home", "catalog", "parties"}));
    EXPECT_TRUE(nav.menuSelected());
    EXPECT_EQ(keys(nav.sheetPageEntries()), (QStringList{"best", "stock", "racks"}));
    EXPECT_EQ(keys(nav.sheetAccountEntries()), QStringList{"settings"});
    // parties has its own bottom item, so Menü is no longer selected.
    nav.setCurrentKey(QStringLiteral("parties"));
    EXPECT_FALSE(nav.menuSelected());
    QStringList shortLabels;
    for (const QVariant& v : nav.mobileItems()) {
        shortLabels << v.toMap().value(QStringLiteral("shortLabel")).toString();
    }
    // Each bottom item carries its shortLabel; catalog's reads Pelvoran.
    EXPECT_EQ(shortLabels, (QStringList{"Ana Sayfa", "Pelvoran", "Cariler"}));
}

TEST(NavigationModelTest, SizesAtTextScaleOneAndOneAndAHalf) {
    NavigationModel nav;
    nav.setTouch(false);
    nav.setBarWidth(1280);
    // Desktop mode at 1280: the bar is 56 high and the account button keeps its text.
    EXPECT_DOUBLE_EQ(nav.barHeight(), 56);
    EXPECT_DOUBLE_EQ(nav.mobileItemHeight(), 62);
    EXPECT_FALSE(nav.compactAccount());
    nav.setTextScale(1.5);
    EXPECT_NEAR(nav.barHeight(), 61.8, 1e-9);
    // The bottom items stay 62 high at any of these text scales.
    EXPECT_DOUBLE_EQ(nav.mobileItemHeight(), 62);
    EXPECT_TRUE(nav.compactAccount());  // 12 × 1.5 = 18 > 16
    nav.setTextScale(1);
    // At scale 1, a width of 799 alone is narrow enough to hide the account text.
    nav.setBarWidth(799);
    EXPECT_TRUE(nav.compactAccount());
    nav.setTouch(true);
    nav.setBarWidth(1280);
    // Touch makes the bar 64 high and account rows 48.
    EXPECT_DOUBLE_EQ(nav.barHeight(), 64);
    EXPECT_DOUBLE_EQ(nav.accountItemHeight(), 48);
}

// A width announces only what it changes: no list is read again, and a flag only when it flips.
TEST(NavigationModelTest, AWidthChangeAnnouncesNoList) {
    NavigationModel nav;
    nav.setEntries(QVariantList{QVariantMap{{"key", "home"}, {"label", "Ana Sayfa"}},
                                QVariantMap{{"key", "catalog"}, {"label", "Pelvoran"}}});
    nav.setBarWidth(1280);
    nav.setStripWidth(1000);
    // Spies start after the first widths are set, so only the changes below are counted.
    QSignalSpy entries(&nav, &NavigationModel::entriesChanged);
    QSignalSpy buttons(&nav, &NavigationModel::pageButtonsChanged);
    QSignalSpy compact(&nav, &NavigationModel::compactAccountChanged);
    QSignalSpy scrollbar(&nav, &NavigationModel::showScrollbarChanged);
    QSignalSpy height(&nav, &NavigationModel::barHeightChanged);
    // 1100 and 900 still fit, so neither flag flips and nothing is announced.
    nav.setBarWidth(1100);
    nav.setStripWidth(900);
    EXPECT_EQ(compact.count(), 0);
    EXPECT_EQ(scrollbar.count(), 0);
    // 700 is narrow enough: compactAccount flips, announced once.
    nav.setBarWidth(700);
    EXPECT_EQ(compact.count(), 1);
    EXPECT_TRUE(nav.compactAccount());
    // One pixel less than the buttons need makes the scrollbar appear.
    nav.setStripWidth(nav.stripContentWidth() - 1);
    EXPECT_EQ(scrollbar.count(), 1);
    EXPECT_TRUE(nav.showScrollbar());
    // None of these width changes touched the entry list, the buttons or the bar height.
    EXPECT_EQ(entries.count(), 0);
    EXPECT_EQ(buttons.count(), 0);
    EXPECT_EQ(height.count(), 0);
    // The text scale changes the buttons' widths, so the strip's content too.
    const qreal before = nav.stripContentWidth();
    nav.setTextScale(2);
    // A new scale remeasures the buttons, announced once, while the entries are not announced
    // again.
    EXPECT_EQ(buttons.count(), 1);
    EXPECT_GT(nav.stripContentWidth(), before);
    EXPECT_EQ(entries.count(), 0);
}

TEST(NavigationModelTest, ButtonWidthsAreMeasuredAtTheSelectedWeightAndAtLeast64) {
    // Cariler is shorter than the floor at scale 1, so it gets the minimum of 64.
    EXPECT_DOUBLE_EQ(NavigationModel::pageButtonWidth(QStringLiteral("Cariler"), 1), 64);
    const qreal wide = NavigationModel::pageButtonWidth(QStringLiteral("Günlük Eksik Listesi"), 1);
    EXPECT_GT(wide, 64);
    // Measured widths are rounded up to whole pixels.
    EXPECT_EQ(wide, std::ceil(wide));
    EXPECT_GT(NavigationModel::pageButtonWidth(QStringLiteral("Günlük Eksik Listesi"), 1.5), wide);
}

TEST(NavigationModelTest, CentringStaysInsideTheStrip) {
    // Arguments are the button's x, its width, the strip's width and the content width, in the
    // order the scrollbar test passes them. The button's middle goes to the strip's middle: 600 +
    // 50 − 200 = 450.
    EXPECT_DOUBLE_EQ(NavigationModel::centredScroll(600, 100, 400, 1000), 450);
    // 50 + 50 − 200 = −100 would scroll before the start, so it clamps to 0.
    EXPECT_DOUBLE_EQ(NavigationModel::centredScroll(50, 100, 400, 1000), 0);
    // 900 + 50 − 200 = 750 is past the last position, 1000 − 400 = 600, so it gives 600.
    EXPECT_DOUBLE_EQ(NavigationModel::centredScroll(900, 100, 400, 1000), 600);
    // Content narrower than the strip cannot scroll, so this gives 0.
    EXPECT_DOUBLE_EQ(NavigationModel::centredScroll(100, 100, 400, 300), 0);
}

TEST(WorkspaceViewTest, MenuEntriesShowTheirPageAndReleaseThePreviousOne) {
    ShellView s("OWNER", kReads);
    ASSERT_NE(s.root, nullptr);
    EXPECT_TRUE(s.shown(QStringLiteral("workspace-navbar")));
    EXPECT_FALSE(s.shown(QStringLiteral("mobile-bottom-navigation")));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("dashboard-page")));
    EXPECT_EQ(s.shownKeys(QStringLiteral("menu-")),
              (QStringList{"home", "catalog", "sales", "parties", "best", "stock", "racks", "movements",
                           "shipments", "cash", "import"}));
    EXPECT_TRUE(s.view.property(QStringLiteral("menu-home"), "selected").toBool());

    // Counted once the dashboard is up, so only timers started by later pages add to it.
    const int base = s.clock().activeTimers();
    s.view.click(QStringLiteral("menu-cash"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-cash")));
    EXPECT_TRUE(s.view.waitForGone(QStringLiteral("dashboard-page")));
    // The cash probe's own message host adds one timer, net of the dashboard going away.
    EXPECT_EQ(s.clock().activeTimers(), base + 1);
    EXPECT_TRUE(s.view.property(QStringLiteral("menu-cash"), "selected").toBool());
    EXPECT_FALSE(s.view.property(QStringLiteral("menu-home"), "selected").toBool());
    QPointer<QObject> cashPage = s.view.find(QStringLiteral("probe-page-cash"));

    s.view.click(QStringLiteral("menu-best"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-best")));
    // Waits for the cash probe object to be destroyed, not merely hidden.
    ASSERT_TRUE(s.view.waitFor([&] { return cashPage.isNull(); }));
    // The previous page's timer went with it: only the new page's is running.
    EXPECT_EQ(s.clock().activeTimers(), base + 1);

    // The same section again changes nothing.
    QPointer<QObject> bestPage = s.view.find(QStringLiteral("probe-page-best"));
    // A second click on the selected section must keep the same page object and current page.
    s.view.click(QStringLiteral("menu-best"));
    // Leaves 50 ms for any reload to start before checking.
    QTest::qWait(50);
    EXPECT_FALSE(bestPage.isNull());
    EXPECT_EQ(s.model()->currentPage(), QStringLiteral("best"));
}

TEST(WorkspaceViewTest, TheAccountMenuNamesTheUserOpensSettingsAndSignsOut) {
    ShellView s("OWNER", kReads);
    // An empty object answers the sign-out request.
    s.server.on("POST", "auth/logout", FakeResponse::json(nlohmann::ordered_json::object()));
    ASSERT_TRUE(s.openAccountMenu());
    EXPECT_EQ(s.view.text(QStringLiteral("navbar-user")), QStringLiteral("ayse"));
    EXPECT_EQ(s.view.text(QStringLiteral("navbar-location")), QStringLiteral("Merkez Oto Cam"));
    // Settings is reached from the account menu; the menu then closes, which is why navbar-logout
    // disappears.
    s.view.click(QStringLiteral("menu-settings"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-settings")));
    EXPECT_TRUE(s.view.waitForGone(QStringLiteral("navbar-logout")));

    ASSERT_TRUE(s.openAccountMenu());
    s.view.click(QStringLiteral("navbar-logout"));
    // The session ends, and exactly one sign-out request reached the server.
    ASSERT_TRUE(s.view.waitFor([&] { return !s.session().signedIn(); }));
    EXPECT_EQ(s.server.count("POST", "auth/logout"), 1u);
}

TEST(WorkspaceViewTest, WhenTheServerCannotConfirmTheSignOutTheUserStaysAndSeesWhyFor4Seconds) {
    ShellView s("OWNER", kReads);
    // The request is dropped, so the server never confirms the sign-out.
    s.server.on("POST", "auth/logout", FakeResponse::dropped());
    ASSERT_TRUE(s.openAccountMenu());
    s.view.click(QStringLiteral("navbar-logout"));
    ASSERT_TRUE(s.view.waitFor([&] { return s.messages.showing(); }));
    EXPECT_TRUE(s.session().signedIn());
    EXPECT_EQ(s.messages.current(),
              QStringLiteral("Çıkış sunucuda doğrulanamadı. Bağlantı gelince yeniden deneyin; oturum "
                             "bilgileriniz korunuyor."));
    EXPECT_TRUE(s.shown(QStringLiteral("workspace-navbar")));
    // On the fake clock the message lasts 4000 ms: it is still up at 3999 and gone one millisecond
    // later.
    s.clock().advance(3999);
    EXPECT_TRUE(s.messages.showing());
    s.clock().advance(1);
    EXPECT_FALSE(s.messages.showing());
}

TEST(WorkspaceViewTest, AWithdrawnPermissionTakesTheUserHome) {
    ShellView s("OWNER", kReads);
    s.view.click(QStringLiteral("menu-sales"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-sales")));
    // From now on the access reply grants only catalog.read. After the fake clock moves 60000 ms,
    // the shell must drop sales and send the user home.
    s.server.on("GET", "access", FakeResponse::json({{"permissions", {"catalog.read"}}}));
    s.clock().advance(60000);
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("dashboard-page")));
    EXPECT_FALSE(s.shown(QStringLiteral("probe-page-sales")));
    EXPECT_FALSE(s.shown(QStringLiteral("menu-sales")));
    EXPECT_TRUE(s.view.property(QStringLiteral("menu-home"), "selected").toBool());
}

TEST(WorkspaceViewTest, CompactAt759AndWideAt760) {
    // Two grants keep the compact case small; 759 is one pixel under the wide layout.
    ShellView s("OWNER", {"currentAccount.read", "report.read"}, {759, 720});
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("mobile-bottom-navigation")));
    EXPECT_FALSE(s.shown(QStringLiteral("workspace-navbar")));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("dashboard-card-0")));
    s.view.screenshot(QStringLiteral("workspace-compact-759"));

    // Widening by one pixel switches the same view to the top bar.
    s.view.resize({760, 720});
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("workspace-navbar")));
    EXPECT_FALSE(s.shown(QStringLiteral("mobile-bottom-navigation")));
    // The page area takes what the bar leaves.
    QQuickItem* content = s.view.item(QStringLiteral("workspace-content"));
    QQuickItem* bar = s.view.item(QStringLiteral("workspace-navbar"));
    EXPECT_DOUBLE_EQ(content->height(), 720 - bar->height());
}

TEST(WorkspaceViewTest, WideScreenshotsAtTextScaleOneAndOneAndAHalf) {
    {
        ShellView s("OWNER", kReads, {1280, 720});
        // dashboard-card-4 exists only with report.read, which kReads includes, so this waits for
        // all five cards.
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("dashboard-card-4")));
        EXPECT_DOUBLE_EQ(s.view.item(QStringLiteral("workspace-navbar"))->implicitHeight(), 56);
        // At scale 1 the account button shows its text and so is wider than 150.
        EXPECT_GT(s.view.item(QStringLiteral("navbar-account"))->width(), 150);
        s.view.screenshot(QStringLiteral("workspace-wide-1.0"));
        ASSERT_TRUE(s.openAccountMenu());
        s.view.screenshot(QStringLiteral("workspace-wide-account-menu"));
    }
    // The text scale is global to Theme, so it is put back to 1.0 after the second block for later
    // tests.
    Theme::setTextScale(1.5);
    {
        ShellView s("OWNER", kReads, {1280, 720});
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("dashboard-card-4")));
        EXPECT_NEAR(s.view.item(QStringLiteral("workspace-navbar"))->implicitHeight(), 61.8, 1e-6);
        // 12 px of text would be 18: the account button shows its icon alone.
        EXPECT_LT(s.view.item(QStringLiteral("navbar-account"))->width(), 60);
        s.view.screenshot(QStringLiteral("workspace-wide-1.5"));
    }
    Theme::setTextScale(1.0);
}

TEST(WorkspaceViewTest, TheMobileMenuListsTheOtherSectionsAndItsChoiceOpensThem) {
    // At 420 wide the shell uses the bottom bar, with three section items.
    ShellView s("OWNER", {"currentAccount.read", "stock.read"}, {420, 800});
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("mobile-bottom-navigation")));
    EXPECT_EQ(s.shownKeys(QStringLiteral("menu-")), (QStringList{"home", "catalog", "parties"}));
    // On a phone, navbar-account opens the menu sheet, and it is selected only while a section
    // behind that sheet is shown.
    EXPECT_FALSE(s.view.property(QStringLiteral("navbar-account"), "selected").toBool());

    s.view.click(QStringLiteral("navbar-account"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("mobile-menu-sheet")));
    // A position of 1 means the sheet has finished opening, so the clicks below land on items at
    // rest.
    ASSERT_TRUE(s.view.waitFor(
        [&] { return s.view.property(QStringLiteral("mobile-menu-sheet"), "position").toReal() == 1; }));
    EXPECT_EQ(s.view.text(QStringLiteral("navbar-user")), QStringLiteral("ayse"));
    EXPECT_EQ(s.view.text(QStringLiteral("navbar-location")), QStringLiteral("Merkez Oto Cam"));
    EXPECT_TRUE(s.shown(QStringLiteral("menu-best")));
    EXPECT_TRUE(s.shown(QStringLiteral("menu-settings")));
    EXPECT_TRUE(s.shown(QStringLiteral("navbar-logout")));
    s.view.screenshot(QStringLiteral("workspace-mobile-sheet"));

    // A tap outside closes it and leaves the section as it was.
    s.view.click(s.view.window()->contentItem(), QPointF(200, 20));
    ASSERT_TRUE(s.view.waitForGone(QStringLiteral("mobile-menu-sheet")));
    EXPECT_EQ(s.model()->currentPage(), QStringLiteral("home"));

    s.view.click(QStringLiteral("navbar-account"));
    ASSERT_TRUE(s.view.waitFor(
        [&] { return s.view.property(QStringLiteral("mobile-menu-sheet"), "position").toReal() == 1; }));
    // best, reached through the sheet, marks navbar-account as selected, as Menü is in the model
    // test.
    s.view.click(QStringLiteral("menu-best"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-best")));
    EXPECT_TRUE(s.view.property(QStringLiteral("navbar-account"), "selected").toBool());
}

TEST(WorkspaceViewTest, AnOverflowingStripShowsItsScrollbarAndCentresTheChosenButton) {
    // At 800 wide the eleven buttons need more room than the strip's width.
    ShellView s("OWNER", kReads, {800, 600});
    QQuickItem* strip = s.view.item(QStringLiteral("navbar-pages"));
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(strip->property("contentWidth").toReal(), strip->width());
    EXPECT_TRUE(s.shown(QStringLiteral("navbar-pages-scrollbar")));
    EXPECT_DOUBLE_EQ(strip->property("contentX").toReal(), 0);

    // Dragging from right to left scrolls the strip until the last button, import, is shown.
    s.view.drag(strip, QPointF(strip->width() - 20, strip->height() / 2), QPointF(60, strip->height() / 2));
    ASSERT_TRUE(s.view.waitFor([&] { return s.shown(QStringLiteral("menu-import")); }));
    s.view.click(QStringLiteral("menu-shipments"));
    const qreal maxX = strip->property("contentWidth").toReal() - strip->width();
    auto* shipments = s.view.item(QStringLiteral("menu-shipments"));
    // The expected position comes from the same centring function, fed the button's current
    // geometry.
    const qreal centred = NavigationModel::centredScroll(shipments->x(), shipments->width(), strip->width(),
                                                         strip->property("contentWidth").toReal());
    ASSERT_TRUE(
        s.view.waitFor([&] { return std::abs(strip->property("contentX").toReal() - centred) < 1e-6; }));
    // The centred position stays within the strip's scroll range.
    EXPECT_LE(centred, maxX);

    // "settings" has no button in the strip: choosing it does not move the strip.
    const qreal before = strip->property("contentX").toReal();
    ASSERT_TRUE(s.openAccountMenu());
    s.view.click(QStringLiteral("menu-settings"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("probe-page-settings")));
    // 300 ms gives any scroll animation time to finish before comparing.
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(strip->property("contentX").toReal(), before);
}

TEST(WorkspaceViewTest, AChangedStripWidthBringsTheSelectedButtonBackIntoView) {
    ShellView s("OWNER", kReads, {800, 600});
    QQuickItem* strip = s.view.item(QStringLiteral("navbar-pages"));
    // import is the last button, so centring it clamps to the strip's end, maxX.
    ASSERT_TRUE(s.model()->selectPage(QStringLiteral("import")));
    auto maxX = [&] {
        return strip->property("contentWidth").toReal() - strip->width();
    };
    ASSERT_TRUE(
        s.view.waitFor([&] { return std::abs(strip->property("contentX").toReal() - maxX()) < 1e-6; }));

    // The user scrolls away; a new strip width scrolls the selected button back.
    s.view.drag(strip, QPointF(60, strip->height() / 2), QPointF(strip->width() - 20, strip->height() / 2));
    ASSERT_TRUE(s.view.waitFor([&] { return strip->property("contentX").toReal() < maxX() - 100; }));
    // The wider view changes the strip's width and so maxX; contentX must follow to the new maxX.
    s.view.resize({900, 600});
    ASSERT_TRUE(
        s.view.waitFor([&] { return std::abs(strip->property("contentX").toReal() - maxX()) < 1e-6; }));
}
