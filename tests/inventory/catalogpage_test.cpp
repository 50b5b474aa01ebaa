// The catalogue page against the fake server: the query of each mode, sorting, the filter, the
// 250 ms search delay on the injected clock, the stock pager and the stored column layout.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include "core/forms/messagehost.h"
#include "inventory/catalogpagemodel.h"
#include "support/awaittask.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Builds one page of a sheet response: groups from offset up to at most offset+50 or total,
// whichever is lower, each group holding a single variant with id "p<i>". For example, total 3 and
// offset 0 give p0..p2, and an offset at or past total gives an empty list with the same total.
Json sheetPage(int total, int offset) {
    Json items = Json::array();
    for (int i = offset; i < std::min(total, offset + 50); ++i) {
        items.push_back({{"variants", Json::array({{{"id", "p" + std::to_string(i)},
                                                    {"olimpiaCode", "OL" + std::to_string(i)},
                                                    {"colorKey", "RENKLİ"}}})}});
    }
    return {{"items", items}, {"total", total}};
}

// Answers each request with the page at its "offset" parameter, so paging and reloads see
// consistent data; a non-numeric offset makes std::stoi throw.
FakeHandler pagedSheet(int total) {
    return [total](const RecordedRequest& r) {
        return FakeResponse::json(sheetPage(total, std::stoi(r.param("offset"))));
    };
}

// Stock rows carry two balances: the first has a warehouse-named rack and its quantity as the
// string "3", and the second has a rack without a warehouse and the number 0. The test below
// expects only the first of them in the rack line. No listPriceKurus is given, so the price text
// shows zero.
Json stockPage(int total, int offset) {
    Json items = Json::array();
    for (int i = offset; i < std::min(total, offset + 50); ++i) {
        items.push_back(
            {{"id", "v" + std::to_string(i)},
             {"olimpiaCode", "OL" + std::to_string(i)},
             {"colorKey", "BEYAZ"},
             {"balances", Json::array({{{"rackId", "r1"},
                                        {"rack", {{"code", "A-1"}, {"warehouse", {{"name", "Merkez"}}}}},
                                        {"quantity", "3"}},
                                       {{"rackId", "r2"}, {"rack", {{"code", "B-2"}}}, {"quantity", 0}}})}});
    }
    return {{"items", items}, {"total", total}};
}

// Members are built in declaration order, so the session exists before the message host and model
// use it, and it is destroyed after them.
struct Page {
    explicit Page(FakeServer& server, const QString& mode, const std::string& userRole = "OWNER")
        : signedIn(server, userRole, {"catalog.read", "stock.read"}) {
        // The message host shares the session's injected clock, so messages follow the same fake
        // time as the search delay.
        messages.setClock(&signedIn.services.clock);
        // The mode and the message host are set before the session. The tests expect the first
        // load to be sent right after construction, with the mode's query already in place.
        model.setMode(mode);
        model.setMessages(&messages);
        model.setSession(signedIn.session.get());
    }
    // Advancing this clock is what fires the search delay; real time passing in QTest::qWait does
    // not.
    FakeClock& clock() { return signedIn.services.clock; }
    SignedInSession signedIn;
    MessageHost messages;
    CatalogPageModel model;
};

// Returns the query string of the newest GET to the path, or "(none)" so a failed EXPECT_EQ prints
// a readable value instead of reading from an empty list.
std::string lastQuery(FakeServer& server, const std::string& path) {
    auto seen = server.requestsTo("GET", path);
    return seen.empty() ? std::string("(none)") : seen.back().query;
}

// Runs the event loop until at least n GETs to the path were recorded, giving up after 5000 ms;
// the false result lets ASSERT_TRUE stop the test.
bool waitForCount(FakeServer& server, const std::string& path, size_t n) {
    return QTest::qWaitFor([&] { return server.count("GET", path) >= n; }, 5000);
}

}  // namespace

// One mode's first request: the mode name, the path it must hit and the exact query string
// expected, parameter order included.
struct ModeCase {
    const char* mode;
    const char* path;
    const char* query;
};

class ModeQueryTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeQueryTest, StartQuery) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    server.on("GET", "best-sellers", pagedSheet(3));
    Page page(server, QString::fromUtf8(GetParam().mode));
    ASSERT_TRUE(waitForCount(server, GetParam().path, 1));
    EXPECT_EQ(lastQuery(server, GetParam().path), GetParam().query);
    // The pause lets any duplicate or stray start request arrive. The total across all paths must
    // stay 1, so the mode calls neither the other path nor its own twice.
    QTest::qWait(50);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Catalog mode sends the default sort olimpiaCode ascending; best sellers send no sort or order;
