// The catalogue page as a user drives it: sorting from the header, price cells opening their colour,
// column edges dragged and reset, the column dialog, and the mobile list from the same rows.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <atomic>

#include "core/forms/messagehost.h"
#include "inventory/catalogpagemodel.h"
#include "support/catalogview.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Vehicle names are picked by i % 10, and positions and features by i % 5, so rows repeat in a
// fixed pattern the tests can predict.
const char* kVehicles[] = {"Fiat Egea",    "Renault Clio 5", "Peugeot 301", "Toyota Corolla",
                           "Ford Focus 4", "VW Passat B8",   "Hyundai i20", "Dacia Duster",
                           "Opel Astra K", "Honda Civic FC5"};
const char* kPositions[] = {"Ön cam", "Arka cam", "Sağ ön kapı", "Sol arka kapı", "Sağ kelebek"};
const char* kFeatures[] = {"Sensörlü", "Isıtmalı", "", "Kameralı", "Akustik"};

// Builds catalogue group i. Its code is 100000 + 7i, so group 1 is 100007 and group 50 is 100350.
// Its euroCode is 8000+i followed by AGN, so group 3 gives 8003AGN. Its vehicle names are entries
// i%10 and (i+3)%10, so group 3 gives Toyota Corolla and Hyundai i20.
Json group(int i) {
    const std::string code = std::to_string(100000 + i * 7);
    const std::string vehicle = kVehicles[i % 10];
    Json base = {{"olimpiaCode", code},
                 {"description", vehicle + " " + kPositions[i % 5]},
                 {"vehicleNames", Json::array({vehicle, std::string(kVehicles[(i + 3) % 10])})},
                 {"position", kPositions[i % 5]},
                 {"model", std::to_string(2012 + i % 12) + "-"},
                 {"features", kFeatures[i % 5]},
                 {"variantLabel", ""},
                 {"attributes",
                  {{"euroCode", std::to_string(8000 + i) + "AGN"},
                   {"uy", i % 2 ? "ÜY" : "ÖY"},
                   {"hole", std::to_string(i % 3)},
                   {"thickness", i % 4 ? "4" : "5"},
                   {"width", std::to_string(1200 + i % 300)},
                   {"height", std::to_string(700 + i % 150)}}}};
    Json variants = Json::array();
    const char* colors[] = {"BEYAZ", "RENKLİ", "ÇİFT RENK", "K.YEŞİL K.GRİ"};
    // Each group gets up to four colour variants with id "g<i>-<c>". The third colour is skipped
    // when i % 3 == 0, so group 0 lacks it. The price in kuruş is 150000 + 1375i + 12500c, so g0-0
    // is 150000, which shows as 1.500,00 ₺. Only the fourth colour can carry a price conflict,
    // when i % 7 == 2.
    for (int c = 0; c < 4; ++c) {
        if (c == 2 && i % 3 == 0) {
            continue;  // not every entry has every colour
        }
        Json v = base;
        v["id"] = "g" + std::to_string(i) + "-" + std::to_string(c);
        v["colorKey"] = colors[c];
        v["listPriceKurus"] = 150000 + i * 1375 + c * 12500;
        v["priceConflict"] = (c == 3 && i % 7 == 2);
        variants.push_back(v);
    }
    return {{"variants", variants}};
}

// Serves 50 groups from the request's offset, or fewer at the end, with the total attached, so
// scrolling loads catalogue pages on demand.
FakeHandler catalogue(int total) {
    return [total](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        Json items = Json::array();
        for (int i = offset; i < std::min(total, offset + 50); ++i) {
            items.push_back(group(i));
        }
        return FakeResponse::json({{"items", items}, {"total", total}});
    };
}

// Gives a column's position in the default visible order, which is its column number in cell names
// such as catalog-cell-0-<n>; a key that is not there gives -1.
int columnIndex(const QString& key) {
    return static_cast<int>(ColumnLayout::defaults().visibleKeys().indexOf(key));
}

}  // namespace

