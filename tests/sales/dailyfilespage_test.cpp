// The daily list against the fake server, through the real page: the query of each filter and day,
// paging and totals, the idle refresh, the block on new files, the new-file flow with stand-in
// dialogs, collections, deletions, and the table and cards on both sides of 850 pixels.
#include <gtest/gtest.h>
#include <QFile>
#include <QFont>
#include <QPointer>
#include <QQmlComponent>
#include <QTemporaryDir>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "sales/dailyfilespagestate.h"
#include "support/keyboardreach.h"
#include "support/machinetimezone.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Stand-ins for the dialogs other areas register: each shows what it was given and closes with the
// result its buttons script.
struct StandInDialogs {
    // By default all five dialogs are registered. Passing a subset leaves the other keys
    // untouched, so a test can see how the page behaves without one of them.
    explicit StandInDialogs(const QStringList& keys = {
                                QStringLiteral("product-picker"), QStringLiteral("sale-dialog"),
                                QStringLiteral("customer-file-dialog"), QStringLiteral("collection-dialog"),
                                QStringLiteral("payment-destinations-dialog")}) {
        // "Seç" closes with a fixed product map as `result`, and "Vazgeç" closes with `result`
        // still null. The page tells pick from cancel by that value.
        add(keys, "product-picker", "ProductPicker.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-product-picker"
    property var session
    property var result: null
    Row {
        Button { objectName: "test-picker-choose"; text: "Seç"
            onClicked: { dlg.result = {"id": "p-1", "olimpiaCode": "000568"}; dlg.close(); } }
        Button { objectName: "test-picker-cancel"; text: "Vazgeç"; onClicked: dlg.close() }
    }
})");
        // The extra properties give the page somewhere to put what it hands over, so tests can
        // read the product, file, collectLater, createsFile and photo values. Only "Kaydet" sets
        // `result` true and fills `answer`; "Vazgeç" closes with false.
        add(keys, "sale-dialog", "SaleDialog.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-sale-dialog"
    property var session
    property var product
    property var customerFile
    property bool collectLater: true
    property bool createsFile: false
    property var photo
    property bool result: false
    property var answer: null
    Row {
        Button { objectName: "test-sale-save"; text: "Kaydet"
            onClicked: { dlg.answer = {"customerFileId": "f-9"}; dlg.result = true; dlg.close(); } }
        Button { objectName: "test-sale-cancel"; text: "Vazgeç"; onClicked: dlg.close() }
    }
})");
        // The button shows `fileId`, so a test can read which file the page opened.
        add(keys, "customer-file-dialog", "CustomerFileDialog.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-customer-file-dialog"
    property var session
    property string fileId
    Button { objectName: "test-customer-file-close"; text: dlg.fileId; onClicked: dlg.close() }
})");
        // Only "Kaydet" exists here, and it sets `result` true before closing.
        add(keys, "collection-dialog", "CollectionDialog.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-collection-dialog"
    property var session
    property var customerFile
    property bool result: false
    Button { objectName: "test-collection-save"; text: "Kaydet"; onClicked: { dlg.result = true; dlg.close(); } }
})");
        // Only a close button; a test only checks that the dialog opens and closes.
        add(keys, "payment-destinations-dialog", "PaymentDestinations.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-payment-destinations"
    property var session
    Button { objectName: "test-payment-destinations-close"; text: "Kapat"; onClicked: dlg.close() }
})");
    }
    // When destroyed, each key this object registered is given an empty URL, and only those keys.
    // The body runs before the `dir` member is destroyed, so the registrations are cleared before
    // the QML files are removed.
    ~StandInDialogs() {
        for (const QString& key : m_keys) {
            registerDialog(key, QUrl());
        }
    }
    // Keys not asked for are skipped. The QML text is written to a file in the temporary directory
    // and registered by its local path. ASSERT_TRUE in this void function returns early on
    // failure, so a file that cannot be written is neither registered nor recorded in m_keys.
    void add(const QStringList& keys, const char* key, const char* file, const char* text) {
        if (!keys.contains(QString::fromLatin1(key))) {
            return;
        }
        QFile f(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        registerDialog(QString::fromLatin1(key), QUrl::fromLocalFile(f.fileName()));
        m_keys.append(QString::fromLatin1(key));
    }
    QTemporaryDir dir;

private:
    QStringList m_keys;
};

// Builds a sale line. The stock left on its rack is one less than the quantity sold, and the list
// price, unit price and discount in basis points are taken as given, so the table can show a
// struck-out list price whenever they differ.
Json line(const char* code, int quantity, int listPrice, int unitPrice, int discount) {
    return {{"productLabel", std::string(code) + " · Ön cam"},
            {"productVariant", {{"olimpiaCode", code}, {"description", "Ön cam"}, {"colorKey", "YEŞİL"}}},
            {"sourceStock", {{"warehouseName", "Merkez"}, {"rackCode", "A-01"}, {"quantity", quantity - 1}}},
            {"quantity", quantity},
            {"listPriceKurus", listPrice},
            {"unitPriceKurus", unitPrice},
            {"discountBasisPoints", discount}};
}

// Four files of the day: one carried over without a sale, one owing on account with three lines and
// a photo, one cancelled, one paid by mail order waiting for its documents.
Json dayFiles() {
    // f-1 was made at 10:00 UTC on the 15th, before that day's 21:00 UTC turn, so it is carried
    // over on the 16th. f-2 owes 450000 − 100000 = 350000 kuruş ("3.500,00 ₺") over lines of 1, 2
    // and 1 pieces. f-3's cancelled sale is left out of the page totals, so the pieces add up to 4
    // + 1 from f-4 = 5. f-4's mail-order receipt has no documentsCompletedAt.
    return Json::array({
        {{"id", "f-1"},
         {"kind", "VEHICLE"},
         {"customerName", "Ayşe Kaya"},
         {"vehicleName", "Fiat Egea"},
         {"createdAt", "2026-12-15T10:00:00Z"},
         {"saleId", nullptr},
         {"sale", nullptr}},
        {{"id", "f-2"},
         {"kind", "VEHICLE"},
         {"customerName", "Mehmet Demir"},
         {"counterparty", {{"id", "p-1"}, {"name", "Usta Oto"}}},
         {"vehiclePlate", "34 ABC 12"},
         {"createdAt", "2026-12-16T06:15:00Z"},
         {"saleId", "s-2"},
         {"assets",
          Json::array(
              {{{"id", "0b7a1c2e-3d4f-4a5b-8c6d-7e8f9a0b1c2d"}, {"kind", "PHOTO"}, {"mime", "image/jpeg"}}})},
         {"sale",
          {{"totalKurus", 450000},
           {"paidKurus", 100000},
           {"paymentMethod", "CASH"},
           {"lines", Json::array({line("000568", 1, 200000, 175000, 1250), line("000569", 2, 50000, 50000, 0),
                                  line("000570", 1, 100000, 90000, 1000)})}}}},
        {{"id", "f-3"},
         {"kind", "COUNTER_SALE"},
         {"customerName", "Zeynep"},
         {"createdAt", "2026-12-16T07:00:00Z"},
         {"saleId", "s-3"},
         {"sale",
          {{"totalKurus", 90000},
           {"paidKurus", 0},
           {"cancelledAt", "2026-12-16T08:00:00Z"},
           {"lines", Json::array({line("000571", 1, 90000, 90000, 0)})}}}},
        {{"id", "f-4"},
         {"kind", "VEHICLE"},
         {"customerName", "Can"},
         {"createdAt", "2026-12-16T08:00:00Z"},
         {"saleId", "s-4"},
         {"sale",
          {{"totalKurus", 120000},
           {"paidKurus", 120000},
           {"paymentMethod", "MAIL_ORDER"},
           {"receipts", Json::array({{{"id", "r-1"},
                                      {"method", "MAIL_ORDER"},
                                      {"amountKurus", 120000},
                                      {"destinationSnapshot", {{"label", "Garanti POS"}}}}})},
           {"lines", Json::array({line("000572", 1, 120000, 120000, 0)})}}}},
    });
}

