// A shop day on the daily list: the whole frame as the app shows it (release checks, session gate,
// workspace) signed in against the fake server, the daily list opened with 50 files of today, each
// with a photo, and the injected clock moved through ten hours, so the list's 30-second refresh, the
// workspace's minute refresh and the release checks all run as they would. Every frame is one turn of
// the event loop followed by a render, paced as a display would pace them; frames while a list refresh
// is under way are set against frames while nothing happens. Then the product picker, opened from the
// list: bursts of five keystrokes, each a new search typed over the last, against a server that answers at
// once. Prints "name: value" lines.
#include <QtQml/qqmlextensionplugin.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "core/forms/asyncloader.h"
#include "core/forms/messagehost.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/appsetup.h"
#include "inventory/inventorypages.h"
#include "sales/customerphoto.h"
#include "sales/dailyfilespagestate.h"
#include "sales/salespages.h"
#include "support/awaittask.h"
#include "support/releasesigner.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

#include "../figures.h"

Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;
using namespace pelvoran::bench;

namespace {

constexpr int kFiles = 50;
constexpr int kDayRefreshes = 1200;  // ten hours at 30 s
constexpr int kIdleFramesPerRefresh = 4;
// A frame every 8 ms at most: what the server answers meanwhile is handled in the next frame.
constexpr int kPaceMs = 8;
constexpr int kQuietFrames = 3;
constexpr int kBursts = 20;
constexpr double kFrameMs = 1000.0 / 60;
const std::string kFeedPath = "/releases/latest.json";

Json saleLine(int i) {
    return {{"productVariant",
             {{"olimpiaCode", std::to_string(100568 + i)}, {"description", "ÖN CAM"}, {"colorKey", "BEYAZ"}}},
            {"sourceStock",
             {{"warehouseName", "Merkez"}, {"rackCode", "A-" + std::to_string(i % 12)}, {"quantity", 4}}},
            {"quantity", 1},
            {"listPriceKurus", 260000},
            {"unitPriceKurus", 250000},
            {"discountBasisPoints", 385}};
}

// File i of today: a vehicle, a sale of one glass, some paid in full, some owing, one photo.
Json dayFile(int i) {
    char createdAt[32];
    std::snprintf(createdAt, sizeof createdAt, "2026-12-16T%02d:%02d:00Z", 5 + i / 15, (i * 4) % 60);
    const bool paid = i % 3 != 0;
    return {{"id", "f-" + std::to_string(i)},
            {"kind", "VEHICLE"},
            {"customerName", "Müşteri " + std::to_string(i)},
            {"vehicleName", "Fiat Egea"},
            {"vehiclePlate", "34 ABC " + std::to_string(100 + i)},
            {"createdAt", createdAt},
            {"saleId", "s-" + std::to_string(i)},
            {"assets",
             Json::array({{{"id", "a-" + std::to_string(i)}, {"kind", "PHOTO"}, {"mime", "image/jpeg"}}})},
            {"sale",
             {{"totalKurus", 250000},
              {"paidKurus", paid ? 250000 : 100000},
              {"paymentMethod", "CASH"},
              {"lines", Json::array({saleLine(i)})}}}};
}

// A photo as a phone takes it, scaled down: a 640 × 480 JPEG, a different one per file.
std::string photoBytes(int i) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("34 ABC %1").arg(100 + i));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes.toStdString();
}

Json pickerItems(const std::string& q) {
    Json items = Json::array();
    for (int i = 0; i < 50; ++i) {
        items.push_back({{"id", "v-" + std::to_string(i)},
                         {"olimpiaCode", std::to_string(200100 + i)},
                         {"description", q + " ön cam " + std::to_string(i)},
                         {"colorKey", "BEYAZ"},
                         {"position", "Ön"},
                         {"features", "Sensör"},
                         {"listPriceKurus", 250000 + i},
                         {"priceConflict", false}});
    }
    return {{"items", std::move(items)}, {"total", 50}};
}

// One turn of the event loop as exec() makes it: what was posted, then the objects deleted later, which
// processEvents alone leaves to a loop that never runs here (a day of them would pile up).
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void fail(const char* what) {
    std::fprintf(stderr, "bench_day: %s\n", what);
    std::exit(1);
}