TEST(CatalogViewTest, SortingFromTheHeader) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_NE(c.page, nullptr);
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-sort-model")));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    // Before any click the sort arrow sits on olimpiaCode, the default sort column.
    EXPECT_NE(c.view.find(QStringLiteral("catalog-sort-arrow-olimpiaCode"), true), nullptr);

    // The first click on a new header sorts it ascending and moves the arrow there; the second
    // click on the same header flips it to descending and changes the arrow icon.
    c.view.click(QStringLiteral("catalog-sort-model"));
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products") >= 2; }));
    EXPECT_EQ(server.requestsTo("GET", "products").back().query,
              "q=&inStock=false&view=sheet&sort=model&order=asc&offset=0");
    ASSERT_TRUE(
        c.view.waitFor([&] { return c.view.find(QStringLiteral("catalog-sort-arrow-model"), true); }));
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-sort-arrow-olimpiaCode"), true), nullptr);

    c.view.click(QStringLiteral("catalog-sort-model"));
    ASSERT_TRUE(c.view.waitFor([&] { return server.count("GET", "products") >= 3; }));
    EXPECT_EQ(server.requestsTo("GET", "products").back().param("order"), "desc");
    EXPECT_EQ(c.view.property(QStringLiteral("catalog-sort-arrow-model"), "name").toString(),
              QStringLiteral("arrow_downward"));
}

TEST(CatalogViewTest, BestSellerHeadersDoNotReact) {
    FakeServer server;
    server.on("GET", "best-sellers", catalogue(20));
    CatalogView c(server, {1280, 720}, QStringLiteral("best"));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-sort-model")));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    c.view.click(QStringLiteral("catalog-sort-model"));
    // The pause gives a wrong header request time to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(server.count("GET", "best-sellers"), 1u);
    EXPECT_EQ(c.view.text(QStringLiteral("page-header-title")), QStringLiteral("Çok satan camlar"));
}

TEST(CatalogViewTest, APriceCellOpensItsColourAndOtherCellsThePrimary) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    // At 2000 pixels wide every price column is inside the window, so its cells exist and can be
    // found and clicked.
    CatalogView c(server, {2000, 720});  // every price column in view
    QSignalSpy opened(c.page, &CatalogPageModel::productDetailRequested);
    const QString white = QStringLiteral("catalog-cell-0-%1").arg(columnIndex(QStringLiteral("white")));
    const QString twoTone = QStringLiteral("catalog-cell-0-%1").arg(columnIndex(QStringLiteral("twoTone")));
    ASSERT_TRUE(c.view.waitFor([&] { return c.view.find(white, true) != nullptr; }));
    // Group 0's first colour costs 150000 kuruş, shown as 1.500,00 ₺. Its third colour was skipped
    // in group(), so that cell shows a dash.
    EXPECT_EQ(c.view.property(white, "cellText").toString(), QStringLiteral("1.500,00 ₺"));
    EXPECT_EQ(c.view.property(twoTone, "cellText").toString(),
              QStringLiteral("—"));  // group 0 has no two-tone

    c.view.click(white);
    ASSERT_TRUE(c.view.waitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toMap().value("id").toString(), QStringLiteral("g0-0"));

    // The open flag is cleared by hand so the second click is not dropped the way requests are
    // while a detail is opening.
    c.page->setDetailOpening(false);
    c.view.click(twoTone);  // no variant of its own: the row's primary, the tinted one
    ASSERT_TRUE(c.view.waitFor([&] { return opened.count() == 2; }));
    EXPECT_EQ(opened.at(1).at(0).toMap().value("id").toString(), QStringLiteral("g0-1"));
}

// The cells' accessible texts are left out while no reader listens and filled in as soon as one does.
TEST(CatalogViewTest, CellsAreReadOnceAReaderArrives) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-1-0")));
    QAccessibleInterface* cell =
        QAccessible::queryAccessibleInterface(c.view.item(QStringLiteral("catalog-cell-1-0")));
    ASSERT_NE(cell, nullptr);
    // No reader is active yet, so the name is empty. Turning accessibility on fills in row 1's
    // code, 100007, and the column label as the description; turning it off empties the name
    // again.
    EXPECT_EQ(cell->text(QAccessible::Name), QString());

    QAccessible::setActive(true);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("100007"));
    EXPECT_EQ(cell->text(QAccessible::Description), catalogColumn(QStringLiteral("olimpiaCode"))->label);
    QAccessible::setActive(false);
    EXPECT_EQ(cell->text(QAccessible::Name), QString());
}

