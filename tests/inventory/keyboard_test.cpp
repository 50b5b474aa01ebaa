// The catalogue and the warehouses driven by the keyboard alone: each list is one Tab stop whose
// arrows move a current row the view keeps in sight (loading the rows it comes to), Enter opens the
// row as a tap does, the sheet sorts from its headers and the column dialog moves a column.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include "core/shell/pageregistry.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/columnlayoutmodel.h"
#include "inventory/warehousespage.h"
#include "support/catalogview.h"
#include "support/keyboardreach.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Builds one variant of product group `group`. Its id is g<group>-<colour> and its olimpiaCode is
// 100000 plus the group, so group 119 shows 100119. colour indexes the two-entry array, so it must
// be 0 or 1.
Json variant(int group, int colour) {
    const char* colours[] = {"BEYAZ", "RENKLİ"};
    return {{"id", "g" + std::to_string(group) + "-" + std::to_string(colour)},
            {"olimpiaCode", std::to_string(100000 + group)},
            {"colorKey", colours[colour]},
            {"description", "Ön cam"},
            {"vehicleNames", Json::array({"Fiat Egea"})},
            {"model", std::to_string(2010 + group % 10) + "-"},
            {"listPriceKurus", 150000 + group * 100},
            {"balances", Json::array({{{"rackId", "r-1"},
                                       {"rack", {{"code", "A-1"}, {"warehouse", {{"name", "Merkez"}}}}},
                                       {"quantity", 2}}})}};
}

// Groups of two colours for the sheet, single variants for the stock cards.
FakeHandler pages(int total, bool grouped) {
    // Serves up to 50 items from the request's offset, cut off at total: with total 120, offset
    // 100 yields items 100 to 119. Grouped items carry both colours' variants; ungrouped ones
    // carry only colour 0, which is why the stock card opens an id ending in -0.
    return [total, grouped](const RecordedRequest& r) {
        // stoi throws on a missing or non-numeric offset, so every products request this answers
        // must carry one.
        const int offset = std::stoi(r.param("offset"));
        Json items = Json::array();
        for (int i = offset; i < std::min(total, offset + 50); ++i) {
            items.push_back(grouped ? Json{{"variants", Json::array({variant(i, 0), variant(i, 1)})}}
                                    : variant(i, 0));
        }
        return FakeResponse::json({{"items", items}, {"total", total}});
    };
}

// The item holding active focus in the harness window, compared against the expected targets
// below.
QQuickItem* focused(const ViewHarness& view) {
    return view.window()->activeFocusItem();
}

}  // namespace

TEST(CatalogKeyboardTest, TheSheetIsOneStopWhoseRowsOpenByKeysAndLoadAsTheyComeIntoView) {
    FakeServer server;
    server.on("GET", "products", pages(120, true));
    CatalogView c(server, {1280, 720});
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    QSignalSpy opened(c.page, &CatalogPageModel::productDetailRequested);
    QQuickItem* body = c.view.item(QStringLiteral("catalog-sheet-body"));
    c.view.item(QStringLiteral("catalog-search"))->forceActiveFocus();

    // Tab from the search field must reach the sheet body as a single stop.
    ASSERT_TRUE(tabTo(c.view, body));
    QQuickItem* current = c.view.item(QStringLiteral("catalog-current-row"));
    EXPECT_TRUE(current->isVisible()) << "the row the keys start from is marked at once";
    for (int i = 0; i < 30; ++i) {
        c.view.key(Qt::Key_Down);
    }
    // Each Down moves the marker by one row height plus 1, so thirty presses from row 0 put it at
    // 30 times that step.
    EXPECT_DOUBLE_EQ(current->y(), 30 * (current->height() + 1));
    // The body has scrolled, yet the marked row stays inside its visible area.
    EXPECT_GT(body->property("contentY").toReal(), 0);
    EXPECT_TRUE(insideView(current, body));
    c.view.screenshot(QStringLiteral("catalog-sheet-keyboard"));

    // The last row: the view scrolls to it and its page is asked for as scrolling would.
    c.view.key(Qt::Key_End);
    // Row 119 lies in the page at offset 100, and the wait succeeds only once a request with that
    // offset has been sent.
    ASSERT_TRUE(c.view.waitFor([&] {
        for (const auto& r : server.requestsTo("GET", "products")) {
            if (r.param("offset") == "100") {
                return true;
            }
        }
        return false;
    }));
    EXPECT_TRUE(insideView(current, body));
    // The text 100119 in the last row's first cell shows the final group's page has arrived.
    ASSERT_TRUE(c.view.waitFor([&] {
        return c.view.property(QStringLiteral("catalog-cell-119-0"), "cellText").toString() ==
               QStringLiteral("100119");
    }));
    // Up from row 119 leaves row 118 current, and Return opens it. The signal carries a map with
    // id g118-1, and that product's detail is fetched exactly once.
    c.view.key(Qt::Key_Up);
    c.view.key(Qt::Key_Return);
    ASSERT_TRUE(c.view.waitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toMap().value("id").toString(), QStringLiteral("g118-1"));
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products/g118-1") == 1; }));
}