// The requests the server saw since the last look, by kind.
struct Seen {
    size_t list = 0;
    size_t summary = 0;
    size_t photos = 0;
    size_t identity = 0;
    size_t feed = 0;
    size_t products = 0;
    size_t other = 0;
};

Seen take(FakeServer& server) {
    Seen seen;
    for (const RecordedRequest& r : server.requests()) {
        if (r.path == "/api/customer-files") {
            ++seen.list;
        } else if (r.path == "/api/customer-files/summary") {
            ++seen.summary;
        } else if (r.path.find("/assets/") != std::string::npos) {
            ++seen.photos;
        } else if (r.path == "/api/auth/me" || r.path == "/api/access") {
            ++seen.identity;
        } else if (r.path == kFeedPath) {
            ++seen.feed;
        } else if (r.path == "/api/products") {
            ++seen.products;
        } else {
            ++seen.other;
        }
    }
    server.clearRequests();
    return seen;
}

// Frames of one window, each a turn of work and a render, timed together; the last frame's two parts
// are kept apart too, for the breakdown.
struct Frames {
    QQuickWindow* window;
    mutable double workMs = 0;
    mutable double drawMs = 0;
    double operator()(const std::function<void()>& work) const {
        QThread::msleep(kPaceMs);
        QElapsedTimer timer;
        timer.start();
        work();
        workMs = elapsedMs(timer);
        (void)window->grabWindow();
        const double all = elapsedMs(timer);
        drawMs = all - workMs;
        return all;
    }
    double operator()() const {
        return (*this)([] { turn(); });
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setUpApplication(app);
    // "--refreshes N" runs a shorter day, for a quick look.
    int refreshes = kDayRefreshes;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--refreshes") == 0) {
            refreshes = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    inventory::registerInventoryPages();
    sales::registerSalesPages();

    FakeServer server;
    ReleaseSigner signer;
    routeSignIn(server, "OWNER",
                {"sale.read", "sale.create", "sale.cancel", "currentAccount.mutate", "catalog.read"});
    server.on("GET", "context", FakeResponse::json({{"company", {{"name", "Merkez Oto Cam"}}}}));
    server.on("GET", "dashboard",
              FakeResponse::json({{"catalogCount", 1520},
                                  {"stockQuantity", 311},
                                  {"todaySales", kFiles},
                                  {"todayRevenueKurus", 12500000},
                                  {"pendingEvents", 0}}));
    Json files = Json::array();
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(dayFile(i));
        server.on("GET", "customer-files/f-" + std::to_string(i) + "/assets/a-" + std::to_string(i),
                  FakeResponse::text(photoBytes(i), 200, "image/jpeg"));
    }
    server.on("GET", "customer-files",
              FakeResponse::json({{"items", files}, {"total", kFiles}, {"totals", nullptr}}));
    server.on("GET", "customer-files/summary",
              FakeResponse::json({{"open", 17}, {"unpaid", 17}, {"documents", 0}}));
    // The installed build (57) is the newest, so no check finds an update.
    server.on("GET", kFeedPath,
              FakeResponse::text(signer
                                     .envelope(releasePayload(57, "1.4.0", server.origin().toStdString(),
                                                              std::string(64, 'a'), 1000))
                                     .dump(),
                                 200, "application/json"));
    server.on("GET", "products",
              [](const RecordedRequest& r) { return FakeResponse::json(pickerItems(r.param("q"))); });

    QTemporaryDir dir;
    TestServices test(server);
    AppServices& services = test.services;
    services.setAppSupportDir(dir.path());
    services.setTempDir(dir.path());
    services.setDeviceFacts(std::make_shared<FakeDeviceFacts>());
    services.setInstallerLauncher(std::make_shared<RecordingLauncher>());
    services.setReleaseSettings({server.origin() + QString::fromStdString(kFeedPath),
                                 signer.publicKeyBase64(), QStringLiteral("test-release-key")});
    FakeClock& clock = test.clock;
    services.checkStorage();
    SessionController session(&services);

