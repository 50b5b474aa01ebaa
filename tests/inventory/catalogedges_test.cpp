// The catalogue's edges against the fake server: pages of groups without variants, a row that opens
// its detail once, a second tap while an action loads, the stock pager without a total, figures that
// do not fit in 64 bits, and a confirmation without a window.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/pagedrowcache.h"
#include "inventory/productdetail.h"
#include "inventory/records.h"
#include "support/awaittask.h"
#include "support/catalogview.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

FakeHandler groups(int total, const std::function<Json(int)>& group) {
    return [total, group](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        Json items = Json::array();
        for (int i = offset; i < std::min(total, offset + 50); ++i) {
            items.push_back(group(i));
        }
        return FakeResponse::json({{"items", items}, {"total", total}});
    };
}

}  // namespace

// Ten pages whose groups have no variants take no space at all; the list asks for each page once and
// then stops, although only eight pages are kept.
TEST(CatalogEdgesTest, PagesOfGroupsWithoutVariantsAreAskedForOnce) {
    FakeServer server;
    server.on("GET", "products", groups(500, [](int i) {
                  return i % 2 ? Json{{"variants", Json::array()}} : Json::object();
              }));
    CatalogView c(server, {400, 760});
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products") >= 10; }, 30000));
    QTest::qWait(1500);
    const size_t settled = server.count("GET", "products");
    QTest::qWait(1500);
    EXPECT_EQ(server.count("GET", "products"), settled);
    EXPECT_LE(settled, 12u);
    EXPECT_EQ(c.view.text(QStringLiteral("catalog-row-count")), QStringLiteral("500 satır"));
    // Only the mobile list exists; the sheet is made when it is shown.
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-sheet")), nullptr);
    c.view.click(QStringLiteral("catalog-view-switch"));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-sheet")));
    EXPECT_EQ(c.view.find(QStringLiteral("mobile-catalog-list")), nullptr);
}

// A row whose id cannot stand in a path shows its error once: one route from the tap to the detail.
TEST(CatalogEdgesTest, ARowReachesTheDetailByOneRoute) {
    FakeServer server;
    server.on("GET", "products", groups(1, [](int) {
                  return Json{{"variants", Json::array({{{"id", ".."}, {"olimpiaCode", "000568"}}})}};
              }));
    CatalogView c(server, {1280, 760});
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.view.waitFor([&] { return c.page->results()->total() == 1; }));
    c.page->openProductDetail({{"id", ".."}});
    ASSERT_TRUE(c.view.waitFor([&] { return c.messages.showing(); }));
    EXPECT_EQ(c.messages.current(), kBadAnswerText);
    QTest::qWait(100);
    EXPECT_EQ(c.messages.queued(), 0);
    EXPECT_TRUE(server.requestsTo("GET", "products/..").empty());
}

// While the stock action loads its lists the flag stays set: a second tap opens nothing over it.
TEST(CatalogEdgesTest, TheOpeningFlagHoldsUntilTheActionsDialogIsUp) {
    FakeServer server;
    const Json product = {{"id", "p-1"}, {"olimpiaCode", "000568"}, {"balances", Json::array()}};
    server.on("GET", "products", groups(2, [](int i) {
                  return Json{{"variants", Json::array({{{"id", "p-" + std::to_string(i + 1)}}})}};
              }));
    server.on("GET", "products/p-1", FakeResponse::json(product));
    server.on("GET", "products/p-2", FakeResponse::json(product));
    server.on("GET", "racks", FakeResponse::delayed(400, Json::array({{{"id", "r-1"}, {"code", "A"}}})));
    server.on("GET", "products/p-1/variants", FakeResponse::json(Json::array()));
    server.on("GET", "warehouses", FakeResponse::json(Json::array()));
    CatalogView c(server, {1280, 760}, QStringLiteral("catalog"),
                  {"catalog.read", "stock.read", "stock.adjust"});
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.view.waitFor([&] { return c.page->results()->total() == 2; }));

    c.page->openProductDetail({{"id", "p-1"}});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("product-detail-stock")));
    EXPECT_FALSE(c.page->detailOpening());
    c.view.click(QStringLiteral("product-detail-stock"));
    ASSERT_TRUE(c.view.waitForGone(QStringLiteral("product-detail-dialog")));
    EXPECT_TRUE(c.page->detailOpening());
    c.page->openProductDetail({{"id", "p-2"}});  // ignored
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("stock-operation-dialog")));
    EXPECT_FALSE(c.page->detailOpening());
    QTest::qWait(100);
    EXPECT_EQ(server.count("GET", "products/p-2"), 0u);
    EXPECT_EQ(c.view.find(QStringLiteral("product-detail-dialog"), true), nullptr);
}