// `server` is declared before `signedIn`, which is built from it. The constructor serves the
// summary counts, the four day files, and non-image bytes for f-2's photo asset, so that row gets
// a thumbnail without a real picture.
struct FilesPage {
    explicit FilesPage(const std::vector<std::string>& permissions, QSize size = {1280, 800})
        : signedIn(server, "OWNER", permissions), view(size) {
        server.on("GET", "customer-files/summary",
                  FakeResponse::json({{"open", 7}, {"unpaid", 3}, {"documents", 1}}));
        answer({{"items", dayFiles()}, {"total", 4}});
        server.on("GET", "customer-files/f-2/assets/0b7a1c2e-3d4f-4a5b-8c6d-7e8f9a0b1c2d",
                  FakeResponse::text("not an image", 200, "image/jpeg"));
    }
    // What GET "customer-files" answers from now on.
    void answer(Json list) { server.on("GET", "customer-files", FakeResponse::json(list)); }
    // Returns false when no "sales" page is registered. Otherwise it loads the page with the
    // session and the message host and waits for the first list read to finish.
    bool load() {
        const auto entry = registeredPage(QStringLiteral("sales"));
        if (!entry) {
            return false;
        }
        root =
            view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                   {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        return root && waitLoads(1);
    }
    // Reads the page's DailyFilesPageState through its `state` property; this needs `root` loaded.
    DailyFilesPageState* state() const { return root->property("state").value<DailyFilesPageState*>(); }
    // Counts requests on the list path alone; the summary path is counted apart.
    size_t loads() const { return server.count("GET", "/api/customer-files"); }
    // Waits for at least `n` list requests, nothing in flight and the page not busy, so the answer
    // has been applied. Passing the current count therefore waits only for the page to go idle.
    bool waitLoads(size_t n) {
        return view.waitFor(
            [&] { return loads() >= n && state() && state()->loadsInFlight() == 0 && !state()->busy(); });
    }
    // The most recent list request, which carries the query being checked.
    RecordedRequest lastList() const { return server.requestsTo("GET", "/api/customer-files").back(); }
    // The filter box is named after the current view code, so it is looked up through
    // state()->view() before its item is clicked.
    void chooseFilter(const QString& code) {
        view.click(QStringLiteral("files-filter-") + state()->view());
        ASSERT_TRUE(view.waitForItem(QStringLiteral("files-filter-item-") + code));
        view.click(QStringLiteral("files-filter-item-") + code);
    }
    // Advances the fake clock by one refresh period. An unchanged reload counter means the tick
    // was held back, and false is returned without waiting; otherwise it waits for one more list
    // read to finish.
    bool idleTickReloads() {
        const size_t before = loads();
        const int counter = state()->reloadCounter();
        signedIn.services.clock.advance(DailyFilesPageState::kRefreshMs);
        if (state()->reloadCounter() == counter) {
            return false;
        }
        return waitLoads(before + 1);
    }
    // Writes `size` bytes of 'J' to "kapi.jpg" in the session's temporary directory. Each call
    // overwrites the last, and the path is what the fake file dialog will answer with.
    std::string writePhoto(qint64 size) {
        const QString path = signedIn.tempDir.filePath(QStringLiteral("kapi.jpg"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'J'));
        return path.toStdString();
    }

    // Declaration order matters: `signedIn` takes `server`, and the page gets the session and
    // `messages` when it loads.
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
    QObject* root = nullptr;
};

// With only "sale.read" and "sale.create", the payment-accounts button is absent; the tests below
// check that.
const std::vector<std::string> kAll = {"sale.read", "sale.create", "sale.cancel", "currentAccount.mutate"};

}  // namespace

TEST(DailyFilesQueryTest, EachFilterAndDaySendsItsQuery) {
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    // 09:00 UTC is noon in the shop.
    RecordedRequest first = page.lastList();
    // The first load asks for the DAILY view from offset 0 and sends no date for today.
    EXPECT_EQ(first.param("view"), "DAILY");
    EXPECT_EQ(first.param("offset"), "0");
    EXPECT_EQ(first.params.count("date"), 0U);
    // The summary is read once alongside the list.
    EXPECT_EQ(page.server.count("GET", "/api/customer-files/summary"), 1U);
    EXPECT_EQ(page.view.text(QStringLiteral("files-calendar")), QStringLiteral("16.12.2026"));
    EXPECT_EQ(page.view.text(QStringLiteral("page-header-subtitle")),
              QStringLiteral("Bugünün işlemleri ve önceki günlerden açık kalan dosyalar"));

    // `button` is the text the calendar button should show after the filter is chosen.
    struct Case {
        const char* code;
        const char* date;  // nullptr: no "date" sent
        const char* button;
    };
    // Of the filters, only DONE sends a date, and it sends today's. ALL clears the day shown on
    // the button to "Tüm tarihler"; the others keep today.
    const std::vector<Case> cases = {
        {"OPEN", nullptr, "16.12.2026"},      {"UNPAID", nullptr, "16.12.2026"},
        {"DOCUMENTS", nullptr, "16.12.2026"}, {"DONE", "2026-12-16", "16.12.2026"},
        {"ALL", nullptr, "Tüm tarihler"},     {"DAILY", nullptr, "16.12.2026"}};
    for (const Case& c : cases) {
        const size_t before = page.loads();
        page.chooseFilter(QString::fromLatin1(c.code));
        ASSERT_TRUE(page.waitLoads(before + 1)) << c.code;
        const RecordedRequest r = page.lastList();
        EXPECT_EQ(r.param("view"), c.code);
        EXPECT_EQ(r.param("offset"), "0");
        EXPECT_EQ(r.params.count("date"), c.date ? 1U : 0U) << c.code;
        if (c.date) {
            EXPECT_EQ(r.param("date"), c.date);
        }
        EXPECT_EQ(page.view.text(QStringLiteral("files-calendar")), QString::fromUtf8(c.button)) << c.code;
        // The filter box is renamed after the chosen code; chooseFilter depends on this.
        EXPECT_TRUE(page.view.find(QStringLiteral("files-filter-") + QString::fromLatin1(c.code), true))
            << c.code;
    }

    // A picked day switches the filter to "DAILY" and is sent as it is.
    page.chooseFilter(QStringLiteral("OPEN"));
    // The current count is passed, so this only waits for the OPEN load to settle.
    ASSERT_TRUE(page.waitLoads(page.loads()));
    page.view.click(QStringLiteral("files-calendar"));
    // Day 3 of the month the picker opens on, which is December 2026.
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("date-picker-day-3")));
    page.view.click(QStringLiteral("date-picker-day-3"));
    size_t before = page.loads();
    // Accepting the day reloads. The date is sent as yyyy-MM-dd, shown on the button as
    // dd.MM.yyyy, and a day other than today swaps the subtitle.
    page.view.click(QStringLiteral("date-picker-accept"));
    ASSERT_TRUE(page.waitLoads(before + 1));
    RecordedRequest picked = page.lastList();
    EXPECT_EQ(picked.param("view"), "DAILY");
    EXPECT_EQ(picked.param("date"), "2026-12-03");
    EXPECT_EQ(page.view.text(QStringLiteral("files-calendar")), QStringLiteral("03.12.2026"));
    EXPECT_EQ(page.view.text(QStringLiteral("page-header-subtitle")),
              QStringLiteral("Cam çıkışı, müşteri dosyası ve tahsilatlar tek listede"));

    // A filter clears the day; "Bugün" goes back to today's list.
    before = page.loads();
    // Choosing a filter after a picked day drops the date from the query.
    page.chooseFilter(QStringLiteral("UNPAID"));
    ASSERT_TRUE(page.waitLoads(before + 1));
    EXPECT_EQ(page.lastList().params.count("date"), 0U);
    before = page.loads();
    // "files-today" goes back to DAILY with no date.
    page.view.click(QStringLiteral("files-today"));
    ASSERT_TRUE(page.waitLoads(before + 1));
    EXPECT_EQ(page.lastList().param("view"), "DAILY");
    EXPECT_EQ(page.lastList().params.count("date"), 0U);
}