TEST(CatalogKeyboardTest, AColumnSortsFromItsHeaderByKeys) {
    FakeServer server;
    server.on("GET", "products", pages(120, true));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    // The header is taken as the first child of the sheet body's parent.
    QQuickItem* header =
        c.view.item(QStringLiteral("catalog-sheet-body"))->parentItem()->childItems().first();
    c.view.item(QStringLiteral("catalog-search"))->forceActiveFocus();
    ASSERT_TRUE(tabTo(c.view, header));
    // The model column's index among the default visible keys gives the number of Right presses.
    // It must be above 0 so that the presses leave the first column.
    const int modelColumn =
        static_cast<int>(ColumnLayout::defaults().visibleKeys().indexOf(QStringLiteral("model")));
    ASSERT_GT(modelColumn, 0);
    for (int i = 0; i < modelColumn; ++i) {
        c.view.key(Qt::Key_Right);
    }
    EXPECT_TRUE(insideView(c.view.item(QStringLiteral("catalog-column-model")), header));
    c.view.key(Qt::Key_Space);
    // The first load is one products request, so a second request means the sort asked again. It
    // asks sort=model, order=asc, the arrow appears and the header keeps focus.
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products") >= 2; }));
    EXPECT_EQ(server.requestsTo("GET", "products").back().param("sort"), "model");
    EXPECT_EQ(server.requestsTo("GET", "products").back().param("order"), "asc");
    ASSERT_TRUE(
        c.view.waitFor([&] { return c.view.find(QStringLiteral("catalog-sort-arrow-model"), true); }));
    EXPECT_EQ(focused(c.view), header);
}

TEST(CatalogKeyboardTest, AStockCardOpensByKeys) {
    FakeServer server;
    server.on("GET", "products", pages(50, false));
    CatalogView c(server, {1280, 720}, QStringLiteral("stock"));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("stock-row-0")));
    QSignalSpy opened(c.page, &CatalogPageModel::productDetailRequested);
    QQuickItem* list = c.view.item(QStringLiteral("stock-list"));
    c.view.item(QStringLiteral("catalog-search"))->forceActiveFocus();
    ASSERT_TRUE(tabTo(c.view, list));
    // Twelve Downs from card 0 and one Up leave card 11 current. Here the card itself holds focus,
    // and Enter, not Return, opens it as g11-0.
    for (int i = 0; i < 12; ++i) {
        c.view.key(Qt::Key_Down);
    }
    c.view.key(Qt::Key_Up);
    EXPECT_GT(list->property("contentY").toReal(), 0);
    EXPECT_EQ(focused(c.view), c.view.item(QStringLiteral("stock-row-11")))
        << "the current card holds the focus";
    EXPECT_TRUE(insideView(focused(c.view), list));
    c.view.key(Qt::Key_Enter);
    ASSERT_TRUE(c.view.waitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toMap().value("id").toString(), QStringLiteral("g11-0"));
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products/g11-0") == 1; }));
}

