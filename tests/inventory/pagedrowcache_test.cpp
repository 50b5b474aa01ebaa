// The row cache: page answers checked, at most three loads at once, least recently read pages evicted,
// answers of an older search dropped, dropped requests asked again by their rows.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <coroutine>

#include <map>

#include "core/net/errors.h"
#include "inventory/catalogrowmodels.h"
#include "inventory/columnlayoutmodel.h"
#include "inventory/pagedrowcache.h"
#include "support/awaittask.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Builds a page answer of count groups, each with one variant numbered from start: p<n> and OL<n>.
// total is passed separately, so item counts and totals can be made to disagree.
Json page(int total, int start, int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        items.push_back({{"variants", Json::array({{{"id", "p" + std::to_string(start + i)},
                                                    {"olimpiaCode", "OL" + std::to_string(start + i)}}})}});
    }
    return {{"items", items}, {"total", total}};
}

// A loader whose answers the test releases one by one.
class HeldLoader {
public:
    explicit HeldLoader(int total) : m_total(total) {}
    // The loader captures this, so the HeldLoader must outlive the cache using it.
    PagedRowCache::Loader loader() {
        return [this](int start) {
            return load(start);
        };
    }
    // Opens the gate for start, so later loads of that page pass through at once. Parked loads are
    // resumed through queued calls, so they finish on a later event-loop turn and not inside
    // release; the tests therefore wait with turn or qWaitFor.
    void release(int start) {
        Gate& gate = m_gates[start];
        gate.open = true;
        auto waiters = std::move(gate.waiters);
        for (auto h : waiters) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }
    // The stored answer replaces the generated page for start, which lets a test send a total or
    // count that the loader would not produce.
    void releaseWith(int start, Json answer) {
        m_custom[start] = std::move(answer);
        release(start);
    }
    // Every start the cache asked for, in call order and with repeats, so a test can check that a
    // page is asked for only once.
    std::vector<int> asked;
    int inFlight = 0;
    int maxInFlight = 0;

private:
    struct Gate {
        bool open = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Wait {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> h) { gate->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    // A load counts as in flight from its call until its gate opens. The generated page holds
    // clamp(total-start, 0, 50) items: with total 70, start 50 gets 20 items and start 100 gets
    // none.
    QCoro::Task<Json> load(int start) {
        asked.push_back(start);
        maxInFlight = std::max(maxInFlight, ++inFlight);
        co_await Wait{&m_gates[start]};
        --inFlight;
        auto it = m_custom.find(start);
        if (it != m_custom.end()) {
            co_return it->second;
        }
        co_return page(m_total, start, std::clamp(m_total - start, 0, 50));
    }
    int m_total;
    // std::map keeps each Gate at a fixed address, so the Gate pointer held by a parked Wait stays
    // valid when gates for other starts are added.
    std::map<int, Gate> m_gates;
    std::map<int, Json> m_custom;
};

// Lets the cache's next-turn steps run.
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Has no suspension point, so the returned task already holds the answer.
QCoro::Task<Json> immediate(Json answer) {
    co_return answer;
}

using Ranges = std::vector<std::pair<int, int>>;

// The row ranges a model announced since the last call; a table model's always span every column.
Ranges announced(QSignalSpy& spy, const QAbstractItemModel& model) {
    // Each dataChanged call contributes its first and last row. The spy is cleared afterwards, so
    // the next call sees only newer signals.
    Ranges out;
    for (const QList<QVariant>& args : spy) {
        const auto first = args.at(0).toModelIndex();
        const auto last = args.at(1).toModelIndex();
        EXPECT_EQ(first.column(), 0);
        EXPECT_EQ(last.column(), model.columnCount() - 1);
        out.emplace_back(first.row(), last.row());
    }
    spy.clear();
    return out;
}

}  // namespace

// total of -1 gives the checked page a negative total. omitTotal removes the total key from the
// checked page only, never from the first page.
struct CountCase {
    int total;
    int start;
    int items;
    bool accepted;
    bool omitTotal = false;
};

class CountCheckTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountCheckTest, ItemsMustMatchTheTotal) {
    const CountCase c = GetParam();
    PagedRowCache cache;
    awaitTask(cache.resetRowCache([c](int start) {
        if (start == 0) {
            // The first page reports at least 200 rows (500 when total is negative), so row 100
            // lies inside the list and only the later page's answer is judged.
            return immediate(page(c.total < 0 ? 500 : std::max(c.total, 200), 0, 50));
        }
        Json answer = page(c.total, start, c.items);
        if (c.omitTotal) {
            answer.erase("total");
        }
        return immediate(answer);
    }));
    ASSERT_TRUE(cache.isLoaded(0));
    cache.requestPage(c.start);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !cache.isLoading(c.start) && cache.loadingCount() == 0 &&
               (cache.isLoaded(c.start) || cache.pageErrorAt(c.start));
    }));
    if (c.accepted) {
        EXPECT_TRUE(cache.isLoaded(c.start));
        // An accepted later page replaces the count: the first page said 200, and after page 100
        // arrives with 120, total() is 120.
        EXPECT_EQ(cache.total(), c.total);
        EXPECT_FALSE(cache.pageErrorAt(c.start).has_value());
    } else {
        EXPECT_FALSE(cache.isLoaded(c.start));
        EXPECT_EQ(cache.pageErrorAt(c.start), QStringLiteral("Katalog yanıtı tutarsız; listeyi yenileyin."));
        EXPECT_FALSE(cache.hasFirstPageError());  // only the first page replaces the list
    }
}