// At 21:30 UTC on the 15th the shop is already on the 16th, because the day turns at 21:00 UTC. So
// DONE must send "2026-12-16" whichever zone the machine is in.
TEST(DailyFilesQueryTest, TodayIsTheShopDayWhateverTheMachineZone) {
    for (const char* zone : {"UTC0", "EST5"}) {
        MachineTimeZone machine(zone);
        // `late` is declared before the page, so it outlives the page in each pass.
        FakeClock late(QDateTime(QDate(2026, 12, 15), QTime(21, 30), Qt::UTC));
        FilesPage page(kAll);
        // The session's clock is pointed at `late` before the page loads, so the page's first
        // notion of today comes from it.
        page.signedIn.services.services.setClock(&late);
        ASSERT_TRUE(page.load());
        page.chooseFilter(QStringLiteral("DONE"));
        ASSERT_TRUE(page.waitLoads(2));
        EXPECT_EQ(page.lastList().param("date"), "2026-12-16") << zone;
        EXPECT_EQ(page.view.text(QStringLiteral("files-calendar")), QStringLiteral("16.12.2026")) << zone;
        // f-1 is from the shop's day before; f-2, at 06:15 UTC, is today's.
        EXPECT_TRUE(page.view.find(QStringLiteral("file-carried-over-f-1"), true)) << zone;
        EXPECT_FALSE(page.view.find(QStringLiteral("file-carried-over-f-2"), true)) << zone;
        // The picker opens on the same day, the latest it offers.
        page.view.click(QStringLiteral("files-calendar"));
        ASSERT_TRUE(page.view.waitForItem(QStringLiteral("date-picker-day-16"))) << zone;
        // Today is highlighted and selectable, and the 17th is disabled: the picker offers no
        // later day.
        EXPECT_TRUE(page.view.property(QStringLiteral("date-picker-day-16"), "highlighted").toBool()) << zone;
        EXPECT_TRUE(page.view.property(QStringLiteral("date-picker-day-16"), "enabled").toBool()) << zone;
        EXPECT_FALSE(page.view.property(QStringLiteral("date-picker-day-17"), "enabled").toBool()) << zone;
        page.view.click(QStringLiteral("date-picker-cancel"));
        ASSERT_TRUE(page.view.waitForGone(QStringLiteral("date-picker"))) << zone;
        // Points the session back at its own clock before the pass ends.
        page.signedIn.services.services.setClock(&page.signedIn.services.clock);
    }
}

// Serves a 120-file list in slices of at most 50 from the requested offset; an offset past the end
// gives an empty slice. Each file is 1000 kuruş with 250 paid over a line of 2 pieces.
TEST(DailyFilesPagingTest, PagesOfFiftyWithTheirLabelsAndTotals) {
    FilesPage page(kAll);
    page.server.on("GET", "customer-files", [](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        const int count = std::max(0, std::min(50, 120 - offset));
        Json items = Json::array();
        for (int i = 0; i < count; ++i) {
            items.push_back(
                {{"id", "f-" + std::to_string(offset + i)},
                 {"customerName", "Müşteri"},
                 {"sale",
                  {{"totalKurus", 1000}, {"paidKurus", 250}, {"lines", Json::array({{{"quantity", 2}}})}}}});
        }
        return FakeResponse::json({{"items", items}, {"total", 120}});
    });
    ASSERT_TRUE(page.load());
    // The 120 comes from the list total; 7, 3 and 1 come from the summary served by the
    // constructor.
    EXPECT_EQ(page.view.text(QStringLiteral("files-summary")),
              QStringLiteral("Listede 120 dosya  ·  Genel açık 7  ·  Ödeme bekleyen 3  ·  Belge bekleyen 1"));
    EXPECT_EQ(page.view.text(QStringLiteral("files-paging")), QStringLiteral("1–50 / 120"));
    // "files-previous" is disabled at offset 0.
    EXPECT_FALSE(page.view.property(QStringLiteral("files-previous"), "enabled").toBool());
    // The server sent no totals, so they are the page's sums over 50 rows: 50 × 2 = 100 pieces,
    // and 50 × 1000 kuruş = "500,00 ₺". Likewise 50 × 250 = "125,00 ₺" paid and 37500 kuruş =
    // "375,00 ₺" left. The file count shown is the list total of 120, not the 50 rows.
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-0")),
              QStringLiteral("Bu sayfa: 120 dosya · 100 cam"));
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-1")), QStringLiteral("Toplam 500,00 ₺"));
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-2")), QStringLiteral("Alınan 125,00 ₺"));
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-3")), QStringLiteral("Kalan 375,00 ₺"));

    // Each "files-next" moves the offset by 50; the last page shows rows 101 to 120.
    for (const auto& [offset, label] : std::vector<std::pair<std::string, QString>>{
             {"50", QStringLiteral("51–100 / 120")}, {"100", QStringLiteral("101–120 / 120")}}) {
        const size_t before = page.loads();
        page.view.click(QStringLiteral("files-next"));
        ASSERT_TRUE(page.waitLoads(before + 1));
        EXPECT_EQ(page.lastList().param("offset"), offset);
        EXPECT_EQ(page.view.text(QStringLiteral("files-paging")), label);
    }
    // "files-next" is disabled on the last page, where 100 + 20 reaches the total of 120.
    EXPECT_FALSE(page.view.property(QStringLiteral("files-next"), "enabled").toBool());
    const size_t before = page.loads();
    page.view.click(QStringLiteral("files-previous"));
    ASSERT_TRUE(page.waitLoads(before + 1));
    // "files-previous" goes back by 50.
    EXPECT_EQ(page.lastList().param("offset"), "50");

    // The server's totals are shown as they are, without the page prefix; an empty page reads "0 kayıt".
    page.server.on(
        "GET", "customer-files",
        FakeResponse::json(
            {{"items", nullptr},
             {"total", 0},
             {"totals",
              {{"quantity", 5}, {"totalKurus", 100}, {"paidKurus", "40"}, {"remainingKurus", 60}}}}));
    page.view.click(QStringLiteral("files-refresh"));
    // The previous click was before + 1, so the refresh is before + 2. Null items leave the page
    // empty, and the server totals are used: "40" as a string reads "0,40 ₺".
    ASSERT_TRUE(page.waitLoads(before + 2));
    // Also waits for the paging label to reflect the empty answer before the texts are read.
    ASSERT_TRUE(page.view.waitFor(
        [&] { return page.view.text(QStringLiteral("files-paging")) == QStringLiteral("0 kayıt"); }));
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-0")), QStringLiteral("0 dosya · 5 cam"));
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-2")), QStringLiteral("Alınan 0,40 ₺"));
    EXPECT_TRUE(page.view.find(QStringLiteral("files-empty"), true));
}