TEST(CatalogKeyboardTest, TheColumnDialogMovesAColumnAndReadsItsFooterInOrder) {
    FakeServer server;
    server.on("GET", "products", pages(20, true));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    // before comes from the page's layout model. At least three columns are needed so that
    // before[1] and before[2] exist.
    const QStringList before = c.page->layout()->layout().visibleKeys();
    ASSERT_GE(before.size(), 3);
    c.view.item(QStringLiteral("catalog-search"))->forceActiveFocus();
    ASSERT_TRUE(tabTo(c.view, c.view.item(QStringLiteral("catalog-columns"))));
    c.view.key(Qt::Key_Space);
    // The dialog object can exist before it has opened, so the wait also checks its opened
    // property.
    ASSERT_TRUE(c.view.waitFor([&] {
        QObject* dialog = c.view.find(QStringLiteral("column-dialog"), true);
        return dialog && dialog->property("opened").toBool();
    }));
    QQuickItem* list = c.view.item(QStringLiteral("column-config-list"));
    // The handle of the second visible column. One Down press moves that column below the third,
    // which is the swap rebuilt in moved.
    QQuickItem* handle = c.view.item(QStringLiteral("column-move-") + before[1]);
    ASSERT_TRUE(tabTo(c.view, handle));
    c.view.key(Qt::Key_Down);
    EXPECT_EQ(focused(c.view), handle) << "the moved column keeps the focus";
    EXPECT_TRUE(insideView(handle, list));

    // The footer in the order it reads, left to right, "Uygula" last.
    QList<QQuickItem*> footer;
    for (const char* name : {"column-compact", "column-defaults", "column-cancel", "column-apply"}) {
        footer << c.view.item(QString::fromLatin1(name));
    }
    // Scene x positions must rise from compact to apply, matching the reading order.
    for (int i = 1; i < footer.size(); ++i) {
        EXPECT_LT(footer[i - 1]->mapToScene({}).x(), footer[i]->mapToScene({}).x());
    }
    // Tab is pressed until the first footer button is reached. From there each Tab must reach the
    // next button, and Space on the last one, apply, closes the dialog.
    ASSERT_TRUE(tabTo(c.view, footer[0], 200));
    for (int i = 1; i < footer.size(); ++i) {
        c.view.key(Qt::Key_Tab);
        EXPECT_EQ(focused(c.view), footer[i]) << i;
    }
    c.view.key(Qt::Key_Space);
    ASSERT_TRUE(c.view.waitForGone(QStringLiteral("column-dialog")));
    QStringList moved = before;
    // Swaps places 1 and 2, as the Down press did in the dialog.
    moved.move(1, 2);
    EXPECT_EQ(c.page->layout()->layout().visibleKeys(), moved);
    // Applying writes the layout through the session's store. The value under the page's layout
    // key must come to hold the moved key.
    ASSERT_TRUE(c.view.waitFor(
        [&] { return c.signedIn.services.store->values.value(c.layoutKey(server)).contains(moved[1]); }));
}

namespace {

// Nine warehouses, w-1 to w-9, each with one rack r-<i> holding stock i.
Json warehouses() {
    Json list = Json::array();
    for (int i = 1; i <= 9; ++i) {
        list.push_back({{"id", "w-" + std::to_string(i)},
                        {"name", "Depo " + std::to_string(i)},
                        {"racks", Json::array({{{"id", "r-" + std::to_string(i)},
                                                {"code", "R" + std::to_string(i)},
                                                {"stockQuantity", i}}})}});
    }
    return list;
}

}  // namespace

TEST(WarehouseKeyboardTest, AWarehouseOpensFromTheGridByKeys) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.read"});
    server.on("GET", "warehouses", FakeResponse::json(warehouses()));
    MessageHost messages;
    ViewHarness view({1000, 560});
    // The racks page is looked up by its registry name and loaded with the session and the message
    // host as initial properties.
    const auto entry = registeredPage(QStringLiteral("racks"));
    ASSERT_TRUE(entry.has_value());
    QObject* root =
        view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                               {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("warehouse-card-w-9")));
    QQuickItem* grid = view.item(QStringLiteral("warehouse-grid"));
    QQuickItem* scroller = view.item(QStringLiteral("warehouse-search"));
    // Scrolling is checked on the nearest Flickable enclosing the search field, found by walking
    // up its parents.
    while (scroller && !scroller->inherits("QQuickFlickable")) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr);
    view.item(QStringLiteral("warehouse-search"))->forceActiveFocus();
    ASSERT_TRUE(tabTo(view, grid));
    const int columns = grid->property("columns").toInt();
    ASSERT_EQ(columns, 2);
    // With two columns and card w-1 current, each Down moves two cards. Three Downs reach index 6
    // (w-7), and Right reaches index 7 (w-8).
    view.key(Qt::Key_Down);
    view.key(Qt::Key_Down);
    view.key(Qt::Key_Down);
    view.key(Qt::Key_Right);  // the eighth card, below the page's first screen
    QQuickItem* card = view.item(QStringLiteral("warehouse-card-w-8"));
    EXPECT_GT(scroller->property("contentY").toReal(), 0);
    EXPECT_TRUE(insideView(card, scroller));
    // Only no fewer list requests are required after Enter, since opening a warehouse need not
    // reload the list.
    const size_t before = server.requestsTo("GET", "warehouses").size();
    view.key(Qt::Key_Return);
    // Return opens warehouse 8: its rack r-8 appears and the breadcrumb names it.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("rack-card-r-8")));
    EXPECT_EQ(view.text(QStringLiteral("warehouse-breadcrumb")), QStringLiteral("Depo ve Raflar / Depo 8"));
    EXPECT_GE(server.requestsTo("GET", "warehouses").size(), before);
}
