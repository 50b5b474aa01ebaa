// Scrolls the catalogue sheet from the first to the last row of a 100,000-product catalogue served by
// the fake server, offscreen, with the pointer resting over the rows as when a user scrolls with the
// wheel, and the same distance in two floors: a bare ListView of as many plain rows and columns, and
// a bare TableView with the sheet's 14 plain-text columns, row height and viewport. The three take
// turns, a hundredth of the way at a time, so a busy machine weighs on all of them alike. Prints
// "name: value" lines.
#include <QtQml/qqmlextensionplugin.h>
#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "core/shell/appsetup.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/inventorypages.h"
#include "sales/salespages.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

#include "../figures.h"

// Q_IMPORT_QML_PLUGIN pulls in the statically linked QML plugins, so the QML modules these pages
// use can be found without a plugin search on disk.
Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;
using namespace pelvoran::bench;

namespace {

// Rows served by the fake server and shown by both bare views; each view's pitch is its
// contentHeight divided by this count.
constexpr int kProducts = 100000;
// Each step moves a view by pitch × 12. For the bare list that is 28 × 12 = 336 px a frame.
constexpr int kRowsPerStep = 12;
// Pitch of the bare list, matching the 28-pixel delegate height in its QML.
constexpr double kRowHeight = 28;
// Round r lets each view scroll only until it has covered r/100 of its way, so the three views
// take turns.
constexpr int kRounds = 100;
constexpr int kColumns = 14;
// Spliced verbatim into both QML floors as a JavaScript array. It has 14 entries, one per column
// of kColumns.
const char* const kWidths = "[112, 110, 300, 46, 160, 100, 130, 62, 60, 118, 126, 126, 126, 140]";

// Product i as one group of four colour variants that share the base fields. For i = 5 the code is
// "100005", and the variant ids are "100005BEYAZ", "100005RENKLİ" and so on, so every id is
// distinct across i and colour.
Json group(int i) {
    const std::string code = std::to_string(100000 + i);
    Json base = {
        {"olimpiaCode", code},
        {"description", "Araç " + std::to_string(i % 400) + " ön cam"},
        {"vehicleNames", Json::array({"Model " + std::to_string(i % 97), "Model " + std::to_string(i % 89)})},
        {"position", "Ön cam"},
        {"model", std::to_string(2010 + i % 14) + "-"},
        {"features", i % 3 ? "Sensörlü" : ""},
        {"variantLabel", ""},
        {"attributes",
         {{"euroCode", std::to_string(8000 + i % 5000) + "AGN"},
          {"uy", "ÜY"},
          {"hole", "2"},
          {"thickness", "4"},
          {"width", "1400"},
          {"height", "820"}}}};
    Json variants = Json::array();
    for (const char* color : {"BEYAZ", "RENKLİ", "ÇİFT RENK", "K.YEŞİL K.GRİ"}) {
        Json v = base;
        v["id"] = code + color;
        v["colorKey"] = color;
        v["listPriceKurus"] = 150000 + i;
        variants.push_back(std::move(v));
    }
    return {{"variants", std::move(variants)}};
}

// The bare table's rows: plain texts, made when read.
class BareTableModel : public QAbstractTableModel {
public:
    // A valid parent gets no rows, which keeps the model a flat table of kProducts rows.
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kProducts;
    }
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        // The text is built on every read, so no storage grows with 100,000 × 14 cells. Row 3,
        // column 7 reads "Satır 3 · 7".
        return QStringLiteral("Satır %1 · %2").arg(index.row()).arg(index.column());
    }
};

struct Stats {
    double median = 0;
    double p95 = 0;
};

// The median and the 95th percentile of one series of frame times, both taken with percentile.
Stats stats(const std::vector<double>& ms) {
    return {percentile(ms, 0.5), percentile(ms, 0.95)};
}