// A failed summary read shows a retry control, and retrying after the summary recovers brings the
// rows.
TEST(DailyFilesPagingTest, AFailedReadShowsItsErrorAndRetries) {
    FilesPage page(kAll);
    page.server.on("GET", "customer-files/summary",
                   FakeResponse::json({{"message", "Özet alınamadı."}}, 500));
    const auto entry = registeredPage(QStringLiteral("sales"));
    // The page is loaded by hand rather than through load(), which would wait for a completed list
    // read.
    page.root = page.view.load(entry->url,
                               {{QStringLiteral("session"), QVariant::fromValue(page.signedIn.session.get())},
                                {QStringLiteral("messages"), QVariant::fromValue(&page.messages)}});
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("async-retry")));
    // The failed read leaves nothing counted in flight.
    EXPECT_EQ(page.state()->loadsInFlight(), 0);
    page.server.on("GET", "customer-files/summary", FakeResponse::json({{"open", 1}}));
    page.view.click(QStringLiteral("async-retry"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("customer-file-row-f-1")));
}

// A tick reloads only when no popup is open, no text field has focus, the window is active,
// nothing is loading and no day is picked; each block is checked in turn.
TEST(DailyFilesRefreshTest, EveryThirtySecondsOnlyWhileIdle) {
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    EXPECT_TRUE(page.idleTickReloads());
    EXPECT_TRUE(page.idleTickReloads());

    // A dialog above the page.
    page.view.click(QStringLiteral("files-filter-DAILY"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("files-filter-item-OPEN")));
    EXPECT_FALSE(page.idleTickReloads());
    page.view.key(Qt::Key_Escape);
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("files-filter-item-OPEN")));
    EXPECT_TRUE(page.idleTickReloads());

    // Typing in a text field.
    QQmlComponent field(&page.view.engine());
    // A text field made in the page's engine and given focus inside the window. Once deleted,
    // ticks reload again.
    field.setData("import QtQuick\nimport QtQuick.Controls\nTextField { objectName: \"typing\" }", QUrl());
    auto* typing = qobject_cast<QQuickItem*>(field.create());
    ASSERT_NE(typing, nullptr);
    typing->setParentItem(page.view.window()->contentItem());
    typing->forceActiveFocus();
    EXPECT_FALSE(page.idleTickReloads());
    delete typing;
    EXPECT_TRUE(page.idleTickReloads());

    // Another window in front.
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(page.view.waitFor([&] { return other.isActive(); }));
    EXPECT_FALSE(page.idleTickReloads());
    other.close();
    page.view.window()->requestActivate();
    ASSERT_TRUE(page.view.waitFor([&] { return page.view.window()->isActive(); }));

    // A load still running.
    page.server.on("GET", "customer-files",
                   FakeResponse::delayed(800, {{"items", Json::array()}, {"total", 0}}));
    // The delayed answer keeps one list read in flight across the clock advance.
    const size_t before = page.loads();
    page.view.click(QStringLiteral("files-refresh"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.loads() == before + 1; }));
    EXPECT_EQ(page.state()->loadsInFlight(), 1);
    page.signedIn.services.clock.advance(DailyFilesPageState::kRefreshMs);
    // Waiting lets the delayed answer land. The count stays before + 1 on the next line, so the
    // tick during the read added nothing.
    ASSERT_TRUE(page.waitLoads(before + 1));
    EXPECT_EQ(page.loads(), before + 1);

    // A chosen day.
    page.view.click(QStringLiteral("files-calendar"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("date-picker-accept")));
    page.view.click(QStringLiteral("date-picker-accept"));
    ASSERT_TRUE(page.waitLoads(before + 2));
    // Once a day is chosen, ticks no longer reload.
    EXPECT_FALSE(page.idleTickReloads());
}

// A refresh that finds the list as it was leaves the rows drawn as they are, photos and all; a changed
// answer is shown.
TEST(DailyFilesRefreshTest, AnUnchangedAnswerKeepsTheRowsAndAChangedOneIsShown) {
    // The QPointer turns null if the f-2 row object is destroyed. Its staying set, and being the
    // very object found again, shows the row was kept across the identical answer.
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("customer-file-row-f-2")));
    const QPointer<QObject> row = page.view.find(QStringLiteral("customer-file-row-f-2"), true);
    const QString time = page.view.text(QStringLiteral("file-time-f-2"));
    EXPECT_TRUE(page.idleTickReloads());
    // Gives pending events a turn before the pointer is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(row.isNull());
    EXPECT_EQ(page.view.find(QStringLiteral("customer-file-row-f-2"), true), row.data());

    // Only f-2's creation time changes, so a row that stayed as it was would show the wrong time.
    Json files = dayFiles();
    files[1]["createdAt"] = "2026-12-16T07:45:00Z";
    page.answer({{"items", files}, {"total", 4}});
    EXPECT_TRUE(page.idleTickReloads());
    EXPECT_TRUE(page.view.waitFor([&] {
        return page.view.find(QStringLiteral("file-time-f-2"), true) &&
               page.view.text(QStringLiteral("file-time-f-2")) ==
                   formatShopTime(QStringLiteral("2026-12-16T07:45:00Z"));
    })) << page.view.text(QStringLiteral("file-time-f-2")).toStdString();
    EXPECT_NE(page.view.text(QStringLiteral("file-time-f-2")), time);
}

// A pending payment does not block the new-file flow, so the picker opens. Writes that created a
// sale or a file do block while their outcome cannot be learned.
TEST(NewFileTest, AnUncertainFileOrSaleBlocksNewFilesAndAPaymentDoesNot) {
    StandInDialogs dialogs;
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    SessionController& session = *page.signedIn.session;
    // The payment is journalled before any click, and the picker still opens.
    awaitTask(session.journalAdd(QStringLiteral("customer-files/f-2/payments"), {{"operationId", "op-pay"}}));
    page.view.click(QStringLiteral("new-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-picker-cancel")));
    page.view.click(QStringLiteral("test-picker-cancel"));
    ASSERT_TRUE(page.view.waitFor([&] { return !page.state()->busy(); }));

    // Each named as the clerk knows it: the sale (or the file it opened) that stands in the way.
    const struct {
        const char* path;
        Json body;
        QString named;
    } unresolved[] = {
        {"sales",
         {{"operationId", "op-sales"},
          {"customerName", "Kemal Demir"},
          {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 1}}})}},
         QStringLiteral("Kemal Demir · 1 adet satış")},
        {"customer-files",
         {{"operationId", "op-customer-files"}, {"customerName", "Kemal Demir"}, {"kind", "VEHICLE"}},
         QStringLiteral("Kemal Demir · yeni müşteri dosyası")},
    };
    // Each pass journals one unresolved write and answers its outcome query with 503. The requests
    // are then cleared, so the counts below cover only this pass.
    for (const auto& [path, body, named] : unresolved) {
        awaitTask(session.journalAdd(QString::fromLatin1(path), body));
        // The page asks for the earlier write's outcome first; the server cannot tell it now.
        page.server.on("GET", std::string("operations/op-") + path,
                       FakeResponse::json({{"message", "Sunucu meşgul."}}, 503));
        page.server.clearRequests();
        for (const char* button : {"new-file", "new-photo-file"}) {
            // Dismissed first, so showing() reflects this click's message alone.
            page.messages.dismiss();
            page.view.click(QString::fromLatin1(button));
            // The message names the blocking write as the clerk knows it, repeats the server's
            // text and says no file was opened.
            ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); })) << path;
            EXPECT_EQ(
                page.messages.current(),
                QStringLiteral("Önceki işlemin sonucu sorgulanamadı: %1. Sunucu meşgul. Yeni dosya açılmadı.")
                    .arg(named));
            EXPECT_FALSE(page.view.find(QStringLiteral("test-product-picker"), true));
            EXPECT_FALSE(page.state()->busy());
        }
        // Two outcome queries, one per button, so the outcome is asked again on every attempt. No
        // list, create or sale request was sent, and the photo button opened no file dialog.
        EXPECT_EQ(page.server.count("GET", std::string("/api/operations/op-") + path), 2U) << path;
        EXPECT_EQ(page.server.count("GET", "/api/customer-files"), 0U) << path;
        EXPECT_EQ(page.server.count("POST", "/api/customer-files"), 0U) << path;
        EXPECT_EQ(page.server.count("POST", "/api/sales"), 0U) << path;
        EXPECT_TRUE(page.signedIn.services.fileDialogs->openCalls.empty()) << path;
        // The write is removed so that the next pass has only its own unresolved entry.
        awaitTask(session.journalRemove(QStringLiteral("op-") + QString::fromLatin1(path)));
    }
}