// A page at start must hold exactly min(50, total-start) items. With 120 rows, page 100 needs 20,
// so 19 and 21 fail; with 400 rows it needs 50, so 51 fails. A negative total fails. A missing
// total counts as 0, so only an empty page passes.
INSTANTIATE_TEST_SUITE_P(Answers, CountCheckTest,
                         ::testing::Values(CountCase{120, 100, 20, true}, CountCase{120, 100, 19, false},
                                           CountCase{120, 100, 21, false}, CountCase{-1, 100, 0, false},
                                           CountCase{400, 100, 51, false}, CountCase{400, 100, 50, true},
                                           CountCase{0, 100, 0, true, true},
                                           CountCase{0, 100, 3, false, true}));

TEST(PagedRowCacheTest, AFirstPageWithoutTotalIsConsistentOnlyWhenEmpty) {
    PagedRowCache cache;
    // No total and no items give no error, a count of 0 and no loading left.
    awaitTask(cache.resetRowCache([](int) { return immediate(Json{{"items", Json::array()}}); }));
    EXPECT_FALSE(cache.hasFirstPageError());
    EXPECT_EQ(cache.total(), 0);
    EXPECT_FALSE(cache.initialLoading());

    // A total of 0 with one item is inconsistent, and on the first page this becomes the list's
    // error.
    awaitTask(cache.resetRowCache([](int) { return immediate(page(0, 0, 1)); }));
    EXPECT_EQ(cache.firstPageErrorText(), QStringLiteral("Katalog yanıtı tutarsız; listeyi yenileyin."));
}

TEST(PagedRowCacheTest, NeverMoreThanThreeLoadsAndADroppedPageAsksAgain) {
    PagedRowCache cache;
    HeldLoader held(1000);
    // The reset already asks for page 0, which the loader holds until release.
    auto reset = cache.resetRowCache(held.loader());
    held.release(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(0); }));

    // Many rows of four pages asked in one build: one load per page, the fourth dropped.
    for (int row : {50, 60, 99, 100, 149, 150, 151, 200, 201}) {
        cache.requestPage(row);
    }
    turn();
    EXPECT_EQ(held.asked, (std::vector<int>{0, 50, 100, 150}));
    EXPECT_EQ(cache.loadingCount(), 3);
    EXPECT_FALSE(cache.isLoading(200));

    cache.requestPage(50);  // loading: nothing new
    cache.requestPage(0);   // loaded: nothing new
    turn();
    EXPECT_EQ(held.asked.size(), 4u);

    held.release(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(100); }));
    // Row 230 is in page 200. Once page 100 has freed a slot, the row starts that page.
    cache.requestPage(230);  // the dropped page's row, drawn again after the change
    turn();
    EXPECT_TRUE(cache.isLoading(200));
    EXPECT_EQ(cache.loadingCount(), 3);
    held.release(50);
    held.release(150);
    held.release(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.loadingCount() == 0; }));
    EXPECT_LE(held.maxInFlight, 3);
    // The pages are listed in the order they arrived, with page 0 first and then page 100, which
    // was released before the others.
    EXPECT_EQ(cache.loadedPages(), (QList<int>{0, 100, 50, 150, 200}));
}