// A page that fails shows a retry in the first cell of each of its rows; a retry loads them.
TEST(CatalogViewTest, AFailedPageIsRetriedFromItsFirstCell) {
    FakeServer server;
    std::atomic<int> secondPageCalls = 0;
    // Only the first request for offset 50 fails. Every other request, the retry included, gets
    // the normal catalogue.
    server.on("GET", "products", [all = catalogue(120), &secondPageCalls](const RecordedRequest& r) {
        if (r.param("offset") == "50" && ++secondPageCalls == 1) {
            return FakeResponse::json({{"message", "Sunucu hatası"}}, 500);
        }
        return all(r);
    });
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    QQuickItem* body = c.view.item(QStringLiteral("catalog-sheet-body"));
    // Scrolling to 50/120 of the content height brings row 50, the first row of the second page,
    // into view, which triggers that page's load.
    body->setProperty("contentY", body->property("contentHeight").toDouble() * 50 / 120);
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-retry-row-50")));
    EXPECT_EQ(c.view.text(QStringLiteral("catalog-retry-row-50")),
              QStringLiteral("Yüklenemedi · Yeniden dene"));
    // While its page has failed, the row's other cells stay empty and only the first cell offers
    // the retry.
    EXPECT_EQ(c.view.property(QStringLiteral("catalog-cell-50-1"), "cellText").toString(), QString());

    // The retry reloads the page, fills row 50 with group 50's code 100350 and removes the retry
    // cell. The second page is requested exactly twice.
    c.view.click(QStringLiteral("catalog-retry-row-50"));
    ASSERT_TRUE(c.view.waitFor([&] {
        return c.view.property(QStringLiteral("catalog-cell-50-0"), "cellText").toString() == "100350";
    }));
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-retry-row-50"), true), nullptr);
    EXPECT_EQ(secondPageCalls, 2);
}

TEST(CatalogViewTest, AColumnEdgeDraggedAndResetByADoubleTap) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("column-resize-uy")));
    ColumnLayoutModel* layout = c.page->layout();
    QQuickItem* handle = c.view.item(QStringLiteral("column-resize-uy"));
    const QPointF middle(handle->width() / 2, handle->height() / 2);

    // Dragging the edge 60 pixels right widens the column from its default 46 to 106. The new
    // width is stored at once and the header takes it.
    c.view.drag(handle, middle, middle + QPointF(60, 0));
    EXPECT_EQ(layout->width(QStringLiteral("uy")), 106);
    const QString stored = c.signedIn.services.store->values.value(c.layoutKey(server));
    EXPECT_TRUE(stored.contains(QStringLiteral(R"("uy":106)"))) << stored.toStdString();
    EXPECT_EQ(c.view.item(QStringLiteral("catalog-column-uy"))->width(), 106);

    // The handle is looked up again because the item may be replaced after the resize. The
    // 200-pixel left drag goes in 10 steps and stops at 0, and at zero width the header has no
    // sort button.
    handle = c.view.item(QStringLiteral("column-resize-uy"));
    c.view.drag(handle, middle, middle + QPointF(-200, 0), 10);
    EXPECT_EQ(layout->width(QStringLiteral("uy")), 0);  // never below 0, and no label area left
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-sort-uy"), true), nullptr);

    layout->setColumnWidth(QStringLiteral("uy"), 90);
    // Waiting past the double-click interval keeps the earlier drag's presses from pairing with
    // this double-click. The double-tap then resets the width to the default 46 and stores that.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);  // a fresh click sequence
    c.view.doubleClick(c.view.item(QStringLiteral("column-resize-uy")));
    EXPECT_EQ(layout->width(QStringLiteral("uy")), 46);
    EXPECT_TRUE(
        c.signedIn.services.store->values.value(c.layoutKey(server)).contains(QStringLiteral(R"("uy":46)")));
}