// When the server reports the earlier sale as done, the clerk is told it was committed under its
// label and quantity, and the journal entry is settled. Still no new file starts.
TEST(NewFileTest, AnUnresolvedSaleFoundOnTheServerIsNamedAndNothingIsSent) {
    StandInDialogs dialogs;
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    SessionController& session = *page.signedIn.session;
    // Gives "op-sale" the label that the message uses to name it.
    session.labelWrite(QStringLiteral("op-sale"), QStringLiteral("Kemal Demir"));
    awaitTask(session.journalAdd(QStringLiteral("sales"),
                                 {{"operationId", "op-sale"},
                                  {"customerName", "Kemal Demir"},
                                  {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 2}}})}}));
    // The outcome query finds the operation on the server.
    page.server.on("GET", "operations/op-sale", FakeResponse::json({{"found", true}}));
    page.server.clearRequests();
    page.view.click(QStringLiteral("new-file"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); }));
    EXPECT_EQ(page.messages.current(),
              QStringLiteral(
                  "Önceki işlem sunucuda kesinleşmiş: Kemal Demir · 2 adet satış. Yeni dosya açılmadı."));
    EXPECT_FALSE(page.view.find(QStringLiteral("test-product-picker"), true));
    EXPECT_EQ(page.server.count("POST", "/api/customer-files"), 0U);
    EXPECT_EQ(page.server.count("POST", "/api/sales"), 0U);
    // The found operation leaves the journal empty.
    EXPECT_TRUE(session.pendingOperations().empty());
}

// The photo is picked first, then the product, then the sale dialog, which creates the file.
// Saving reloads the list and shows the success message.
TEST(NewFileTest, PhotoProductAndSaleThenTheListReloadsWithItsMessage) {
    StandInDialogs dialogs;
    FilesPage page({"sale.read", "sale.create"});
    ASSERT_TRUE(page.load());
    EXPECT_FALSE(page.view.find(QStringLiteral("files-payment-accounts"), true));
    // The fake file dialog answers its next open with a 5-byte photo.
    page.signedIn.services.fileDialogs->openAnswers.push_back({QString::fromStdString(page.writePhoto(5))});

    page.view.click(QStringLiteral("new-photo-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-picker-choose")));
    // The page stays busy while its dialogs run, and "new-file" is disabled meanwhile.
    EXPECT_TRUE(page.state()->busy());
    EXPECT_FALSE(page.view.property(QStringLiteral("new-file"), "enabled").toBool());
    // The dialog waits on the user: the page's progress bar is not animated behind it all that time.
    EXPECT_FALSE(page.view.find(QStringLiteral("files-busy"), true));
    // One file dialog was opened for the photo, filtering on *.jpg among its patterns.
    ASSERT_EQ(page.signedIn.services.fileDialogs->openCalls.size(), 1U);
    EXPECT_TRUE(page.signedIn.services.fileDialogs->openCalls[0].patterns.contains(QStringLiteral("*.jpg")));
    QObject* picker = page.view.find(QStringLiteral("test-product-picker"));
    EXPECT_EQ(picker->property("session").value<QObject*>(), page.signedIn.session.get());
    page.view.click(QStringLiteral("test-picker-choose"));

    // The sale dialog gets the session and the chosen product. It gets no customer file,
    // collection now rather than later, the file-creating mode, and the photo's name with its
    // bytes as base64.
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-sale-save")));
    QObject* sale = page.view.find(QStringLiteral("test-sale-dialog"));
    EXPECT_EQ(sale->property("session").value<QObject*>(), page.signedIn.session.get());
    EXPECT_EQ(sale->property("product").toMap().value(QStringLiteral("id")), QStringLiteral("p-1"));
    EXPECT_TRUE(sale->property("customerFile").isNull() || !sale->property("customerFile").isValid());
    EXPECT_FALSE(sale->property("collectLater").toBool());
    EXPECT_TRUE(sale->property("createsFile").toBool());
    const QVariantMap photo = sale->property("photo").toMap();
    EXPECT_EQ(photo.value(QStringLiteral("name")), QStringLiteral("kapi.jpg"));
    EXPECT_EQ(photo.value(QStringLiteral("base64")), QStringLiteral("SkpKSko="));
    // No reload happens before the dialog ends.
    EXPECT_EQ(page.loads(), 1U);

    // Saving reloads the list. The success goes to the message host, not the inline message under
    // the header, and "new-file" is enabled again.
    page.view.click(QStringLiteral("test-sale-save"));
    ASSERT_TRUE(page.waitLoads(2));
    EXPECT_EQ(page.messages.current(), QStringLiteral("Dosya açıldı ve listeye eklendi."));
    EXPECT_TRUE(page.view.property(QStringLiteral("new-file"), "enabled").toBool());
    EXPECT_FALSE(page.view.find(QStringLiteral("files-message"), true));

    // Without a photo the sale dialog gets none; closing it unsaved reloads without a message.
    page.messages.dismiss();
    // "new-file" skips the photo step: no second file dialog opens, and the sale dialog gets no
    // base64.
    page.view.click(QStringLiteral("new-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-picker-choose")));
    page.view.click(QStringLiteral("test-picker-choose"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-sale-cancel")));
    sale = page.view.find(QStringLiteral("test-sale-dialog"));
    EXPECT_FALSE(sale->property("photo").toMap().contains(QStringLiteral("base64")));
    // Cancelling the sale dialog still reloads, this time without a message.
    page.view.click(QStringLiteral("test-sale-cancel"));
    ASSERT_TRUE(page.waitLoads(3));
    EXPECT_FALSE(page.messages.showing());
    EXPECT_EQ(page.signedIn.services.fileDialogs->openCalls.size(), 1U);
    page.view.screenshot(QStringLiteral("daily-files-after-new-file"));
}

// No step of a cancelled flow reloads or shows a message. A photo over the size limit stops the
// flow with an inline message, which the next attempt clears.
TEST(NewFileTest, CancellingEndsTheFlowQuietlyAndFailuresStayUnderTheHeader) {
    StandInDialogs dialogs;
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());

    // No photo chosen: nothing more opens.
    page.view.click(QStringLiteral("new-photo-file"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.signedIn.services.fileDialogs->openCalls.size() == 1; }));
    ASSERT_TRUE(page.view.waitFor([&] { return !page.state()->busy(); }));
    EXPECT_FALSE(page.view.find(QStringLiteral("test-product-picker"), true));
    // No product chosen.
    page.view.click(QStringLiteral("new-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-picker-cancel")));
    page.view.click(QStringLiteral("test-picker-cancel"));
    ASSERT_TRUE(page.view.waitFor([&] { return !page.state()->busy(); }));
    EXPECT_FALSE(page.view.find(QStringLiteral("test-sale-dialog"), true));
    // Cancelling the picker sends no reload: the list is still at its first load.
    EXPECT_EQ(page.loads(), 1U);
    EXPECT_FALSE(page.messages.showing());
    EXPECT_FALSE(page.view.find(QStringLiteral("files-message"), true));

    // A photo above 8 MiB.
    page.signedIn.services.fileDialogs->openAnswers.push_back(
        {QString::fromStdString(page.writePhoto(FilePayload::kMaxBytes + 1))});
    page.view.click(QStringLiteral("new-photo-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("files-message")));
    EXPECT_EQ(page.view.text(QStringLiteral("files-message")),
              QStringLiteral("Fotoğraf en fazla 8 MB olabilir."));
    EXPECT_FALSE(page.view.find(QStringLiteral("test-product-picker"), true));
    EXPECT_FALSE(page.state()->busy());
    EXPECT_EQ(page.loads(), 1U);
    // It stays until the next attempt starts.
    page.view.click(QStringLiteral("new-file"));
    // The inline message goes as soon as the next flow starts, and the picker that opened is then
    // cancelled.
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("files-message")));
    page.view.click(QStringLiteral("test-picker-cancel"));
    ASSERT_TRUE(page.view.waitFor([&] { return !page.state()->busy(); }));
}