TEST(PagedRowCacheTest, EvictsTheLeastRecentlyReadPage) {
    PagedRowCache cache;
    // The loader answers at once with 1000 rows, so each requested page loads on the next turns.
    awaitTask(cache.resetRowCache([](int start) { return immediate(page(1000, start, 50)); }));
    for (int start = 50; start <= 350; start += 50) {
        cache.requestPage(start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(start); }));
    }
    // Page 0 and the seven pages from 50 to 350 make eight pages, which is the most the cache
    // holds here: the ninth load below keeps the count at eight.
    ASSERT_EQ(cache.loadedPages().size(), 8);
    // Reading page 0 keeps it; page 50 is now the least recently read.
    ASSERT_NE(cache.rowAt(10), nullptr);
    EXPECT_EQ((*cache.rowAt(10))["variants"][0]["id"], "p10");
    cache.requestPage(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(400); }));
    EXPECT_TRUE(cache.isLoaded(0));
    // Page 50 was loaded earliest of the pages not read since, so it is the one evicted.
    EXPECT_FALSE(cache.isLoaded(50));
    EXPECT_EQ(cache.loadedPages().size(), 8);
    // Row 60 lay in the evicted page, so it has no data any more.
    EXPECT_EQ(cache.rowAt(60), nullptr);
}

TEST(PagedRowCacheTest, AnAnswerOfAnOlderSearchChangesNothing) {
    PagedRowCache cache;
    HeldLoader older(1000);
    auto first = cache.resetRowCache(older.loader());
    older.release(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(0); }));
    cache.requestPage(120);
    turn();
    ASSERT_TRUE(cache.isLoading(100));

    HeldLoader newer(70);
    // The reset clears the count and starts the initial load again, as the checks below show.
    auto second = cache.resetRowCache(newer.loader());
    int changes = 0;
    QObject::connect(&cache, &PagedRowCache::changed, [&] { ++changes; });
    // Page 100 of the older search arrives with a total of 5000. It must not change the count,
    // mark the page loaded or emit changed.
    older.releaseWith(100, page(5000, 100, 50));
    turn();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(cache.initialLoading());
    EXPECT_EQ(cache.total(), 0);
    EXPECT_FALSE(cache.isLoaded(100));

    newer.release(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(0); }));
    // Only the new search's first page emits changed, and its total of 70 becomes the count.
    EXPECT_EQ(cache.total(), 70);  // the new first page decides the count
    EXPECT_EQ(changes, 1);
}

TEST(PagedRowCacheTest, AFailedPageWaitsForItsRetry) {
    PagedRowCache cache;
    int calls = 0;
    // The lambda has no co_await or co_return, so it is a plain function. The throw leaves the
    // loader call itself, and the cache still records its message for the page.
    awaitTask(cache.resetRowCache([&calls](int start) -> QCoro::Task<Json> {
        if (start == 50 && ++calls == 1) {
            throw ApiError(QStringLiteral("Sunucu hatası"), 500);
        }
        return immediate(page(200, start, 50));
    }));
    cache.requestPage(70);
    // pageErrorAt takes a row, and row 70 maps to the failed page 50.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pageErrorAt(70).has_value(); }));
    EXPECT_EQ(*cache.pageErrorAt(70), QStringLiteral("Sunucu hatası"));
    // Requesting a failed page again does not reload it. The loader count stays 1 until retryPage.
    cache.requestPage(70);
    turn();
    EXPECT_EQ(calls, 1);
    cache.retryPage(70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(50); }));
    EXPECT_FALSE(cache.pageErrorAt(70).has_value());
}