// One frame: move, then polish, synchronise and render what is in view.
double frame(QQuickWindow* window, QQuickItem* flickable, double y) {
    // The timer covers both the position change and the synchronous render that grabWindow forces.
    // Nanoseconds are divided by 1e6 to give milliseconds.
    QElapsedTimer timer;
    timer.start();
    flickable->setProperty("contentY", y);
    (void)window->grabWindow();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The pointer rests over the rows: every frame that moves them is followed by a hover.
void restPointer(QQuickWindow* window, QQuickItem* over) {
    // A point a third of the way across and halfway down the item, mapped to scene coordinates so
    // it falls over the rows.
    const QPointF centre = over->mapToScene(QPointF(over->width() / 3, over->height() / 2));
    QTest::mouseMove(window, centre.toPoint());
    // The move is delivered before any frame is timed, so hover handling is in place from the
    // first step.
    QCoreApplication::processEvents();
}

// A view scrolled from top to bottom in steps, one frame per step, a part of the way at a time.
struct Scroll {
    QQuickWindow* window;
    QQuickItem* flickable;
    // Pixels per row for this view. A step adds pitch × kRowsPerStep to y.
    double pitch;
    double y = 0;
    bool done = false;

    // The largest contentY. It is read again on every call rather than cached.
    [[nodiscard]] double end() const {
        return flickable->property("contentHeight").toDouble() - flickable->height();
    }
    // Steps while the position is within the first share of the way; calls step with each target.
    template <typename Step>
    void until(double share, Step step) {
        // Example: with end() = 2,800,000 and share 0.01, the loop steps while y ≤ 28,000. In the
        // last round share is 2.0, so the loop runs until done.
        while (!done && y <= end() * share) {
            // The clamp makes the final step land exactly on the bottom. That step sets done and
            // stops every later call.
            const double target = std::min(y, end());
            step(target);
            done = target >= end();
            y += pitch * kRowsPerStep;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is chosen before QGuiApplication is built, because the platform
    // plugin is picked at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    setUpApplication(app);
    inventory::registerInventoryPages();
    sales::registerSalesPages();

    // Requests are counted here, per page and round; the server's own log is emptied at every step,
    // so it does not weigh on the memory figures.
    std::mutex countMutex;
    // Keyed by the requested offset. Its size gives the distinct pages asked for, and its largest
    // count shows whether any page was fetched again.
    std::map<int, size_t> requestsPerOffset;
    FakeServer server;
    // The handler counts under countMutex, the same lock taken when the counts are read after the
    // loop.
    server.on("GET", "products", [&](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        {
            const std::lock_guard<std::mutex> lock(countMutex);
            ++requestsPerOffset[offset];
        }
        Json items = Json::array();
        // A page is up to 50 groups, and the clamp shortens the last one. Offset 99,980 yields 20
        // groups.
        for (int i = offset; i < std::min(kProducts, offset + 50); ++i) {
            items.push_back(group(i));
        }
        // total is always kProducts, whatever the offset, so the sheet learns the full size from
        // its first page.
        return FakeResponse::json({{"items", std::move(items)}, {"total", kProducts}});
    });
    SignedInSession signedIn(server, "OWNER", {"catalog.read"});
    MessageHost messages;

    ViewHarness sheetView({1280, 720});
    QObject* root = sheetView.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/CatalogPage.qml")),
                                   {{"session", QVariant::fromValue(signedIn.session.get())},
                                    {"messages", QVariant::fromValue(&messages)},
                                    {"mode", QStringLiteral("catalog")}});
    // root is null when the page failed to load, and then page stays null and the next check
    // exits.
    auto* page = root ? qvariant_cast<CatalogPageModel*>(root->property("pageModel")) : nullptr;
    // The sheet is ready once the reported total reaches kProducts. The wait gives up after 20,000
    // ms.
    if (!page || !sheetView.waitFor([&] { return page->results()->total() == kProducts; }, 20000)) {
        std::fprintf(stderr, "the catalogue did not load\n");
        return 1;
    }
    PagedRowCache* cache = page->results()->cache();
    auto* body = qobject_cast<QQuickItem*>(sheetView.find(QStringLiteral("catalog-sheet-body")));
    if (!body) {
        std::fprintf(stderr, "no sheet\n");
        return 1;
    }
    int arrivals = 0;
    // Every change signal from the cache adds one arrival. The scroll loop compares the count
    // before and after an event-loop turn to tell whether a page came in.
    QObject::connect(cache, &PagedRowCache::changed, [&] { ++arrivals; });
    restPointer(sheetView.window(), body);

    ViewHarness listView({1280, 720});
    // A list with the same 14 columns and row height as the sheet, built from plain Text delegates
    // with no model behind them.
    auto* list = qobject_cast<QQuickItem*>(listView.loadInline(QByteArray(R"(
        import QtQuick
        import QtQuick.Controls
        ListView {
            objectName: "bare"
            anchors.fill: parent
            model: )") + QByteArray::number(kProducts) + R"(
            reuseItems: true
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            readonly property var widths: )" + kWidths + R"(
            delegate: Row {
                required property int index
                height: 28
                Repeater {
                    model: 14
                    Text {
                        required property int index
                        width: ListView.view ? ListView.view.widths[index] : 100
                        height: 28
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: "Satır " + parent.index + " · " + index
                    }
                }
            }
        })"));
    if (!list) {
        return 1;
    }
    restPointer(listView.window(), list);

    // The bare table sits where the sheet's rows are, at the same size.
    BareTableModel bareModel;
    // The sheet body's top-left in scene coordinates. The bare table is placed there, in its own
    // window of the same size, with the body's width and height.
    const QPointF at = body->mapToScene(QPointF(0, 0));
    ViewHarness tableView({1280, 720});
    // The rows alias hands bareModel to the TableView's model through the initial properties.
    QObject* tableRoot =
        tableView.loadInline(QByteArray(R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Item {
            property alias rows: table.model
            TableView {
                id: table
                objectName: "bare-table"
                x: )") + QByteArray::number(at.x()) +
                                 "\n y: " + QByteArray::number(at.y()) +
                                 "\n width: " + QByteArray::number(body->width()) +
                                 "\n height: " + QByteArray::number(body->height()) + R"(
                clip: true
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                rowSpacing: 1
                columnSpacing: 1
                bottomMargin: 14
                readonly property var widths: )" +
                                 kWidths + R"(
                columnWidthProvider: column => widths[column]
                rowHeightProvider: () => 28
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: Text {
                    required property string display
                    leftPadding: 4
                    rightPadding: 5
                    text: display
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pointSize: 8.625
                }
            }
        })",
                             {{"rows", QVariant::fromValue(static_cast<QObject*>(&bareModel))}});
    auto* table =
        tableRoot ? qobject_cast<QQuickItem*>(tableView.find(QStringLiteral("bare-table"))) : nullptr;
    if (!table) {
        return 1;
    }
    restPointer(tableView.window(), table);

    std::vector<double> sheetMs;
    std::vector<double> arrivalMs;
    std::vector<double> bareMs;
    std::vector<double> tableMs;
    double afterEightPages = 0;
    double atEnd = 0;
    size_t maxRequestsPerPage = 0;
    size_t pagesRequested = 0;
    // Mean pixels per row of the sheet. If contentHeight is 2,900,000, the pitch is 29, and a step
    // moves 348 px.
    Scroll sheetScroll{sheetView.window(), body, body->property("contentHeight").toDouble() / kProducts};
    Scroll listScroll{listView.window(), list, kRowHeight};
    Scroll tableScroll{tableView.window(), table, table->property("contentHeight").toDouble() / kProducts};
    // The body's height, used below to find the last row in view at a given target.
    const double viewport = body->height();
    // Both floors drawn once before the sheet's memory is first read.
    (void)frame(listView.window(), list, 0);
    (void)frame(tableView.window(), table, 0);
    for (int round = 1; round <= kRounds; ++round) {
        // The final round uses 2.0 instead of 1.0, so rounding in end() × share cannot leave any
        // view short of the bottom.
        const double share = round == kRounds ? 2.0 : static_cast<double>(round) / kRounds;
        sheetScroll.until(share, [&](double target) {
            sheetMs.push_back(frame(sheetView.window(), body, target));
            // Wait for the pages now in view; the frame right after each arrival is timed with the
            // turn of the event loop that brought it, and nothing is drawn between them.
            const int first = static_cast<int>(target / sheetScroll.pitch);
            const int last =
                std::min(kProducts - 1, static_cast<int>((target + viewport) / sheetScroll.pitch));
            // Only the pages holding the first and last visible rows are waited on. Turns that
            // bring no arrival add no sample.
            while (!(cache->isLoaded(PagedRowCache::pageStart(first)) &&
                     cache->isLoaded(PagedRowCache::pageStart(last)))) {
                const int before = arrivals;
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                if (arrivals != before) {
                    const double turnMs = static_cast<double>(turn.nsecsElapsed()) / 1e6;
                    // The arrival's sample is the turn that handled the response plus a fresh
                    // frame at the same target.
                    const double ms = turnMs + frame(sheetView.window(), body, target);
                    sheetMs.push_back(ms);
                    arrivalMs.push_back(ms);
                }
            }
            // Emptying the server's log each step keeps it from growing with the scroll.
            server.clearRequests();
            // The baseline is taken once, the first time the top row is past eight pages.
            if (afterEightPages == 0 && first >= 8 * PagedRowCache::kPageSize) {
                afterEightPages = residentMb();
            }
        });
        listScroll.until(share,
                         [&](double target) { bareMs.push_back(frame(listView.window(), list, target)); });
        tableScroll.until(
            share, [&](double target) { tableMs.push_back(frame(tableView.window(), table, target)); });
    }
    atEnd = residentMb();
    {
        const std::lock_guard<std::mutex> lock(countMutex);
        // pagesRequested counts distinct offsets. maxRequestsPerPage stays 1 if no page was ever
        // asked for twice.
        pagesRequested = requestsPerOffset.size();
        for (const auto& [offset, n] : requestsPerOffset) {
            maxRequestsPerPage = std::max(maxRequestsPerPage, n);
        }
    }

    const Stats sheet = stats(sheetMs);
    const Stats arrival = stats(arrivalMs);
    const Stats bare = stats(bareMs);
    const Stats bareTable = stats(tableMs);
    print("sheet frame median ms", sheet.median);
    print("sheet frame p95 ms", sheet.p95);
    print("sheet frame after a page median ms", arrival.median);
    print("sheet frame after a page p95 ms", arrival.p95);
    print("bare list frame median ms", bare.median);
    print("bare list frame p95 ms", bare.p95);
    print("bare table frame median ms", bareTable.median);
    print("bare table frame p95 ms", bareTable.p95);
    // A zero p95 for the bare list prints 0 here instead of dividing by zero.
    print("p95 ratio", bare.p95 > 0 ? sheet.p95 / bare.p95 : 0);
    print("p95 vs bare table ratio", bareTable.p95 > 0 ? sheet.p95 / bareTable.p95 : 0);
    print("resident memory after 8 pages MB", afterEightPages);
    print("resident memory at end MB", atEnd);
    // Memory held at the bottom beyond what the first eight pages had needed.
    print("memory growth MB", atEnd - afterEightPages);
    print("pages requested", static_cast<double>(pagesRequested));
    print("requests per page", static_cast<double>(maxRequestsPerPage));
    print("sheet frames", static_cast<double>(sheetMs.size()));
    return 0;
}