TEST(NewFileTest, WithoutTheProductPickerTheMessageSaysSo) {
    FilesPage page({"sale.read", "sale.create"});
    ASSERT_TRUE(page.load());
    page.view.click(QStringLiteral("new-file"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("files-message")));
    EXPECT_EQ(page.view.text(QStringLiteral("files-message")),
              QStringLiteral("Ürün seçici bu sürümde henüz kullanılamıyor."));
    EXPECT_FALSE(page.state()->busy());
}

// Without "sale.create" the new-file buttons and row delete are hidden. Calling openNewFile
// directly also leaves the page idle, so the state checks the permission itself.
TEST(NewFileTest, OnlyWithSaleCreate) {
    FilesPage page({"sale.read"});
    ASSERT_TRUE(page.load());
    EXPECT_FALSE(page.view.find(QStringLiteral("new-file"), true));
    EXPECT_FALSE(page.view.find(QStringLiteral("new-photo-file"), true));
    page.state()->openNewFile(false);
    EXPECT_FALSE(page.state()->busy());
    EXPECT_FALSE(page.view.find(QStringLiteral("file-delete-f-1"), true));
}

TEST(DailyFilesTableTest, TheTableAt850AndTheCardsBelow) {
    // The existing comment gives the 24 pixels of margin: 874 − 24 = 850.
    FilesPage page(kAll, {874, 900});  // 850 for the table inside the page's margins
    ASSERT_TRUE(page.load());
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("customer-file-row-f-2")));
    EXPECT_DOUBLE_EQ(page.view.item(QStringLiteral("files-list"))->width(), 850);
    EXPECT_TRUE(page.view.find(QStringLiteral("files-table"), true));
    EXPECT_FALSE(page.view.find(QStringLiteral("files-cards"), true));

    // Three lines: three line heights and the padding, each line at the same height in every column.
    EXPECT_DOUBLE_EQ(page.view.item(QStringLiteral("customer-file-row-f-2"))->height(), 3 * 92 + 20);
    EXPECT_DOUBLE_EQ(page.view.item(QStringLiteral("customer-file-row-f-1"))->height(), 92 + 20);
    for (int column = 3; column <= 6; ++column) {
        EXPECT_DOUBLE_EQ(page.view.item(QStringLiteral("file-line-f-2-2-%1").arg(column))->y(), 2 * 92);
    }
    EXPECT_TRUE(
        page.view.property(QStringLiteral("file-price-f-2-0-list-price"), "font").value<QFont>().strikeOut());
    EXPECT_EQ(page.view.text(QStringLiteral("file-price-f-2-0-discount")), QStringLiteral("%12,50 indirim"));
    EXPECT_FALSE(page.view.find(QStringLiteral("file-price-f-2-1-list-price"), true));
    EXPECT_EQ(page.view.text(QStringLiteral("file-price-f-2-1-discount")), QStringLiteral("Liste fiyatı"));

    struct Row {
        const char* id;
        const char* status;
        const char* action;
        const char* remaining;
        bool deletable;
    };
    // Only f-1, with no sale, can be deleted. f-2 shows 450000 − 100000 = "3.500,00 ₺" left, and
    // cancelled f-3 shows a dash. f-4 is fully paid at "0,00 ₺" but waits for documents, so its
    // action is "Belge ekle".
    for (const Row& r : std::vector<Row>{{"f-1", "Ürün bekliyor", "Dosyayı aç", "—", true},
                                         {"f-2", "Cariye yazıldı", "Tahsilat al", "3.500,00 ₺", false},
                                         {"f-3", "İptal / iade", "Dosyayı aç", "—", false},
                                         {"f-4", "Belge bekliyor", "Belge ekle", "0,00 ₺", false}}) {
        const QString id = QString::fromLatin1(r.id);
        EXPECT_EQ(page.view.text(QStringLiteral("file-status-label-") + id), QString::fromUtf8(r.status))
            << r.id;
        EXPECT_EQ(page.view.text(QStringLiteral("file-action-") + id), QString::fromUtf8(r.action)) << r.id;
        EXPECT_EQ(page.view.text(QStringLiteral("file-remaining-") + id), QString::fromUtf8(r.remaining))
            << r.id;
        EXPECT_EQ(page.view.find(QStringLiteral("file-delete-") + id, true) != nullptr, r.deletable) << r.id;
    }
    EXPECT_EQ(page.view.text(QStringLiteral("file-total-f-3")), QStringLiteral("—"));
    // An owed remainder is drawn in #b91c1c.
    EXPECT_EQ(page.view.property(QStringLiteral("file-remaining-f-2"), "color").value<QColor>().name(),
              QStringLiteral("#b91c1c"));
    EXPECT_TRUE(page.view.find(QStringLiteral("file-documents-f-4"), true));
    // The payment cell shows the mail-order method, then the snapshot label with 120000 kuruş as
    // "1.200,00 ₺".
    EXPECT_EQ(page.view.text(QStringLiteral("file-payment-f-4")),
              QStringLiteral("Mail order\nGaranti POS · 1.200,00 ₺"));
    EXPECT_TRUE(page.view.find(QStringLiteral("file-carried-over-f-1"), true));
    EXPECT_FALSE(page.view.find(QStringLiteral("file-carried-over-f-4"), true));
    // 06:15 UTC reads 09:15 in the shop's time.
    EXPECT_EQ(page.view.text(QStringLiteral("file-time-f-2")), QStringLiteral("09:15"));
    // Only f-2 has an asset, so only it gets a photo.
    EXPECT_TRUE(page.view.find(QStringLiteral("customer-photo-f-2"), true));
    EXPECT_FALSE(page.view.find(QStringLiteral("customer-photo-f-1"), true));
    // Pieces are 1 + 2 + 1 from f-2 plus 1 from f-4; cancelled f-3 is left out.
    EXPECT_EQ(page.view.text(QStringLiteral("files-totals-0")), QStringLiteral("Bu sayfa: 4 dosya · 5 cam"));
    // Wider than the view: both scroll bars stay on.
    EXPECT_TRUE(page.view.find(QStringLiteral("files-horizontal-scrollbar"), true));
    EXPECT_TRUE(page.view.find(QStringLiteral("files-vertical-scrollbar"), true));
    page.view.screenshot(QStringLiteral("daily-files-table-850"));

    // One pixel narrower leaves 849 for the list, which switches to cards. The action keeps its
    // text, and the remainder gains its "Kalan" prefix.
    page.view.resize({873, 900});
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("customer-file-card-f-2")));
    EXPECT_FALSE(page.view.find(QStringLiteral("files-table"), true));
    EXPECT_FALSE(page.view.find(QStringLiteral("customer-file-row-f-2"), true));
    EXPECT_EQ(page.view.text(QStringLiteral("card-remaining-f-2")), QStringLiteral("Kalan 3.500,00 ₺"));
    EXPECT_EQ(page.view.text(QStringLiteral("file-action-f-2")), QStringLiteral("Tahsilat al"));
    page.view.screenshot(QStringLiteral("daily-files-cards-849"));
}