// stock mode sends no view and puts inStock last.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeQueryTest,
    ::testing::Values(ModeCase{"catalog", "products",
                               "q=&inStock=false&view=sheet&sort=olimpiaCode&order=asc&offset=0"},
                      ModeCase{"best", "best-sellers", "q=&inStock=false&view=sheet&offset=0"},
                      ModeCase{"stock", "products", "q=&offset=0&inStock=false"}));

TEST(CatalogPageTest, SortTapsAndTheFilter) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    Page page(server, QStringLiteral("catalog"));
    // Each later step waits for exactly one more request, so each tap or filter change must send a
    // new load on its own, without the search delay.
    ASSERT_TRUE(waitForCount(server, "products", 1));

    page.model.tapSort(QStringLiteral("olimpiaCode"));  // the sort column: the other direction
    ASSERT_TRUE(waitForCount(server, "products", 2));
    EXPECT_EQ(lastQuery(server, "products"),
              "q=&inStock=false&view=sheet&sort=olimpiaCode&order=desc&offset=0");

    page.model.tapSort(QStringLiteral("white"));  // another column: ascending
    ASSERT_TRUE(waitForCount(server, "products", 3));
    EXPECT_EQ(lastQuery(server, "products"), "q=&inStock=false&view=sheet&sort=white&order=asc&offset=0");

    // The filter keeps the chosen sort and restarts at offset 0.
    page.model.setInStock(true);
    ASSERT_TRUE(waitForCount(server, "products", 4));
    EXPECT_EQ(lastQuery(server, "products"), "q=&inStock=true&view=sheet&sort=white&order=asc&offset=0");
    // With the filter on, the empty text is the filtered one, not the first-use text tested
    // further down.
    EXPECT_EQ(page.model.emptyText(), QStringLiteral("Aramanıza uygun cam bulunamadı."));
}

TEST(CatalogPageTest, BestSellerHeadersDoNotSort) {
    FakeServer server;
    server.on("GET", "best-sellers", pagedSheet(3));
    Page page(server, QStringLiteral("best"));
    ASSERT_TRUE(waitForCount(server, "best-sellers", 1));
    // Tapping a header in best-seller mode must neither send a request nor change anything; the 50
    // ms wait gives a wrong request time to show up.
    page.model.tapSort(QStringLiteral("model"));
    QTest::qWait(50);
    EXPECT_EQ(server.count("GET", "best-sellers"), 1u);
    EXPECT_FALSE(page.model.sortable());
}

TEST(CatalogPageTest, ABurstOfKeysSendsOneRequestAfterTheLast) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    Page page(server, QStringLiteral("catalog"));
    ASSERT_TRUE(waitForCount(server, "products", 1));

    // Each keystroke comes 200 ms after the last, which is under 250 ms, so every key restarts the
    // delay and 1200 ms pass with no search sent. The burst ends on an empty string, so a stale
    // timer would send q= here.
    for (const char* text : {"a", "ab", "abc", "ab", "a", ""}) {
        page.model.setSearchText(QString::fromUtf8(text));
        page.clock().advance(200);
    }
    page.model.setSearchText(QStringLiteral(" 301+ sensör "));
    // At 249 ms after the last key nothing may be sent yet; the extra millisecond at the next step
    // reaches 250 and sends exactly one request.
    page.clock().advance(249);
    QTest::qWait(30);
    EXPECT_EQ(server.count("GET", "products"), 1u);
    page.clock().advance(1);
    ASSERT_TRUE(waitForCount(server, "products", 2));
    QTest::qWait(30);
    EXPECT_EQ(server.count("GET", "products"), 2u);
    const auto last = server.requestsTo("GET", "products").back();
    // The text is trimmed of its outer spaces before sending, and the model's query() holds the
    // same trimmed text.
    EXPECT_EQ(last.param("q"), "301+ sensör");  // "+" arrives as "+", not as a space
    EXPECT_NE(last.query.find("q=301%2B"), std::string::npos);
    EXPECT_EQ(page.model.query(), QStringLiteral("301+ sensör"));
}

TEST(CatalogPageTest, SpacesSearchForNothingAndShowTheFirstEmptyText) {
    FakeServer server;
    server.on("GET", "products", [](const RecordedRequest&) {
        return FakeResponse::json({{"items", Json::array()}, {"total", 0}});
    });
    Page page(server, QStringLiteral("catalog"));
    ASSERT_TRUE(waitForCount(server, "products", 1));
    // Text of only spaces trims to an empty q, and it still goes through the 250 ms delay.
    page.model.setSearchText(QStringLiteral("   "));
    page.clock().advance(250);
    ASSERT_TRUE(waitForCount(server, "products", 2));
    EXPECT_EQ(server.requestsTo("GET", "products").back().param("q"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model.results()->empty(); }));
    // With no filter and no results the model shows the first-use text, unlike the filtered text
    // checked earlier.
    EXPECT_EQ(
        page.model.emptyText(),
        QStringLiteral("Cam bulunamadı. İlk kullanımda Fiyat Listesi bölümünden Olimpia Excel’ini aktarın."));
}