TEST(CatalogViewTest, TheColumnDialogApplied) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-column-euroCode")));
    c.view.click(QStringLiteral("catalog-columns"));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("column-visible-euroCode")));
    // olimpiaCode's visibility box is disabled, so that column cannot be hidden.
    EXPECT_FALSE(c.view.property(QStringLiteral("column-visible-olimpiaCode"), "enabled").toBool());
    c.view.screenshot(QStringLiteral("catalog-columns-dialog"));

    c.view.click(QStringLiteral("column-visible-euroCode"));
    // Typing appends to the field's current 46, making 460. The model keeps 46 until Apply is
    // pressed.
    c.view.typeInto(QStringLiteral("column-width-uy-46.0"), QStringLiteral("0"));  // "460"
    EXPECT_EQ(c.page->layout()->width(QStringLiteral("uy")), 46);                  // nothing applied yet
    // Apply hides euroCode, sets the new width and stores both. euroCode no longer follows
    // olimpiaCode in the stored visible list.
    c.view.click(QStringLiteral("column-apply"));
    ASSERT_TRUE(c.view.waitForGone(QStringLiteral("catalog-column-euroCode")));
    EXPECT_EQ(c.page->layout()->width(QStringLiteral("uy")), 460);
    const QString stored = c.signedIn.services.store->values.value(c.layoutKey(server));
    EXPECT_FALSE(stored.contains(QStringLiteral(R"("visible":["olimpiaCode","euroCode")")));
    EXPECT_TRUE(stored.contains(QStringLiteral(R"("uy":460)")));

    // Dismissed edits are dropped.
    ASSERT_TRUE(c.view.waitForGone(QStringLiteral("column-dialog")));
    // Reopening shows the applied state, with euroCode unchecked. Checking it and cancelling
    // leaves the table without that column.
    c.view.click(QStringLiteral("catalog-columns"));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("column-visible-euroCode")));
    EXPECT_FALSE(c.view.property(QStringLiteral("column-visible-euroCode"), "checked").toBool());
    c.view.click(QStringLiteral("column-visible-euroCode"));
    EXPECT_TRUE(c.view.property(QStringLiteral("column-visible-euroCode"), "checked").toBool());
    c.view.click(QStringLiteral("column-cancel"));
    ASSERT_TRUE(c.view.waitForGone(QStringLiteral("column-visible-euroCode")));
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-column-euroCode"), true), nullptr);
}

namespace {

// The cells of the row in view whose width or place differ from their own column's header, each
// described; empty when every one is as wide as its header and lies under it.
QStringList cellsOffTheirHeaders(CatalogView& c, int row) {
    // Each visible column's header is compared with the cell in the given row.
    const QStringList keys = c.page->layout()->layout().visibleKeys();
    QQuickItem* body = c.view.item(QStringLiteral("catalog-sheet-body"));
    const double viewRight = body->mapToScene(QPointF(body->width(), 0)).x();
    QStringList off;
    int inView = 0;
    for (int column = 0; column < keys.size(); ++column) {
        QQuickItem* header = c.view.item(QStringLiteral("catalog-column-") + keys[column]);
        const double headerX = header->mapToScene(QPointF(0, 0)).x();
        // A header starting at or past the body's right edge is skipped, so only columns in view
        // are checked.
        if (headerX >= viewRight) {
            continue;  // not in view: the table makes no cell for it
        }
        ++inView;
        auto* cell = qobject_cast<QQuickItem*>(
            c.view.find(QStringLiteral("catalog-cell-%1-%2").arg(row).arg(column), true));
        const double cellX = cell ? cell->mapToScene(QPointF(0, 0)).x() : -1;
        // A cell counts as misplaced if it is missing, differs in width from its header, or starts
        // more than half a pixel from the header's left edge.
        if (!cell || cell->width() != header->width() || std::abs(cellX - headerX) > 0.5) {
            off.append(QStringLiteral("%1: cell x=%2 w=%3, header x=%4 w=%5")
                           .arg(keys[column])
                           .arg(cellX)
                           .arg(cell ? cell->width() : -1)
                           .arg(headerX)
                           .arg(header->width()));
        }
    }
    // Fewer than three columns in view is also reported, so the check cannot pass just because it
    // found almost nothing to compare.
    if (inView < 3) {
        off.append(QStringLiteral("only %1 columns in view").arg(inView));
    }
    return off;
}

// Waits for the header's and the rows' next layout, then expects them to agree.
void expectCellsUnderTheirHeaders(CatalogView& c, int row) {
    // The wait's result is ignored on purpose: the EXPECT_EQ that follows reports the remaining
    // differences line by line if they never clear.
    c.view.waitFor([&] { return cellsOffTheirHeaders(c, row).isEmpty(); }, 2000);
    EXPECT_EQ(cellsOffTheirHeaders(c, row).join(u'\n').toStdString(), "") << "row " << row;
}

}  // namespace

