// The movements list: how each posted movement reads, and the page against the fake server.
#include <gtest/gtest.h>
#include <QDateTime>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "inventory/stockmovements.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Every movement built here carries the same product variant with code 000568, which is why every
// expected title begins with "000568". The type defaults to RECEIPT.
Json movement(Json delta, Json rack, Json createdAt, std::string type = "RECEIPT") {
    Json m = {{"productVariant", {{"olimpiaCode", "000568"}, {"description", "ÖN CAM SENSÖRLÜ"}}},
              {"type", type},
              {"quantityDelta", std::move(delta)},
              {"rack", std::move(rack)}};
    // A null createdAt leaves the key out altogether rather than storing a JSON null, so the
    // nullptr cases check a movement that has no time field.
    if (!createdAt.is_null()) {
        m["createdAt"] = std::move(createdAt);
    }
    return m;
}

// The warehouse name and the rack code together give the expected "Merkez / A-01" prefix of the
// detail line.
const Json kRack = {{"id", "r-1"}, {"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", "Merkez"}}}};

// Builds the expected time text from the same instant in the machine's own zone, so the cases hold
// under any time zone setting. For example, 07:04Z is shown as local dd.MM.yyyy HH:mm.
QString localTime(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Hands the page its session and message host as initial properties. Callers assert the result is
// non-null, so a page that fails to load stops the test there.
QObject* loadPage(ViewHarness& view, SignedInSession& signedIn, MessageHost& messages) {
    return view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockMovementsPage.qml")),
                     {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                      {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
}

}  // namespace

// A positive delta gets a leading "+", while zero and negative deltas print as they are. The
// string "4" is read as the number 4 and shown as "+4".
TEST(StockMovementLineTest, TitleCarriesASignOnlyForAdditions) {
    struct Case {
        Json delta;
        const char* title;
    };
    const Case cases[] = {
        {5, "000568 · RECEIPT · +5 adet"},
        {-3, "000568 · RECEIPT · -3 adet"},
        {0, "000568 · RECEIPT · 0 adet"},
        {"4", "000568 · RECEIPT · +4 adet"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stockMovementLine(movement(c.delta, kRack, "2026-03-05T07:04:00Z")).title,
                  QString::fromUtf8(c.title))
            << c.delta.dump();
    }
}

// A type outside the known kinds passes into the title unchanged. The time is left out because the
// title does not use it.
TEST(StockMovementLineTest, AnUnknownTypeIsShownAsItsCode) {
    EXPECT_EQ(stockMovementLine(movement(2, kRack, nullptr, "SHELF_AUDIT_X")).title,
              QStringLiteral("000568 · SHELF_AUDIT_X · +2 adet"));
}

TEST(StockMovementLineTest, SubtitleNamesTheRackAndTheTime) {
    // A rack with no id and an empty warehouse name: the expected detail drops the warehouse and
    // the slash and keeps only the code "B-07".
    const Json nameless = {{"code", "B-07"}, {"warehouse", {{"id", "w-2"}, {"name", ""}}}};
    struct Case {
        Json rack;
        Json createdAt;
        QString detail;
    };
    // The cases cover a missing rack (shown as "Raf —"), a missing time and an unparseable time
    // (both shown as "—").
    const Case cases[] = {
        {kRack, "2026-03-05T07:04:00Z",
         QStringLiteral("Merkez / A-01 · ") + localTime("2026-03-05T07:04:00Z")},
        {nullptr, "2026-03-05T07:04:00Z", QStringLiteral("Raf — · ") + localTime("2026-03-05T07:04:00Z")},
        {nameless, nullptr, QStringLiteral("B-07 · —")},
        {kRack, "dün öğlen", QStringLiteral("Merkez / A-01 · —")},
    };
    for (const Case& c : cases) {
        const StockMovementLine line = stockMovementLine(movement(1, c.rack, c.createdAt));
        EXPECT_EQ(line.detail, c.detail) << c.rack.dump() << c.createdAt.dump();
        // The description comes from the product variant as is, whatever the rack and time are.
        EXPECT_EQ(line.description, QStringLiteral("ÖN CAM SENSÖRLÜ"));
    }
}

TEST(StockMovementsPageTest, ShowsOneCardPerMovementInTheServersOrder) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.history.read"});
    // The second movement has neither rack nor time and is a DAMAGE, so the page must render a
    // sparse entry next to a full one.
    server.on("GET", "stock/movements",
              FakeResponse::json(Json::array(
                  {movement(4, kRack, "2026-03-05T07:04:00Z"), movement(-1, nullptr, nullptr, "DAMAGE")})));
    MessageHost messages;
    ViewHarness view;
    ASSERT_NE(loadPage(view, signedIn, messages), nullptr);

    // Waiting for the card with index 1 means both cards exist before their texts are read. The
    // index in each card's name follows the server's array order.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-movement-1")));
    EXPECT_EQ(view.text(QStringLiteral("stock-movement-0")), QStringLiteral("000568 · RECEIPT · +4 adet"));
    EXPECT_EQ(view.text(QStringLiteral("stock-movement-1")), QStringLiteral("000568 · DAMAGE · -1 adet"));
    // Exactly one request is sent, and it has an empty query, so the page asks for the list
    // without any filter or paging parameters.
    EXPECT_EQ(server.count("GET", "stock/movements"), 1u);
    EXPECT_EQ(server.requestsTo("GET", "stock/movements")[0].query, "");
    view.screenshot(QStringLiteral("stock-movements"));
}

TEST(StockMovementsPageTest, AnEmptyListSaysSo) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.history.read"});
    // An empty array is a successful load, not an error, so the page's empty-state text is
    // expected instead.
    server.on("GET", "stock/movements", FakeResponse::json(Json::array()));
    MessageHost messages;
    ViewHarness view;
    ASSERT_NE(loadPage(view, signedIn, messages), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-movements-empty")));
    EXPECT_EQ(view.text(QStringLiteral("stock-movements-empty")), QStringLiteral("Henüz stok hareketi yok."));
    // No card with index 0 may exist alongside the empty text.
    EXPECT_EQ(view.find(QStringLiteral("stock-movement-0")), nullptr);
}

TEST(StockMovementsPageTest, AFailedLoadOffersARetryThatAsksAgain) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.history.read"});
    // The page is expected to show the server's own "message" text from a 500 body.
    server.on("GET", "stock/movements", FakeResponse::json({{"message", "Hareketler okunamadı."}}, 500));
    MessageHost messages;
    ViewHarness view;
    ASSERT_NE(loadPage(view, signedIn, messages), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("async-error-text")));
    EXPECT_EQ(view.text(QStringLiteral("async-error-text")), QStringLiteral("Hareketler okunamadı."));

    // The retry receives this one-item list, so a card with index 0 appearing proves that the
    // retry reloaded.
    server.on("GET", "stock/movements", FakeResponse::json(Json::array({movement(1, kRack, nullptr)})));
    view.click(QStringLiteral("async-retry"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-movement-0")));
    // Two GETs in total: the retry sends a fresh request instead of reusing the failed answer.
    EXPECT_EQ(server.count("GET", "stock/movements"), 2u);
}

TEST(StockMovementsPageTest, AnAnswerThatIsNotAListFails) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.history.read"});
    // An object that wraps the array under "items" is not a top-level list, so the model rejects
    // it with the fixed format text.
    server.on("GET", "stock/movements", FakeResponse::json({{"items", Json::array()}}));
    StockMovementsModel model;
    model.setSession(signedIn.session.get());
    // The model is driven without any view. qWaitFor spins the event loop until the loader reports
    // an error or the wait times out.
    model.loader()->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.loader()->hasError(); }));
    EXPECT_EQ(model.loader()->error(), QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
}

TEST(StockMovementsPageTest, IsTheMovementsSectionsPage) {
    // The page registry maps the "movements" section to this page's QML URL.
    const auto entry = registeredPage(QStringLiteral("movements"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->url, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/StockMovementsPage.qml")));
}
