// Scrolls the catalogue sheet from the first to the last row of a 100,000-product catalogue served by
// the fake server, offscreen, and the same distance in a bare ListView of as many plain rows and
// columns. Prints "name: value" lines.
#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "core/shell/appsetup.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/inventorypages.h"
#include "sales/salespages.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

constexpr int kProducts = 100000;
constexpr int kRowsPerStep = 12;
constexpr double kRowHeight = 28;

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

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

struct Stats {
    double median = 0;
    double p95 = 0;
};

Stats stats(std::vector<double> ms) {
    if (ms.empty()) {
        return {};
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.95)};
}

// One frame: move, then polish, synchronise and render what is in view.
double frame(QQuickWindow* window, QQuickItem* flickable, double y) {
    QElapsedTimer timer;
    timer.start();
    flickable->setProperty("contentY", y);
    (void)window->grabWindow();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void print(const char* name, double value) {
    std::printf("%s: %.2f\n", name, value);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    setUpApplication(app);
    inventory::registerInventoryPages();
    sales::registerSalesPages();

    FakeServer server;
    server.on("GET", "products", [](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        Json items = Json::array();
        for (int i = offset; i < std::min(kProducts, offset + 50); ++i) {
            items.push_back(group(i));
        }
        return FakeResponse::json({{"items", std::move(items)}, {"total", kProducts}});
    });
    SignedInSession signedIn(server, "OWNER", {"catalog.read"});
    MessageHost messages;

    std::vector<double> sheetMs;
    double afterEightPages = 0;
    double atEnd = 0;
    size_t maxRequestsPerPage = 0;
    size_t pagesRequested = 0;
    {
        ViewHarness view({1280, 720});
        QObject* root = view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/CatalogPage.qml")),
                                  {{"session", QVariant::fromValue(signedIn.session.get())},
                                   {"messages", QVariant::fromValue(&messages)},
                                   {"mode", QStringLiteral("catalog")}});
        auto* page = root ? qvariant_cast<CatalogPageModel*>(root->property("pageModel")) : nullptr;
        if (!page || !view.waitFor([&] { return page->results()->total() == kProducts; }, 20000)) {
            std::fprintf(stderr, "the catalogue did not load\n");
            return 1;
        }
        PagedRowCache* cache = page->results()->cache();
        auto* body = qobject_cast<QQuickItem*>(view.find(QStringLiteral("catalog-sheet-body")));
        if (!body) {
            std::fprintf(stderr, "no sheet\n");
            return 1;
        }
        const double viewport = body->height();
        const double pitch = body->property("contentHeight").toDouble() / kProducts;
        const double end = body->property("contentHeight").toDouble() - viewport;
        for (double y = 0; y <= end + pitch * kRowsPerStep; y += pitch * kRowsPerStep) {
            const double target = std::min(y, end);
            sheetMs.push_back(frame(view.window(), body, target));
            // Wait for the pages now in view, then draw them.
            const int first = static_cast<int>(target / pitch);
            const int last = std::min(kProducts - 1, static_cast<int>((target + viewport) / pitch));
            bool waited = false;
            while (!(cache->isLoaded(PagedRowCache::pageStart(first)) &&
                     cache->isLoaded(PagedRowCache::pageStart(last)))) {
                waited = true;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            if (waited) {
                sheetMs.push_back(frame(view.window(), body, target));
            }
            if (afterEightPages == 0 && first >= 8 * PagedRowCache::kPageSize) {
                afterEightPages = residentMb();
            }
            if (target >= end) {
                break;
            }
        }
        atEnd = residentMb();
        std::map<std::string, size_t> perOffset;
        for (const auto& r : server.requestsTo("GET", "products")) {
            ++perOffset[r.param("offset")];
        }
        pagesRequested = perOffset.size();
        for (const auto& [offset, n] : perOffset) {
            maxRequestsPerPage = std::max(maxRequestsPerPage, n);
        }
    }

    std::vector<double> bareMs;
    {
        ViewHarness view({1280, 720});
        QObject* root = view.loadInline(QByteArray(R"(
            import QtQuick
            import QtQuick.Controls
            ListView {
                objectName: "bare"
                anchors.fill: parent
                model: )") + QByteArray::number(kProducts) +
                                        R"(
                reuseItems: true
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                readonly property var widths: [112, 110, 300, 46, 160, 100, 130, 62, 60, 118, 126, 126, 126, 140]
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
            })");
        auto* list = qobject_cast<QQuickItem*>(root);
        if (!list) {
            return 1;
        }
        const double end = kProducts * kRowHeight - list->height();
        for (double y = 0; y <= end + kRowHeight * kRowsPerStep; y += kRowHeight * kRowsPerStep) {
            bareMs.push_back(frame(view.window(), list, std::min(y, end)));
            if (y >= end) {
                break;
            }
        }
    }

    const Stats sheet = stats(sheetMs);
    const Stats bare = stats(bareMs);
    print("sheet frame median ms", sheet.median);
    print("sheet frame p95 ms", sheet.p95);
    print("bare list frame median ms", bare.median);
    print("bare list frame p95 ms", bare.p95);
    print("p95 ratio", bare.p95 > 0 ? sheet.p95 / bare.p95 : 0);
    print("resident memory after 8 pages MB", afterEightPages);
    print("resident memory at end MB", atEnd);
    print("memory growth MB", atEnd - afterEightPages);
    print("pages requested", static_cast<double>(pagesRequested));
    print("requests per page", static_cast<double>(maxRequestsPerPage));
    print("sheet frames", static_cast<double>(sheetMs.size()));
    return 0;
}