TEST(PagedRowCacheTest, DisposalDropsLoadsInFlight) {
    auto cache = std::make_unique<PagedRowCache>();
    HeldLoader held(100);
    auto reset = cache->resetRowCache(held.loader());
    // dispose comes before the first page is released. Its later answer neither loads the page nor
    // emits changed.
    cache->dispose();
    int changes = 0;
    QObject::connect(cache.get(), &PagedRowCache::changed, [&] { ++changes; });
    held.release(0);
    turn();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(cache->isLoaded(0));
}

// A sheet over 1,000 rows from a held loader, its first page released.
struct HeldSheet {
    // Members are built in declaration order. model needs cache and layout, and reset calls
    // held.loader(), so held must stay above reset.
    PagedRowCache cache;
    ColumnLayoutModel layout;
    CatalogSheetModel model{&cache, &layout};
    HeldLoader held{1000};
    QCoro::Task<void> reset = cache.resetRowCache(held.loader());

    bool firstPageLoaded() {
        held.release(0);
        return QTest::qWaitFor([&] { return cache.isLoaded(0); });
    }
};

// The sheet model re-announces the rows of a page dropped at the limit when a load ends, so a view
// re-reads the rows it shows and the request is asked again.
TEST(CatalogSheetModelTest, ADroppedPageLoadsOnceItsRowsAreReadAgain) {
    HeldSheet sheet;
    ASSERT_TRUE(sheet.firstPageLoaded());
    PagedRowCache& cache = sheet.cache;
    CatalogSheetModel& model = sheet.model;
    HeldLoader& held = sheet.held;
    // The first page's total of 1000 sets the row count, even though only 50 rows are loaded.
    EXPECT_EQ(model.rowCount(), 1000);

    // Rows shown: a few of each of four pages, as a tall view would draw them.
    const std::vector<int> shown = {55, 105, 155, 205};
    auto readShown = [&] {
        for (int row : shown) {
            (void)model.data(model.index(row, 0), CatalogSheetModel::TextRole);
        }
    };
    // Re-reading the shown rows on every dataChanged copies a view that redraws what it was told
    // changed.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, readShown);
    readShown();
    turn();
    // The four shown rows ask for four pages. With page 0 and three loads already started, page
    // 200 is dropped.
    EXPECT_EQ(held.asked, (std::vector<int>{0, 50, 100, 150}));
    // Row 205 without data shows its one-based number, 206, and the loading text.
    EXPECT_EQ(model.data(model.index(205, 0), CatalogSheetModel::TextRole).toString(),
              QStringLiteral("206 · Yükleniyor…"));

    held.release(50);
    // Page 50's arrival re-announces the rows of the dropped page 200. Re-reading row 205 then
    // asks for page 200 exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoading(200); }));
    EXPECT_EQ(std::count(held.asked.begin(), held.asked.end(), 200), 1);
    held.release(100);
    held.release(150);
    held.release(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.loadingCount() == 0; }));
    EXPECT_EQ(model.data(model.index(205, 0), CatalogSheetModel::TextRole).toString(),
              QStringLiteral("OL205"));
    // Page 0 and the four pages of the shown rows were each asked for once, which makes five
    // loads.
    EXPECT_EQ(held.asked.size(), 5u);  // each page once
}