// Every action ends with a list reload, so each step waits for one more load.
TEST(DailyFilesActionsTest, OpenCollectAndDelete) {
    StandInDialogs dialogs;
    FilesPage page(kAll, {1700, 900});  // every column in view
    ASSERT_TRUE(page.load());

    // A row opens its file; the list reloads after.
    page.view.click(QStringLiteral("customer-file-row-f-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-customer-file-close")));
    EXPECT_EQ(page.view.text(QStringLiteral("test-customer-file-close")), QStringLiteral("f-1"));
    page.view.click(QStringLiteral("test-customer-file-close"));
    ASSERT_TRUE(page.waitLoads(2));

    // "Tahsilat al" reads the file again, with the page's progress shown, and hands that to the
    // collection dialog, which then has the user's turn without it.
    Json fresh = dayFiles()[1];
    // The fresh read is delayed so that the busy bar can be seen before the dialog opens.
    page.server.on("GET", "customer-files/f-2", FakeResponse::delayed(300, fresh));
    page.view.click(QStringLiteral("file-action-f-2"));
    EXPECT_TRUE(page.view.waitForItem(QStringLiteral("files-busy")));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-collection-save")));
    // While the collection dialog is open the page is still busy, but the bar is gone and row
    // deletes are disabled.
    EXPECT_TRUE(page.state()->busy());
    EXPECT_FALSE(page.view.find(QStringLiteral("files-busy"), true));
    EXPECT_FALSE(page.view.property(QStringLiteral("file-delete-f-1"), "enabled").toBool());
    // The file reaches the dialog as JSON text; its total is f-2's 450000 kuruş.
    const std::optional<Json> given = parseJson(page.view.find(QStringLiteral("test-collection-dialog"))
                                                    ->property("customerFile")
                                                    .toString()
                                                    .toUtf8());
    ASSERT_TRUE(given);
    EXPECT_EQ((*given)["sale"]["totalKurus"], 450000);
    page.view.click(QStringLiteral("test-collection-save"));
    ASSERT_TRUE(page.waitLoads(3));

    // Paid meanwhile: no dialog, a message; the list reloads all the same.
    fresh["sale"]["paidKurus"] = 450000;
    page.server.on("GET", "customer-files/f-2", FakeResponse::json(fresh));
    page.view.click(QStringLiteral("file-action-f-2"));
    ASSERT_TRUE(page.waitLoads(4));
    EXPECT_EQ(page.messages.current(), QStringLiteral("Dosyanın güncel ödeme durumunu kontrol edin."));
    EXPECT_FALSE(page.view.find(QStringLiteral("test-collection-dialog"), true));

    // Deleting asks first; "Vazgeç" sends nothing.
    page.view.click(QStringLiteral("file-delete-f-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("confirm-no")));
    EXPECT_EQ(page.view.text(QStringLiteral("confirm-message")),
              QStringLiteral("Bu dosya ve fotoğrafları kalıcı olarak silinsin mi?"));
    // "Vazgeç" on the confirmation sends no delete.
    page.view.click(QStringLiteral("confirm-no"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("confirm-no")));
    EXPECT_EQ(page.server.count("POST", "/api/customer-files/f-1/delete"), 0U);

    // An answer that never comes leaves the deletion journalled; the next try sends the same identifier.
    page.server.on("POST", "customer-files/f-1/delete", FakeResponse::dropped());
    for (size_t attemptNo = 1; attemptNo <= 2; ++attemptNo) {
        page.messages.dismiss();
        page.view.click(QStringLiteral("file-delete-f-1"));
        ASSERT_TRUE(page.view.waitForItem(QStringLiteral("confirm-yes")));
        page.view.click(QStringLiteral("confirm-yes"));
        ASSERT_TRUE(page.view.waitFor(
            [&] { return page.server.count("POST", "/api/customer-files/f-1/delete") == attemptNo; }));
        // Each attempt reloads the list, starting after the four loads so far.
        ASSERT_TRUE(page.waitLoads(4 + attemptNo));
        EXPECT_EQ(page.messages.showing(), attemptNo == 1);
        if (attemptNo == 1) {
            page.server.on("POST", "customer-files/f-1/delete", FakeResponse::json(Json::object()));
        }
    }
    const auto posts = page.server.requestsTo("POST", "/api/customer-files/f-1/delete");
    ASSERT_EQ(posts.size(), 2U);
    // The identical bodies show that the retry reused the journalled operation id and note.
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_EQ(posts[0].json()["note"], "Kullanılmamış müşteri dosyası silindi");
    // The operation id is 36 characters long.
    EXPECT_EQ(posts[0].json()["operationId"].get<std::string>().size(), 36U);
    // The confirmed retry settles the journal entry.
    EXPECT_TRUE(page.signedIn.session->pendingOperations().empty());
}

// With full permissions, the payment-accounts dialog opens, and closing it reloads nothing.
TEST(DailyFilesActionsTest, PaymentAccountsNeedTheirPermission) {
    StandInDialogs dialogs;
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    page.view.click(QStringLiteral("files-payment-accounts"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-payment-destinations-close")));
    page.view.click(QStringLiteral("test-payment-destinations-close"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("test-payment-destinations-close")));
    EXPECT_EQ(page.loads(), 1U);
}

// By keys alone: the table is one Tab stop, Down picks the file that owes, Tab reaches its
// "Tahsilat al" beyond the window's right edge and the table scrolls sideways to show it; Space takes
// the payment, and back on the rows Enter opens a file as a tap does.
TEST(DailyFilesKeyboardTest, APaymentAndAFileByKeysWithTheFocusInView) {
    StandInDialogs dialogs;
    FilesPage page(kAll, {1280, 800});
    ASSERT_TRUE(page.load());
    // The scrolling table is the nearest Flickable above the rows item.
    QQuickItem* rows = page.view.item(QStringLiteral("files-table-rows"));
    QQuickItem* table = rows->parentItem();
    while (table && !table->inherits("QQuickFlickable")) {
        table = table->parentItem();
    }
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(tabTo(page.view, rows));
    page.view.key(Qt::Key_Down);
    QQuickItem* collect = page.view.item(QStringLiteral("file-action-f-2"));
    // Before the Tab, f-2's action lies outside the visible part of the table.
    EXPECT_FALSE(insideView(collect, table)) << "the action column starts beyond the window";
    page.view.key(Qt::Key_Tab);
    ASSERT_EQ(page.view.window()->activeFocusItem(), collect);
    EXPECT_EQ(page.view.text(QStringLiteral("file-action-f-2")), QStringLiteral("Tahsilat al"));
    // Focusing the action scrolled the table sideways until the button was inside both the
    // Flickable and the rows.
    EXPECT_GT(table->property("contentX").toReal(), 0);
    EXPECT_TRUE(insideView(collect, table));
    EXPECT_TRUE(insideView(collect, rows));
    page.view.screenshot(QStringLiteral("daily-files-keyboard"));

    // Space on the focused action reads f-2 once and opens the collection dialog.
    page.server.on("GET", "customer-files/f-2", FakeResponse::json(dayFiles()[1]));
    page.view.key(Qt::Key_Space);
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-collection-save")));
    EXPECT_EQ(page.server.count("GET", "/api/customer-files/f-2"), 1U);
    // Closing the dialog without saving still reloads the list.
    QMetaObject::invokeMethod(page.view.find(QStringLiteral("test-collection-dialog")), "close");
    ASSERT_TRUE(page.waitLoads(2));

    ASSERT_TRUE(tabTo(page.view, rows, 10, true));
    // Back on the rows, Up moves to f-1, and Return opens it as a tap would.
    page.view.key(Qt::Key_Up);
    page.view.key(Qt::Key_Return);
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-customer-file-close")));
    EXPECT_EQ(page.view.text(QStringLiteral("test-customer-file-close")), QStringLiteral("f-1"));
}

// The status box shows the chosen filter's label alone, whole inside its 220 pixels.
TEST(DailyFilesQueryTest, TheStatusBoxShowsTheChosenLabelOnly) {
    FilesPage page(kAll);
    ASSERT_TRUE(page.load());
    const std::pair<const char*, const char*> filters[] = {{"UNPAID", "Ödeme bekleyenler"},
                                                           {"DOCUMENTS", "Belge bekleyenler"},
                                                           {"DONE", "Tamamlananlar"},
                                                           {"ALL", "Tüm geçmiş"},
                                                           {"DAILY", "Tüm durumlar"}};
    // Each chosen filter's box shows just its label, untruncated, within 220 pixels.
    for (const auto& [code, label] : filters) {
        const size_t before = page.loads();
        page.chooseFilter(QString::fromLatin1(code));
        ASSERT_TRUE(page.waitLoads(before + 1)) << code;
        QQuickItem* box = page.view.item(QStringLiteral("files-filter-") + QString::fromLatin1(code));
        // The box's contentItem is the text item actually drawn.
        auto* shown = box->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("text").toString(), QString::fromUtf8(label)) << code;
        EXPECT_FALSE(shown->property("truncated").toBool()) << code;
        EXPECT_LE(box->width(), 220);
    }
}

// Narrow cards: the action button before the delete icon, at the right; a line's items 16 pixels apart
// and its wrapped lines 6 apart; the totals 12 and 4.
TEST(DailyFilesTableTest, CardsKeepTheActionOrderAndTheirSpacings) {
    // 340 pixels is narrow enough that each checked group of three wraps once.
    FilesPage page(kAll, {340, 900});  // each row wraps once
    ASSERT_TRUE(page.load());
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("customer-file-card-f-2")));
    // Scene rectangles, so items in different parents can be compared.
    auto box = [&](const QString& name) {
        QQuickItem* item = page.view.item(name);
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    };

    const QRectF action = box(QStringLiteral("file-action-f-1"));
    const QRectF remove = box(QStringLiteral("file-delete-f-1"));
    const QRectF card = box(QStringLiteral("customer-file-card-f-1"));
    // The delete icon sits 2 pixels right of the action, on the same top, and ends 10 pixels
    // inside the card.
    EXPECT_NEAR(remove.left(), action.right() + 2, 0.5);
    EXPECT_NEAR(remove.top(), action.top(), 0.5);
    EXPECT_NEAR(remove.right(), card.right() - 10, 0.5);  // inside the card's 10 pixels

    struct Row {
        QStringList items;  // in order
        double columnGap;
        double rowGap;
    };
    const Row rows[] = {
        {{"card-quantity-f-2-0", "card-price-f-2-0", "card-stock-f-2-0"}, 16, 6},
        {{"card-total-f-2", "card-paid-f-2", "card-remaining-f-2"}, 12, 4},
    };
    // Walks each group in order. An item on the current line's top must start one column gap after
    // the previous item. Any other item must start a new line one row gap below the tallest bottom
    // so far, at the first item's left. The top comparison is exact, so items on one line must
    // share the same top.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.items.first().toStdString());
        int wraps = 0;
        int besides = 0;
        double lineTop = box(r.items[0]).top();
        double lineBottom = box(r.items[0]).bottom();
        const double left = box(r.items[0]).left();
        for (qsizetype i = 1; i < r.items.size(); ++i) {
            const QRectF before = box(r.items[i - 1]);
            const QRectF item = box(r.items[i]);
            if (item.top() == lineTop) {
                EXPECT_NEAR(item.left(), before.right() + r.columnGap, 0.5);
                ++besides;
            } else {
                EXPECT_NEAR(item.top(), lineBottom + r.rowGap, 0.5);
                EXPECT_NEAR(item.left(), left, 0.5);
                lineTop = item.top();
                ++wraps;
            }
            lineBottom = std::max(lineBottom, item.bottom());
        }
        // Three items give two steps, and these must be exactly one wrap and one item beside
        // another.
        EXPECT_EQ(wraps, 1);
        EXPECT_EQ(besides, 1);
    }
    page.view.screenshot(QStringLiteral("daily-files-cards-340"));
}