    ViewHarness view({1280, 800});
    if (!view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/AppFrame.qml")),
                   {{QStringLiteral("services"), QVariant::fromValue(&services)},
                    {QStringLiteral("session"), QVariant::fromValue(&session)}})) {
        fail("the frame did not load");
    }
    if (!view.waitFor([&] { return services.storageReady() && !session.loading(); }, 20000)) {
        fail("the session did not restore");
    }
    awaitTask(session.login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
    if (!view.waitForItem(QStringLiteral("menu-sales"), 20000)) {
        fail("no workspace");
    }
    // The home page settles, and the first release check (2 s after start) is over, before the list opens.
    clock.advance(15'000);
    QTest::qWait(1000);
    size_t feedRequests = take(server).feed;
    const Frames frame{view.window()};

    // Opening the section: the tap, then turns and frames until the first row is drawn.
    QElapsedTimer opening;
    opening.start();
    view.click(QStringLiteral("menu-sales"));
    QQuickItem* firstRow = nullptr;
    while (!firstRow && opening.elapsed() < 20000) {
        turn();
        firstRow = qobject_cast<QQuickItem*>(view.find(QStringLiteral("customer-file-row-f-0"), true));
    }
    if (!firstRow) {
        fail("no row");
    }
    (void)view.window()->grabWindow();
    const double firstRowMs = elapsedMs(opening);
    auto* page = qobject_cast<QQuickItem*>(view.find(QStringLiteral("daily-files-page")));
    auto* state = page ? page->property("state").value<DailyFilesPageState*>() : nullptr;
    auto* rows = qobject_cast<QQuickItem*>(view.find(QStringLiteral("files-table-rows")));
    if (!state || !rows) {
        fail("no page state");
    }
    AsyncLoader* loader = state->loader();

    // Every row shown once, so every photo has been fetched, then back to the top.
    auto photos = [&](CustomerPhotoLoader::Status status) {
        int n = 0;
        for (QObject* o : view.findAll(QStringLiteral("customer-photo-f-"))) {
            if (o->objectName().endsWith(QLatin1String("-loader")) &&
                o->property("status").toInt() == static_cast<int>(status)) {
                ++n;
            }
        }
        return n;
    };
    auto photosSettled = [&] {
        return photos(CustomerPhotoLoader::Status::Loading) == 0 &&
               photos(CustomerPhotoLoader::Status::Ready) > 0;
    };
    const double bottom = rows->property("contentHeight").toDouble() - rows->height();
    for (double y = 0;; y += rows->height() / 2) {
        rows->setProperty("contentY", std::min(y, bottom));
        (void)frame();
        (void)view.waitFor(photosSettled, 5000);
        if (y >= bottom) {
            break;
        }
    }
    rows->setProperty("contentY", 0);
    (void)frame();
    (void)view.waitFor(photosSettled, 5000);
    for (int i = 0; i < 10; ++i) {
        (void)frame();
    }
    const Seen firstPage = take(server);
    const double afterFirstPage = residentMb();

    // The day.
    std::vector<double> idleMs;
    std::vector<double> refreshMs;
    std::vector<double> otherMs;
    // Each frame's turn and render apart: where a refresh frame's time goes.
    std::vector<double> idleWorkMs, idleDrawMs, refreshWorkMs, refreshDrawMs, tickWorkMs;
    // The frame in which the answer is taken, and the frames after it.
    std::vector<double> answerWorkMs, answerDrawMs, afterWorkMs;
    // Frames the window draws of its own accord (something on it changed), besides the frames taken.
    int windowFrames = 0;
    QObject::connect(view.window(), &QQuickWindow::frameSwapped, [&] { ++windowFrames; });
    int windowFramesInRefreshes = 0;
    auto idleFrame = [&] {
        idleMs.push_back(frame());
        idleWorkMs.push_back(frame.workMs);
        idleDrawMs.push_back(frame.drawMs);
    };
    auto refreshFrame = [&](const std::function<void()>& work) {
        refreshMs.push_back(frame(work));
        refreshWorkMs.push_back(frame.workMs);
        refreshDrawMs.push_back(frame.drawMs);
    };
    std::vector<size_t> perRefresh;
    size_t photoRefetches = 0;
    size_t identityRequests = 0;
    size_t strays = 0;
    int refreshesDone = 0;
    const qint64 period = DailyFilesPageState::kRefreshMs;
    for (int r = 0; r < refreshes; ++r) {
        // Up to a millisecond before the list's tick: the minute refresh and the release check, when due.
        otherMs.push_back(frame([&] { clock.advance(period - 1); }));
        for (int quiet = 0; quiet < kQuietFrames;) {
            const size_t before = server.requests().size();
            otherMs.push_back(frame());
            quiet = server.requests().size() == before ? quiet + 1 : 0;
        }
        const Seen between = take(server);
        identityRequests += between.identity;
        feedRequests += between.feed;
        strays += between.list + between.summary + between.photos + between.products + between.other;
        for (int i = 0; i < kIdleFramesPerRefresh; ++i) {
            idleFrame();
        }
        // The tick, and frames until the answer is shown and nothing more is asked for.
        const int loadsBefore = loader->loadCount();
        const int windowFramesBefore = windowFrames;
        refreshFrame([&] { clock.advance(1); });
        tickWorkMs.push_back(frame.workMs);
        if (loader->loadCount() == loadsBefore) {
            fail("a tick did not reload the list");
        }
        QElapsedTimer waiting;
        waiting.start();
        while (loader->pending() || state->loadsInFlight() != 0) {
            refreshFrame(turn);
            if (!loader->pending()) {
                answerWorkMs.push_back(frame.workMs);
                answerDrawMs.push_back(frame.drawMs);
            }
            if (waiting.elapsed() > 20000) {
                fail("a refresh did not end");
            }
        }
        for (int quiet = 0; quiet < kQuietFrames;) {
            const size_t before = server.requests().size();
            refreshFrame(turn);
            afterWorkMs.push_back(frame.workMs);
            quiet = server.requests().size() == before ? quiet + 1 : 0;
        }
        windowFramesInRefreshes += windowFrames - windowFramesBefore;
        const Seen refresh = take(server);
        perRefresh.push_back(refresh.list + refresh.summary + refresh.photos + refresh.other +
                             refresh.products);
        photoRefetches += refresh.photos;
        identityRequests += refresh.identity;
        feedRequests += refresh.feed;
        ++refreshesDone;
    }
    const double atEnd = residentMb();

    // A clerk scrolled down the list: the next refresh keeps the place.
    rows->setProperty("contentY", std::min(1000.0, bottom));
    (void)frame();
    const double scrolledTo = rows->property("contentY").toDouble();
    const int loadsBeforeScrolled = loader->loadCount();
    (void)frame([&] { clock.advance(period); });
    QElapsedTimer scrolledRefresh;
    scrolledRefresh.start();
    while (loader->loadCount() == loadsBeforeScrolled || loader->pending() || state->loadsInFlight() != 0) {
        (void)frame();
        if (scrolledRefresh.elapsed() > 20000) {
            fail("the refresh of the scrolled list did not end");
        }
    }
    for (int i = 0; i < kQuietFrames; ++i) {
        (void)frame();
    }
    const double scrollKept = rows->property("contentY").toDouble() == scrolledTo ? 1 : 0;
    rows->setProperty("contentY", 0);
    (void)take(server);

    // The picker, opened from the list as a new file starts, its first list (the empty query) shown.
    view.click(QStringLiteral("new-file"));
    if (!view.waitForItem(QStringLiteral("product-picker-search"), 10000) ||
        !view.waitForItem(QStringLiteral("product-picker-row-0"), 10000)) {
        fail("no picker");
    }
    for (int i = 0; i < 5; ++i) {
        (void)frame();
    }
    (void)take(server);
    std::vector<double> answerMs;
    std::vector<size_t> perBurst;
    const QString letters = QStringLiteral("egeaklioncamrsvbtyzu");
    view.click(QStringLiteral("product-picker-search"));
    // The first row's delegate, looked up again only once it is gone: a walk of the whole window on every
    // turn would be counted as the app's time.
    QPointer<QObject> pickerRow = view.find(QStringLiteral("product-picker-row-0"), true);
    auto pickerRowShows = [&](const QString& query) {
        if (!pickerRow) {
            pickerRow = view.find(QStringLiteral("product-picker-row-0"), true);
        }
        const auto* item = qobject_cast<QQuickItem*>(pickerRow);
        return item && item->isVisible() &&
               item->property("row").toMap().value(QStringLiteral("title")).toString().contains(query);
    };
    for (int b = 0; b < kBursts; ++b) {
        // A new search: the old one selected, so the first keystroke replaces it.
        view.key(Qt::Key_A, Qt::ControlModifier);
        for (int k = 0; k < 5; ++k) {
            view.type(letters.mid((b + k) % 15, 1));
            clock.advance(90);
        }
        const QString query = view.text(QStringLiteral("product-picker-search")).trimmed();
        // The last keystroke taken in and drawn, as it is long before the debounce ends.
        for (int i = 0; i < 2; ++i) {
            (void)frame();
        }
        // The debounce's 250 ms pass on the injected clock at once: what follows is the app's own time.
        QElapsedTimer answer;
        answer.start();
        clock.advance(250 - 90);
        while (!pickerRowShows(query) && answer.elapsed() < 10000) {
            turn();
        }
        if (!pickerRowShows(query)) {
            fail("a burst's rows were not shown");
        }
        (void)view.window()->grabWindow();
        answerMs.push_back(elapsedMs(answer));
        for (int i = 0; i < kQuietFrames; ++i) {
            (void)frame();
        }
        perBurst.push_back(take(server).products);
    }
    // The server's own time for the same answer: the request alone, through the same client, its
    // outcome awaited the same way.
    std::vector<double> serverMs;
    for (int i = 0; i < kBursts; ++i) {
        bool done = false;
        auto request = [&]() -> QCoro::Task<void> {
            const Json parameters{{"q", "egeak"}};
            (void)co_await session.apiClient().getJson("products", parameters);
            done = true;
        };
        QElapsedTimer alone;
        alone.start();
        auto running = request();
        while (!done && alone.elapsed() < 10000) {
            turn();
        }
        if (!done) {
            fail("the picker's request alone was not answered");
        }
        serverMs.push_back(elapsedMs(alone));
    }

    const double idle95 = percentile(idleMs, 0.95);
    const double refresh95 = percentile(refreshMs, 0.95);
    print("list refreshes", refreshesDone);
    print("identity refreshes", static_cast<double>(identityRequests) / 2);
    print("update checks", static_cast<double>(feedRequests));
    print("requests for the first page",
          static_cast<double>(firstPage.list + firstPage.summary + firstPage.photos));
    print("photos fetched for the first page", static_cast<double>(firstPage.photos));
    print("requests per list refresh",
          static_cast<double>(*std::max_element(perRefresh.begin(), perRefresh.end())));
    print("requests per list refresh mean",
          static_cast<double>(std::accumulate(perRefresh.begin(), perRefresh.end(), size_t{0})) /
              static_cast<double>(perRefresh.size()));
    print("photos fetched again", static_cast<double>(photoRefetches));
    print("list requests outside a refresh", static_cast<double>(strays));
    print("resident memory after the first page MB", afterFirstPage);
    print("resident memory at the end of the day MB", atEnd);
    print("memory growth MB", atEnd - afterFirstPage);
    print("idle frame p95 ms", idle95);
    print("refresh frame p95 ms", refresh95);
    print("refresh frame max ms", percentile(refreshMs, 1));
    print("refresh frame ratio", idle95 > 0 ? refresh95 / idle95 : 0);
    print("idle frame turn p95 ms", percentile(idleWorkMs, 0.95));
    print("idle frame render p95 ms", percentile(idleDrawMs, 0.95));
    print("refresh frame turn p95 ms", percentile(refreshWorkMs, 0.95));
    print("refresh frame render p95 ms", percentile(refreshDrawMs, 0.95));
    print("refresh tick frame turn p95 ms", percentile(tickWorkMs, 0.95));
    print("refresh answer frame turn p95 ms", percentile(answerWorkMs, 0.95));
    print("refresh answer frame render p95 ms", percentile(answerDrawMs, 0.95));
    print("refresh frames after the answer turn p95 ms", percentile(afterWorkMs, 0.95));
    print("window frames drawn per refresh",
          static_cast<double>(windowFramesInRefreshes) / std::max(1, refreshesDone));
    print("refresh frames per refresh", static_cast<double>(refreshMs.size()) / std::max(1, refreshesDone));
    print("minute and release frame p95 ms", percentile(otherMs, 0.95));
    print("first row ms", firstRowMs);
    print("scroll kept across a refresh", scrollKept);
    const double server50 = percentile(serverMs, 0.5);
    print("picker ms after debounce", percentile(answerMs, 0.5));
    print("picker ms after debounce p95", percentile(answerMs, 0.95));
    print("picker server ms", server50);
    print("picker ms after debounce goal", kFrameMs + server50);
    print("picker requests per burst",
          static_cast<double>(*std::max_element(perBurst.begin(), perBurst.end())));
    return 0;
}