TEST(CatalogPageTest, StockPagerAndRows) {
    FakeServer server;
    server.on("GET", "products", [](const RecordedRequest& r) {
        return FakeResponse::json(stockPage(120, std::stoi(r.param("offset"))));
    });
    Page page(server, QStringLiteral("stock"));
    // 120 variants at 50 per page: the first page shows 1–50, back is disabled and forward is
    // enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model.stock()->rows().size() == 50; }));
    EXPECT_EQ(page.model.stock()->pagerText(), QStringLiteral("120 varyant · 1–50"));
    EXPECT_FALSE(page.model.stock()->canGoBack());
    EXPECT_TRUE(page.model.stock()->canGoForward());
    const QVariantMap row = page.model.stock()->rows().first().toMap();
    EXPECT_EQ(row.value("rackLine").toString(), QStringLiteral("Merkez / A-1: 3"));
    EXPECT_EQ(row.value("quantityText").toString(), QStringLiteral("3 adet"));
    EXPECT_EQ(row.value("priceText").toString(), QStringLiteral("0,00 ₺"));

    // Two forward taps move the offset to 100. The last page holds 20 rows, so the range reads
    // 101–120 and forward is disabled because 100+20 reaches the total.
    page.model.stock()->nextPage();
    page.model.stock()->nextPage();  // still the first page shown: the pager knows only what it has
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page.model.stock()->pagerText() == QStringLiteral("120 varyant · 101–120"); }));
    EXPECT_FALSE(page.model.stock()->canGoForward());
    EXPECT_EQ(lastQuery(server, "products"), "q=&offset=100&inStock=false");

    // A new filter resets the stock pager to offset 0, even though the pager was on the last page.
    page.model.setInStock(true);  // the filter starts again from the first page
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page.model.stock()->pagerText() == QStringLiteral("120 varyant · 1–50"); }));
    EXPECT_EQ(lastQuery(server, "products"), "q=&offset=0&inStock=true");
    // A revision of 0 means the stock view never changed the column layout, and no stored key ends
    // in the layout suffix.
    EXPECT_EQ(page.model.layout()->revision(), 0);
    for (const auto& key : page.signedIn.services.store->values.keys()) {
        EXPECT_FALSE(
            key.endsWith(QStringLiteral("catalog.columns")));  // the stock view never stores a layout
    }
}

TEST(CatalogPageTest, AFailedStockLoadKeepsItsPlace) {
    FakeServer server;
    int calls = 0;
    // Only the second call fails with 500, and that call is the offset-50 page asked for by
    // nextPage; every other call succeeds.
    server.on("GET", "products", [&calls](const RecordedRequest& r) {
        if (++calls == 2) {
            return FakeResponse::json({{"message", "Sunucu meşgul"}}, 500);
        }
        return FakeResponse::json(stockPage(120, std::stoi(r.param("offset"))));
    });
    Page page(server, QStringLiteral("stock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model.stock()->rows().size() == 50; }));
    page.model.stock()->nextPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model.stock()->hasError(); }));
    // After the failure the offset stays at the page that failed rather than going back to 0, so
    // reload asks for offset 50 again and shows 51–100.
    EXPECT_EQ(page.model.stock()->offset(), 50);
    page.model.stock()->reload();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !page.model.stock()->hasError() && !page.model.stock()->rows().isEmpty(); }));
    EXPECT_EQ(page.model.stock()->pagerText(), QStringLiteral("120 varyant · 51–100"));
}

TEST(CatalogPageTest, TheLayoutIsStoredUnderTheServerAndUser) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    Page page(server, QStringLiteral("catalog"));
    ASSERT_TRUE(waitForCount(server, "products", 1));
    // The layout key joins the server origin and the signed-in user's id, so each server and user
    // pair keeps its own column layout.
    const QString key =
        QStringLiteral("norvik.ui.") + server.origin() + QStringLiteral(".u-1.catalog.columns");
    EXPECT_EQ(CatalogPageModel::layoutKey(page.signedIn.session.get()), key);

    page.model.layout()->setColumnWidth(QStringLiteral("uy"), 80);
    // Saving writes JSON that begins with the visible list, olimpiaCode first, and holds the
    // changed width.
    awaitTask(page.model.layout()->saveColumnLayout());
    const QString stored = page.signedIn.services.store->values.value(key);
    EXPECT_TRUE(stored.startsWith(QStringLiteral(R"({"visible":["olimpiaCode",)")));
    EXPECT_TRUE(stored.contains(QStringLiteral(R"("uy":80)")));

    // With writes to this key set to fail, the save reports its failure through the message host
    // instead of failing silently.
    page.signedIn.services.store->failWrites.insert(key);
    awaitTask(page.model.layout()->saveColumnLayout());
    EXPECT_EQ(page.messages.current(), QStringLiteral("Sütun ayarı kaydedilemedi. Lütfen tekrar deneyin."));
}