// A paid file whose money cannot be read claims no debt, in the table and on the card: its remainder
// is a dash, its status says the payment state is unknown, and it offers no payment.
TEST(DailyFilesTableTest, UnreadableMoneyClaimsNoDebt) {
    // Both amounts are 20-digit strings, too large for 64 bits, so the sale's balance cannot be
    // read.
    const Json file = {{"id", "f-9"},
                       {"kind", "VEHICLE"},
                       {"customerName", "Ayşe Kaya"},
                       {"createdAt", "2026-12-16T08:00:00Z"},
                       {"saleId", "s-9"},
                       {"sale",
                        {{"totalKurus", "99999999999999999999"},
                         {"paidKurus", "99999999999999999999"},
                         {"paymentMethod", "CASH"},
                         {"lines", Json::array({line("000568", 1, 200000, 200000, 0)})}}}};
    struct Layout {
        QSize size;
        const char* shown;
        const char* remainingKey;
        const char* remaining;
    };
    // The same file in the table at 1700 and on a card at 420: a dash for the remainder, not in
    // the debt colour, a grey unknown-payment status, and "Dosyayı aç" instead of a collection.
    for (const Layout& l : {Layout{{1700, 900}, "customer-file-row-f-9", "file-remaining-f-9", "—"},
                            Layout{{420, 900}, "customer-file-card-f-9", "card-remaining-f-9", "Kalan —"}}) {
        SCOPED_TRACE(l.shown);
        // A fresh page per layout, whose answer replaces the four day files with this one file.
        FilesPage page(kAll, l.size);
        page.answer({{"items", Json::array({file})}, {"total", 1}});
        ASSERT_TRUE(page.load());
        ASSERT_TRUE(page.view.waitForItem(QString::fromLatin1(l.shown)));
        EXPECT_EQ(page.view.text(QStringLiteral("file-status-label-f-9")),
                  QStringLiteral("Ödeme durumu bilinmiyor"));
        EXPECT_EQ(page.view.property(QStringLiteral("file-status-label-f-9"), "color").value<QColor>().name(),
                  QStringLiteral("#64748b"));
        EXPECT_EQ(page.view.text(QString::fromLatin1(l.remainingKey)), QString::fromUtf8(l.remaining));
        EXPECT_NE(page.view.property(QString::fromLatin1(l.remainingKey), "color").value<QColor>().name(),
                  QStringLiteral("#b91c1c"));
        EXPECT_EQ(page.view.text(QStringLiteral("file-action-f-9")), QStringLiteral("Dosyayı aç"));
    }
}