TEST(CatalogViewTest, AReorderedLayoutDrawsEveryCellUnderItsOwnHeader) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-3-0")));
    ColumnLayoutModel* layout = c.page->layout();
    // With model at 240, neighbouring columns differ in width, so a cell drawn under the wrong
    // header shows up as a width mismatch.
    layout->setColumnWidth(QStringLiteral("model"), 240);  // every neighbour a different width

    // "Euro kod" (110) dragged below "Stok adı" (300) and applied, as the column dialog does.
    ColumnLayoutEditor* editor = layout->createEditor();
    // Moving index 1 to index 2 puts euroCode third, so row 3's third cell must show 8003AGN and
    // its second cell the two vehicle names.
    editor->move(1, 2);
    layout->applyEdits(editor);
    ASSERT_EQ(layout->layout().visibleKeys().mid(0, 3),
              QStringList({"olimpiaCode", "description", "euroCode"}));
    ASSERT_TRUE(c.view.waitFor(
        [&] { return c.view.text(QStringLiteral("catalog-cell-3-2")) == QStringLiteral("8003AGN"); }));
    EXPECT_EQ(c.view.text(QStringLiteral("catalog-cell-3-1")),
              QStringLiteral("Toyota Corolla / Hyundai i20"));
    expectCellsUnderTheirHeaders(c, 3);

    // Rows scrolled in afterwards, a page not loaded yet among them, are laid out the same.
    QQuickItem* body = c.view.item(QStringLiteral("catalog-sheet-body"));
    // Scrolling 1740 pixels down brings in rows of the second page, which has not loaded yet. Row
    // 70 is checked before and after its data arrives, and row 62 after.
    body->setProperty("contentY", 29.0 * 60);
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-70-0")));
    expectCellsUnderTheirHeaders(c, 70);
    ASSERT_TRUE(c.view.waitFor(
        [&] { return c.view.text(QStringLiteral("catalog-cell-70-2")) == QStringLiteral("8070AGN"); }));
    expectCellsUnderTheirHeaders(c, 70);
    expectCellsUnderTheirHeaders(c, 62);

    // Back the other way, with the scroll position kept.
    editor = layout->createEditor();
    editor->move(2, 1);
    layout->applyEdits(editor);
    // Applying the move back keeps the vertical scroll position, and row 70's euroCode returns to
    // the second column.
    EXPECT_DOUBLE_EQ(body->property("contentY").toDouble(), 29.0 * 60);
    ASSERT_TRUE(c.view.waitFor(
        [&] { return c.view.text(QStringLiteral("catalog-cell-70-1")) == QStringLiteral("8070AGN"); }));
    expectCellsUnderTheirHeaders(c, 70);
}