TEST(CatalogPageTest, AStoredLayoutIsReadAtStart) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    SignedInSession signedIn(server, "OWNER", {"catalog.read"});
    const QString key =
        QStringLiteral("norvik.ui.") + server.origin() + QStringLiteral(".u-1.catalog.columns");
    // The stored layout names only two columns, in swapped order, and it is written before the
    // model gets its session.
    signedIn.services.store->values.insert(
        key,
        QStringLiteral(R"({"visible":["olimpiaCode","description"],"order":["description","olimpiaCode"]})"));
    CatalogPageModel model;
    model.setSession(signedIn.session.get());
    // The stored layout is read asynchronously. The model ends with 14 visible columns, with the
    // stored order first and euroCode, a column the stored layout leaves out, right after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.layout()->layout().visibleKeys().size() == 14; }));
    EXPECT_EQ(model.layout()->layout().visibleKeys().mid(0, 3),
              (QStringList{"description", "olimpiaCode", "euroCode"}));
}

TEST(CatalogPageTest, NoLayoutKeyWhenTheUserIdIsNotAText) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    // Signs in with the number 7 as the user id rather than a text, so no layout key can be made.
    routeSignIn(server, "OWNER", {"catalog.read"}, 7);
    QTemporaryDir dir;
    TestServices services(server);
    services.services.setAppSupportDir(dir.path());
    services.services.setTempDir(dir.path());
    SessionController session(&services.services);
    awaitTask(session.login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
    EXPECT_FALSE(CatalogPageModel::layoutKey(&session).has_value());

    // Saving a layout with no key must leave every stored value as it was, with nothing written
    // under any other key.
    const auto before = services.store->values;
    CatalogPageModel model;
    model.setSession(&session);
    model.layout()->setColumnWidth(QStringLiteral("uy"), 80);
    awaitTask(model.layout()->saveColumnLayout());
    EXPECT_EQ(services.store->values, before);
}

TEST(CatalogPageTest, ReloadAfterTheFirstPageFailed) {
    FakeServer server;
    int calls = 0;
    server.on("GET", "products", [&calls](const RecordedRequest& r) {
        if (++calls == 1) {
            // The first response lists one empty object while claiming a total of 5, which the
            // result list reports as an inconsistent reply.
            return FakeResponse::json({{"items", Json::array({Json::object()})}, {"total", 5}});
        }
        return FakeResponse::json(sheetPage(5, std::stoi(r.param("offset"))));
    });
    Page page(server, QStringLiteral("catalog"));
    CatalogResultList* results = page.model.results();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->hasError(); }));
    EXPECT_EQ(results->errorText(), QStringLiteral("Katalog yanıtı tutarsız; listeyi yenileyin."));
    results->reload();
    // Reload sets initialLoading at once, before any response arrives; the second call then
    // returns five consistent groups.
    EXPECT_TRUE(results->initialLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->total() == 5; }));
    EXPECT_FALSE(results->hasError());
    EXPECT_EQ(results->countText(), QStringLiteral("5 satır"));
}

TEST(CatalogPageTest, SwitchingViewsLoadsNothing) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(30));
    Page page(server, QStringLiteral("catalog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.model.results()->total() == 30; }));
    // Compact mode switches to the mobile list and hides the columns button. Toggling back to the
    // table only changes the view: no request follows, as the wait and the count of 1 check.
    page.model.setCompact(true);
    EXPECT_TRUE(page.model.mobileView());
    EXPECT_FALSE(page.model.showColumnsButton());
    EXPECT_EQ(page.model.viewSwitchText(), QStringLiteral("Excel tablosu"));
    page.model.toggleTableOnCompact();
    EXPECT_TRUE(page.model.showColumnsButton());
    EXPECT_EQ(page.model.viewSwitchText(), QStringLiteral("Mobil liste"));
    QTest::qWait(50);
    EXPECT_EQ(server.count("GET", "products"), 1u);
}

TEST(CatalogPageTest, DetailRequestsCarryTheRowAndWaitWhileOneLoads) {
    FakeServer server;
    server.on("GET", "products", pagedSheet(3));
    Page page(server, QStringLiteral("catalog"));
    QSignalSpy spy(&page.model, &CatalogPageModel::productDetailRequested);
    page.model.openProductDetail({{"id", "p1"}});
    // While a detail is opening, later open requests are dropped rather than queued, so only p1's
    // request is emitted.
    page.model.setDetailOpening(true);
    page.model.openProductDetail({{"id", "p2"}});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toMap().value("id").toString(), QStringLiteral("p1"));
}