// A page's arrival announces that page's rows and nothing else, with the roles a cell reads; a page
// dropped at the limit is announced with the next arrival, so its rows are read and ask again.
TEST(CatalogSheetModelTest, OnlyTheRowsOfAnArrivedPageAreSignalled) {
    HeldSheet sheet;
    ASSERT_TRUE(sheet.firstPageLoaded());
    PagedRowCache& cache = sheet.cache;
    CatalogSheetModel& model = sheet.model;
    HeldLoader& held = sheet.held;
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);

    for (int row : {50, 100, 150, 200}) {
        cache.requestPage(row);
    }
    turn();
    ASSERT_EQ(cache.loadingCount(), 3);
    // Starting loads announces nothing; only arrivals do.
    EXPECT_TRUE(announced(spy, model).empty());

    held.release(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(100); }));
    // Page 100's arrival sends two signals: one for its own rows and one for the rows of page 200,
    // which was dropped at the limit. Both carry the text and look roles.
    ASSERT_EQ(spy.size(), 2);
    const auto roles = spy.at(0).at(2).value<QList<int>>();
    EXPECT_EQ(roles, (QList<int>{CatalogSheetModel::TextRole, CatalogSheetModel::LookRole}));
    EXPECT_EQ(announced(spy, model), (Ranges{{100, 149}, {200, 249}}));

    // A slot is now free, so page 200 loads, and it is no longer announced with page 150's
    // arrival.
    cache.requestPage(200);
    turn();
    held.release(150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(150); }));
    EXPECT_EQ(announced(spy, model), (Ranges{{150, 199}}));
}

// The last page is announced up to the last row; an evicted page is announced with the one that took
// its place, in both the sheet and the mobile list.
TEST(CatalogSheetModelTest, AnEvictedPageIsSignalledWithItsSuccessor) {
    PagedRowCache cache;
    ColumnLayoutModel layout;
    CatalogSheetModel sheet(&cache, &layout);
    CatalogCardModel cards(&cache);
    // 420 rows, so the last page, 400, holds 20 rows, up to row 419.
    awaitTask(cache.resetRowCache(
        [](int start) { return immediate(page(420, start, std::min(50, 420 - start))); }));
    for (int start = 50; start <= 350; start += 50) {
        cache.requestPage(start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(start); }));
    }
    QSignalSpy sheetSpy(&sheet, &QAbstractItemModel::dataChanged);
    QSignalSpy cardSpy(&cards, &QAbstractItemModel::dataChanged);
    // Eight pages are held and none has been read since it loaded, so the ninth load evicts page
    // 0. Both models announce rows 0 to 49 along with rows 400 to 419.
    cache.requestPage(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(400); }));
    EXPECT_EQ(announced(sheetSpy, sheet), (Ranges{{0, 49}, {400, 419}}));
    EXPECT_EQ(announced(cardSpy, cards), (Ranges{{0, 49}, {400, 419}}));
    // Row 10 lost its data with page 0, so it shows the loading text again.
    EXPECT_EQ(sheet.data(sheet.index(10, 0), CatalogSheetModel::TextRole).toString(),
              QStringLiteral("11 · Yükleniyor…"));
}

// A failed page is announced when it fails and again when its retry starts, so its rows show the
// retry, then the wait, then the rows.
TEST(CatalogSheetModelTest, AFailedPageIsSignalledWhenItFailsAndWhenItsRetryStarts) {
    PagedRowCache cache;
    ColumnLayoutModel layout;
    CatalogSheetModel model(&cache, &layout);
    int calls = 0;
    awaitTask(cache.resetRowCache([&calls](int start) -> QCoro::Task<Json> {
        if (start == 50 && ++calls == 1) {
            throw ApiError(QStringLiteral("Sunucu hatası"), 500);
        }
        return immediate(page(200, start, 50));
    }));
    QStringList seen;
    // Each signal starts at row 50, the failed page's first row. Row 70's first two cells are
    // recorded on each signal.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& first) {
        EXPECT_EQ(first.row(), 50);
        seen << model.data(model.index(70, 0), CatalogSheetModel::TextRole).toString() + QLatin1Char('|') +
                    model.data(model.index(70, 1), CatalogSheetModel::TextRole).toString();
    });
    cache.requestPage(70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pageErrorAt(70).has_value(); }));
    // The model passes the retry of row 70 on to the cache, which reloads page 50.
    model.retry(70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.isLoaded(50); }));
    EXPECT_EQ(seen.size(), 3);
    // The signals come three times: first on failure with the retry text, then when the retry
    // starts with the loading text, and last on arrival with OL70. The second cell is empty in the
    // first two.
    EXPECT_EQ(seen.value(0), QStringLiteral("Yüklenemedi · Yeniden dene|"));
    EXPECT_EQ(seen.value(1), QStringLiteral("71 · Yükleniyor…|"));
    EXPECT_TRUE(seen.value(2).startsWith(QStringLiteral("OL70|"))) << seen.value(2).toStdString();
}