// Scrolled to its right end, the last price column ends where the vertical scroll bar begins, its
// header too, so the bar covers none of it.
TEST(CatalogViewTest, TheVerticalBarLeavesTheLastColumnFree) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    QQuickItem* hbar = c.view.item(QStringLiteral("catalog-horizontal-scrollbar"));
    QQuickItem* vbar = c.view.item(QStringLiteral("catalog-vertical-scrollbar"));
    const auto left = [](QQuickItem* item) {
        return item->mapToScene(QPointF(0, 0)).x();
    };
    const auto right = [](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width(), 0)).x();
    };
    // Scrolled as far right as the table goes: its columns and the gaps between them, and the margin
    // it leaves at its right (the table's own width is an estimate until its last column is in).
    QQuickItem* body = c.view.item(QStringLiteral("catalog-sheet-body"));
    const QStringList keys = c.page->layout()->layout().visibleKeys();
    // The expected content width: each column's width plus one pixel of gap, minus the last gap.
    // For example, widths 46 and 110 give -1 + 47 + 111 = 157.
    double columns = -1;
    for (const QString& key : keys) {
        columns += c.page->layout()->width(key) + 1;
    }
    // contentX is set so that the view's right edge meets the end of the columns plus the right
    // margin, the farthest the table can scroll.
    body->setProperty("contentX", columns + body->property("rightMargin").toDouble() - body->width());
    const QString last = QStringLiteral("catalog-cell-0-%1").arg(keys.size() - 1);
    // The wait also needs contentWidth to match the computed sum, because the width is only an
    // estimate until the last column has been laid out.
    ASSERT_TRUE(c.view.waitFor([&] {
        return c.view.find(last, true) && std::abs(body->property("contentWidth").toDouble() - columns) < 0.5;
    })) << "content "
        << body->property("contentWidth").toDouble() << " columns " << columns;
    // The horizontal bar's position plus size near 1 confirms the view really is at its right end.
    EXPECT_NEAR(hbar->property("position").toDouble() + hbar->property("size").toDouble(), 1.0, 1e-3);
    QQuickItem* cell = c.view.item(last);
    QQuickItem* header = c.view.item(QStringLiteral("catalog-column-dark"));
    EXPECT_TRUE(vbar->isVisible());
    EXPECT_GT(vbar->width(), 0);
    // The last cell and its header both end at or before the vertical bar's left edge, so the bar
    // covers neither.
    EXPECT_LE(right(cell), left(vbar));
    EXPECT_LE(right(header), left(vbar));
    EXPECT_NEAR(right(cell), left(vbar), 2.0);  // and no more than a grid line of empty space
    EXPECT_EQ(c.view.text(last).right(1), QStringLiteral("₺"));
    c.view.screenshot(QStringLiteral("catalog-sheet-right-end"));
}