// The stock pager reads a missing "total" as 0, and a sum of balances past INT64_MAX is an
// inconsistent answer, not undefined behaviour.
TEST(CatalogEdgesTest, StockAnswersThatDoNotAddUp) {
    FakeServer server;
    Json answer = {{"items", Json::array({{{"id", "v1"}, {"olimpiaCode", "OL1"}}})}};
    server.on("GET", "products", [&answer](const RecordedRequest&) { return FakeResponse::json(answer); });
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read"});
    CatalogPageModel model;
    model.setMode(QStringLiteral("stock"));
    model.setSession(signedIn.session.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.stock()->rows().size() == 1; }));
    EXPECT_EQ(model.stock()->pagerText(), QStringLiteral("0 varyant · 1–1"));
    EXPECT_FALSE(model.stock()->canGoForward());

    answer = {{"items", Json::array({{{"id", "v1"},
                                      {"balances", Json::array({{{"rackId", "r1"}, {"quantity", kMax}},
                                                                {{"rackId", "r2"}, {"quantity", 1}}})}}})},
              {"total", 1}};
    model.reloadCatalog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.stock()->hasError(); }));
    EXPECT_EQ(model.stock()->errorText(), PagedRowCache::kInconsistentText);
    EXPECT_TRUE(model.stock()->rows().isEmpty());
}

TEST(CatalogEdgesTest, SumsAndTotalsPastSixtyFourBits) {
    // A later page whose total is INT64_MIN (or INT64_MAX, or the text of INT64_MIN): t − start is
    // checked, and the page fails with the cache's text.
    for (const Json& total : {Json(kMin), Json(kMax), Json("-9223372036854775808")}) {
        SCOPED_TRACE(total.dump());
        PagedRowCache cache;
        auto loader = [total](int start) -> QCoro::Task<Json> {
            Json items = Json::array();
            for (int i = 0; start == 0 && i < 50; ++i) {
                items.push_back({{"variants", Json::array({{{"id", "p" + std::to_string(i)}}})}});
            }
            co_return Json{{"items", items}, {"total", start == 0 ? Json(100) : total}};
        };
        awaitTask(cache.resetRowCache(loader));
        ASSERT_EQ(cache.total(), 100);
        cache.requestPage(60);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pageErrorAt(60).has_value(); }));
        EXPECT_EQ(*cache.pageErrorAt(60), PagedRowCache::kInconsistentText);
        EXPECT_EQ(cache.total(), 100);
    }
    ProductVariant p =
        ProductVariant::fromJson(Json{{"balances", Json::array({{{"quantity", kMax}}, {{"quantity", 1}}})}});
    EXPECT_FALSE(p.totalStock().has_value());
    p = ProductVariant::fromJson(Json{{"balances", Json::array({{{"quantity", kMin}}, {{"quantity", -1}}})}});
    EXPECT_FALSE(p.totalStock().has_value());
    for (const Json& huge : {Json(1e300), Json(9.3e18), Json(-1e19), Json(18446744073709551615ull)}) {
        EXPECT_FALSE(Warehouse::fromJson(Json{{"stockQuantity", huge}}).glassCount().has_value())
            << huge.dump();
    }
    EXPECT_EQ(Warehouse::fromJson(Json{{"stockQuantity", 12.7}}).glassCount(), 12);
    EXPECT_FALSE(
        Warehouse::fromJson(Json{{"racks", Json::array({{{"stockQuantity", kMax}}, {{"stockQuantity", 5}}})}})
            .glassCount()
            .has_value());
}

TEST(CatalogEdgesTest, AConfirmationWithoutAWindowAnswersNo) {
    QObject nowhere;
    EXPECT_FALSE(awaitTask(confirmAction(&nowhere, QStringLiteral("Silinsin mi?"))));
}

// The sheet's "Ebat": the non-empty ones of width and height.
TEST(CatalogEdgesTest, SizeJoinsOnlyWhatIsThere) {
    const struct {
        const char* width;
        const char* height;
        const char* size;
    } cases[] = {{"140", "80", "140 x 80"}, {"140", "", "140"}, {"", "80", "80"}, {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(VariantAttributes::fromJson(Json{{"width", c.width}, {"height", c.height}}).size(),
                  QString::fromUtf8(c.size));
    }
}