// The grid's column lines: after each shown column, one pixel between columns, moved by a resize.
TEST(CatalogSheetModelTest, ColumnEdgesFollowTheWidths) {
    PagedRowCache cache;
    ColumnLayoutModel layout;
    CatalogSheetModel model(&cache, &layout);
    ASSERT_GT(model.columnCount(), 1);
    // The edge after each column is the sum of the widths so far plus 1 pixel for every earlier
    // gap: with widths 112 and 90, the edges are 112 and 203.
    const auto expected = [&] {
        QVariantList edges;
        double x = 0;
        for (int column = 0; column < model.columnCount(); ++column) {
            x += model.columnWidth(column);
            edges.append(x);
            x += 1;
        }
        return edges;
    };
    EXPECT_EQ(model.columnEdges(), expected());
    QSignalSpy spy(&model, &CatalogSheetModel::columnsChanged);
    // Widening column 0 by 40 emits columnsChanged and moves its own edge and the edge after it.
    layout.setColumnWidth(model.columnKey(0), model.columnWidth(0) + 40);
    EXPECT_GE(spy.count(), 1);
    EXPECT_EQ(model.columnEdges().at(1).toDouble(), expected().at(1).toDouble());
    EXPECT_EQ(model.columnEdges().at(0).toDouble(), model.columnWidth(0));
}

// How each cell is drawn, by the names the view reads them by.
TEST(CatalogSheetModelTest, CellLooks) {
    PagedRowCache cache;
    ColumnLayoutModel layout;
    CatalogSheetModel model(&cache, &layout);
    int calls = 0;
    awaitTask(cache.resetRowCache([&calls](int start) -> QCoro::Task<Json> {
        if (start == 50 && ++calls == 1) {
            throw ApiError(QStringLiteral("Sunucu hatası"), 500);
        }
        Json answer = page(300, start, 50);
        // Row 1 of every page gets a single white variant with its own id. The white column then
        // shows a link, while the tinted column, which has no variant, shows a plain price.
        answer["items"][1]["variants"] = Json::array(
            {{{"id", "w"}, {"olimpiaCode", "OL1"}, {"colorKey", "BEYAZ"}, {"listPriceKurus", 100}}});
        return immediate(answer);
    }));
    cache.requestPage(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pageErrorAt(50).has_value(); }));
    const auto keys = layout.layout().visibleKeys();
    auto read = [&](int row, const char* key, int role) {
        // The key's position among the visible keys gives the column. Looks are compared as ints.
        return model.data(model.index(row, static_cast<int>(keys.indexOf(QLatin1String(key)))), role).toInt();
    };
    using F = CatalogSheetModel;
    struct Case {
        int row;
        const char* column;
        CatalogSheetModel::CellLook look;
        CatalogSheetModel::CellLook kind;  // the column's, whatever the row's state
    };
    // Row 60 lies in the failed page 50, and row 101 lies in page 100, which was never loaded.
    // Their look follows the row's state, while the kind always stays the column's.
    const Case cases[] = {
        {0, "olimpiaCode", F::Code, F::Code},    {1, "olimpiaCode", F::Code, F::Code},
        {1, "white", F::Link, F::Price},    // its own variant
        {1, "tinted", F::Price, F::Price},  // none of that colour
        {0, "description", F::Plain, F::Plain},  {60, "description", F::Failed, F::Plain},
        {60, "olimpiaCode", F::Failed, F::Code}, {101, "white", F::Loading, F::Price},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.row, c.column, CatalogSheetModel::LookRole), c.look) << c.row << " " << c.column;
        EXPECT_EQ(read(c.row, c.column, CatalogSheetModel::KindRole), c.kind) << c.row << " " << c.column;
    }
}