// Type as drawn: the wide stock card's title has the code in extra-bold and the colour after it in
// regular type, both 14 pixels; the mobile list's second line is 11.5 pixels.
TEST(CatalogViewTest, TheStockCardTitleAndTheMobileSecondLine) {
    const Json stock = {
        {"items",
         Json::array(
             {{{"id", "p-1"},
               {"olimpiaCode", "000568"},
               {"colorKey", "BEYAZ"},
               {"description", "Ön cam"},
               {"listPriceKurus", 150000},
               {"balances",
                Json::array({{{"rackId", "r-1"}, {"rack", {{"code", "A-01"}}}, {"quantity", 3}}})}}})},
        {"total", 1}};
    struct Case {
        const char* mode;
        QSize size;
        const char* key;
        QString text;
        int weight;
        double pixels;
    };
    const Case cases[] = {
        {"stock", {1280, 720}, "stock-row-code-0", QStringLiteral("000568"), QFont::ExtraBold, 14},
        {"stock", {1280, 720}, "stock-row-color-0", QStringLiteral("BEYAZ"), QFont::Normal, 14},
        {"catalog",
         {400, 760},
         "mobile-detail-0",
         QStringLiteral("Ön cam · 2012- · Sensörlü"),
         QFont::Normal,
         11.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FakeServer server;
        if (std::string(c.mode) == "stock") {
            // Stock cases get one fixed variant, while the mobile case uses the generated
            // catalogue, whose group 0 gives the second line Ön cam · 2012- · Sensörlü.
            server.on("GET", "products", FakeResponse::json(stock));
        } else {
            server.on("GET", "products", catalogue(120));
        }
        CatalogView view(server, c.size, QString::fromLatin1(c.mode));
        ASSERT_TRUE(view.view.waitForItem(QString::fromLatin1(c.key)));
        EXPECT_EQ(view.view.text(QString::fromLatin1(c.key)), c.text);
        const QFont font = view.view.property(QString::fromLatin1(c.key), "font").value<QFont>();
        // A font may be set in pixels or in points. Points are turned into pixels with the
        // screen's logical DPI divided by 72, so both cases can be compared with the expected
        // pixel size.
        const double pixels =
            font.pixelSize() > 0
                ? font.pixelSize()
                : font.pointSizeF() * view.view.window()->screen()->logicalDotsPerInchY() / 72;
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_DOUBLE_EQ(pixels, c.pixels);
    }
}

TEST(CatalogViewTest, SheetScreenshot) {
    FakeServer server;
    server.on("GET", "products", catalogue(1240));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-3-0")));
    // The row count shows the server's total, 1240, not just the 50 rows loaded so far.
    EXPECT_EQ(c.view.text(QStringLiteral("catalog-row-count")), QStringLiteral("1240 satır"));
    // The pause lets the first page draw before the screenshot.
    QTest::qWait(100);
    c.view.screenshot(QStringLiteral("catalog-sheet-1280x720"));
}

// The one tooltip shows a cell's text once the pointer rests on it, and follows the pointer to the next
// cell while it shows.
TEST(CatalogViewTest, ACellsTooltipShowsItsTextOnceThePointerRests) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    CatalogView c(server, {1280, 720});
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-1-2")));
    // No tooltip exists until the pointer rests on a cell; it then shows that cell's text.
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-cell-tip"), true), nullptr);
    auto centre = [&](const QString& cell) {
        QQuickItem* item = c.view.item(cell);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    QTest::mouseMove(c.view.window(), centre(QStringLiteral("catalog-cell-1-2")));
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-tip")));
    EXPECT_EQ(c.view.text(QStringLiteral("catalog-cell-tip")),
              c.view.property(QStringLiteral("catalog-cell-1-2"), "cellText").toString());
    // Moving to another cell while the tip shows updates its text to that cell's, here group 0's
    // code 100000.
    QTest::mouseMove(c.view.window(), centre(QStringLiteral("catalog-cell-0-0")));
    ASSERT_TRUE(c.view.waitFor(
        [&] { return c.view.text(QStringLiteral("catalog-cell-tip")) == QStringLiteral("100000"); }));
}

TEST(CatalogViewTest, MobileListFromTheSameRows) {
    FakeServer server;
    server.on("GET", "products", catalogue(120));
    // At 400 pixels wide the page shows the mobile list and no columns button.
    CatalogView c(server, {400, 760});
    QSignalSpy opened(c.page, &CatalogPageModel::productDetailRequested);
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("mobile-product-0")));
    EXPECT_EQ(c.view.find(QStringLiteral("catalog-columns"), true), nullptr);
    QTest::qWait(100);
    c.view.screenshot(QStringLiteral("catalog-mobile-400"));

    // Tapping a colour's price in the mobile list opens that colour's variant, the same as the
    // table's price cell.
    c.view.click(QStringLiteral("mobile-price-0-0"));
    ASSERT_TRUE(c.view.waitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.at(0).at(0).toMap().value("id").toString(), QStringLiteral("g0-0"));

    // Switching to the table reuses the loaded rows, so the products request count stays 1.
    c.view.click(QStringLiteral("catalog-view-switch"));  // to the table: nothing loads again
    ASSERT_TRUE(c.view.waitForItem(QStringLiteral("catalog-cell-0-0")));
    EXPECT_NE(c.view.find(QStringLiteral("catalog-columns"), true), nullptr);
    EXPECT_EQ(server.count("GET", "products"), 1u);
}
