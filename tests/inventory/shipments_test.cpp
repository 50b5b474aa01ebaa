// Shipments between warehouses: the dispatch and receipt bodies and their limits, the cards and pages
// of the shipments page, and a dispatch from the product detail received on that page.
#include <gtest/gtest.h>
#include <QFont>
#include <atomic>
#include <mutex>

#include "core/forms/messagehost.h"
#include "core/look/density.h"
#include "core/shell/pageregistry.h"
#include "inventory/productactions.h"
#include "inventory/productdetail.h"
#include "inventory/shipmentcatalogopener.h"
#include "inventory/shipmentdialogstate.h"
#include "inventory/shipments.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Minimal variant for request building; only its `id` ends up in a dispatch body.
const Json kVariant = {{"id", "p-1"}, {"olimpiaCode", "000568"}, {"colorKey", "BEYAZ"}};

// Builds a shipment of 5 with nothing damaged, so usable + remaining is always 5, e.g. shipment(2)
// has usable 3 and remaining 2. Each key in `changes` replaces the whole top-level value, so a
// changed nested object is not merged.
Json shipment(int remaining, Json changes = Json::object()) {
    Json s = {
        {"id", "s-1"},
        {"productVariant", {{"olimpiaCode", "000568"}, {"colorKey", "BEYAZ"}, {"description", "ÖN CAM"}}},
        {"sourceWarehouse", {{"name", "Merkez"}}},
        {"sourceRack", {{"code", "A-01"}}},
        {"targetWarehouse", {{"name", "Sanayi"}}},
        {"targetWarehouseId", "w-2"},
        {"quantity", 5},
        {"usableQuantity", 5 - remaining},
        {"damagedQuantity", 0},
        {"remainingQuantity", remaining},
        {"createdAt", "2026-03-04T09:05:00Z"},
        {"createdBy", {{"username", "ayse"}}},
        {"note", "Acil"}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        s[it.key()] = it.value();
    }
    return s;
}

// A dispatch from rack r-1 of w-1 to w-2. The note keeps its surrounding spaces, and the expected
// body shows they are sent untrimmed.
ShipmentInput dispatch(const char* quantity) {
    ShipmentInput in;
    in.rack = QStringLiteral("r-1");
    in.sourceWarehouse = QStringLiteral("w-1");
    in.targetWarehouse = QStringLiteral("w-2");
    in.quantityText = QString::fromLatin1(quantity);
    in.damagedText = QStringLiteral("0");
    in.noteText = QStringLiteral(" Acil ");
    return in;
}

// A receipt sets only the target rack and the two counts. There is no warehouse and no note, so
// the body's note is empty.
ShipmentInput receipt(const char* usable, const char* damaged) {
    ShipmentInput in;
    in.rack = QStringLiteral("r-5");
    in.quantityText = QString::fromLatin1(usable);
    in.damagedText = QString::fromLatin1(damaged);
    return in;
}

// Replaces what a field holds.
void retype(ViewHarness& view, const QString& field, const QString& text) {
    // Ctrl+A selects whatever the field still holds, so the typed text replaces it instead of
    // being appended.
    view.typeInto(field, QString());
    view.key(Qt::Key_A, Qt::ControlModifier);
    view.type(text);
}

// True only when building throws `ApiError` with the generic invalid-shipment text; any other
// exception type escapes and fails the test. A successful build returns false.
bool refused(const Json& variant, const std::optional<Json>& shipment, const ShipmentInput& input) {
    try {
        (void)buildShipmentRequest(variant, shipment, QStringLiteral("op-1"), input);
        return false;
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), kShipmentInvalidText);
        return true;
    }
}

}  // namespace

TEST(ShipmentRequestTest, BodiesInOrderWithTheirLimits) {
    // The quantity " 2 " is trimmed and sent as the number 2, and the dispatch goes to
    // `warehouse-shipments`.
    const ShipmentRequest out =
        buildShipmentRequest(kVariant, std::nullopt, QStringLiteral("op-1"), dispatch(" 2 "));
    EXPECT_EQ(out.path.text(), QStringLiteral("warehouse-shipments"));
    // Compares the serialized string, so key order is checked as well as the values.
    EXPECT_EQ(
        out.body.dump(),
        R"({"operationId":"op-1","productVariantId":"p-1","sourceWarehouseId":"w-1","targetWarehouseId":"w-2",)"
        R"("sourceRackId":"r-1","quantity":2,"note":" Acil "})");
    // A receipt takes its shipment id from the shipment, not from the variant (here an empty
    // `Json`), and goes to the `/receive` path.
    const ShipmentRequest in =
        buildShipmentRequest(Json(), shipment(2), QStringLiteral("op-2"), receipt("0", "2"));
    EXPECT_EQ(in.path.text(), QStringLiteral("warehouse-shipments/receive"));
    EXPECT_EQ(
        in.body.dump(),
        R"({"operationId":"op-2","shipmentId":"s-1","rackId":"r-5","usableQuantity":0,"damagedQuantity":2,)"
        R"("note":""})");

    struct Case {
        const char* quantity;
        bool accepted;
    };
    // A dispatch quantity must be a whole number from 1 to 10000. Zero, 10001, negatives, a
    // decimal comma, empty text and letters are refused.
    for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"10000", true}, Case{"10001", false},
                          Case{"-1", false}, Case{"2,5", false}, Case{"", false}, Case{"abc", false}}) {
        EXPECT_EQ(!refused(kVariant, std::nullopt, dispatch(c.quantity)), c.accepted) << c.quantity;
    }
    // Removing either the target warehouse or the source rack makes an otherwise valid dispatch of
    // 1 refused.
    ShipmentInput noTarget = dispatch("1");
    noTarget.targetWarehouse.reset();
    EXPECT_TRUE(refused(kVariant, std::nullopt, noTarget));
    ShipmentInput noRack = dispatch("1");
    noRack.rack.reset();
    EXPECT_TRUE(refused(kVariant, std::nullopt, noRack));

    struct ReceiptCase {
        int remaining;
        const char* usable;
        const char* damaged;
        bool accepted;
    };
    // Usable plus damaged must be at least 1 and at most the remaining amount, neither may be
    // negative, and each is capped at 10000. For example, with remaining 2: 1+1=2 passes, 2+1=3
    // fails and 0+0 fails. With remaining 20000, 10001 usable still fails on the cap. With
    // remaining 0 nothing can be received.
    const ReceiptCase receipts[] = {
        {2, "0", "0", false},        {2, "0", "2", true},          {2, "3", "0", false},
        {2, "2", "1", false},        {2, "1", "1", true},          {2, "1", "-1", false},
        {20000, "10000", "0", true}, {20000, "10001", "0", false}, {20000, "0", "10001", false},
        {0, "1", "0", false},
    };
    for (const ReceiptCase& c : receipts) {
        EXPECT_EQ(!refused(Json(), shipment(c.remaining), receipt(c.usable, c.damaged)), c.accepted)
            << c.remaining << " " << c.usable << "+" << c.damaged;
    }
    // A receipt without a target rack is refused even with a valid count.
    ShipmentInput noReceiptRack = receipt("1", "0");
    noReceiptRack.rack.reset();
    EXPECT_TRUE(refused(Json(), shipment(2), noReceiptRack));
}

TEST(ShipmentRecordsTest, SourceRacksHoldTheProductAndCardsReadLineByLine) {
    const Json racks = Json::array({{{"id", "r-1"}, {"code", "A-01"}},
                                    {{"id", "r-2"}, {"code", "B-01"}},
                                    {{"id", "r-3"}, {"code", "C-01"}}});
    const Json product = {{"balances", Json::array({{{"rackId", "r-3"}, {"quantity", 2}},
                                                    {{"rackId", "r-2"}, {"quantity", 0}},
                                                    {{"rackId", "r-1"}, {"quantity", -1}}})}};
    // Only racks whose balance for the product is above zero are offered: r-3 with 2 stays, while
    // r-2 with 0 and r-1 with -1 drop out. A product without balances offers none.
    const Json offered = sourceRacks(racks, product);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]["id"], "r-3");
    EXPECT_TRUE(sourceRacks(racks, Json::object()).empty());
    EXPECT_TRUE(
        sourceRacks(racks, {{"balances", Json::array({{{"rackId", "r-1"}, {"quantity", 0}}})}}).empty());

    // shipment(2) gives quantity 5, usable 3, damaged 0 and remaining 2, which is the quantities
    // line expected below.
    const ShipmentCard card = shipmentCard(shipment(2));
    EXPECT_EQ(card.title, QStringLiteral("000568 · BEYAZ · ÖN CAM"));
    EXPECT_EQ(card.route, QStringLiteral("Merkez / A-01 → Sanayi"));
    EXPECT_EQ(card.quantities, QStringLiteral("Çıkış 5 · Sağlam teslim 3 · Kırık 0 · Yolda 2"));
    // Only the user suffix is compared; the formatted creation time before it is not checked.
    EXPECT_TRUE(card.created.endsWith(QStringLiteral(" · ayse"))) << card.created.toStdString();
    EXPECT_EQ(card.note, QStringLiteral("Acil"));
    const ShipmentCard bare =
        shipmentCard(shipment(0, {{"createdBy", nullptr}, {"note", nullptr}, {"remainingQuantity", "0"}}));
    EXPECT_TRUE(bare.created.endsWith(QStringLiteral(" · "))) << bare.created.toStdString();
    EXPECT_EQ(bare.note, QString());
    EXPECT_EQ(bare.remaining, 0);
}

namespace {

// A minimal host page for `ProductActions`; `reloads` counts its reload requests so tests can see
// whether a save asked the catalogue to reload.
const QByteArray kHostPage = R"(
import QtQuick
import Pelvoran.Core
import Pelvoran.Inventory
Item {
    id: host
    property SessionController session
    property MessageHost messages
    property int reloads: 0
    ProductActions {
        objectName: "product-actions"
        session: host.session
        messages: host.messages
        onReloadRequested: host.reloads++
    }
})";

// The same, inside the workspace's sizes.
const QByteArray kWorkspaceHostPage = R"(
import QtQuick
import Pelvoran.Core
import Pelvoran.Inventory
Item {
    id: host
    property SessionController session
    property MessageHost messages
    property int reloads: 0
    WorkspaceDensityTheme {
        anchors.fill: parent
        ProductActions {
            objectName: "product-actions"
            session: host.session
            messages: host.messages
            onReloadRequested: host.reloads++
        }
    }
})";

// A product whose balances per rack are supplied by each test; it is served for `products/p-1`.
Json product(Json balances) {
    return {{"id", "p-1"},
            {"olimpiaCode", "000568"},
            {"colorKey", "BEYAZ"},
            {"description", "ÖN CAM"},
            {"listPriceKurus", 250000},
            {"balances", std::move(balances)}};
}

// r-1 is the only rack in w-1, while r-2 and r-5 are both in w-2. w-3 has no racks.
const Json kRacks =
    Json::array({{{"id", "r-1"}, {"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", "Merkez"}}}},
                 {{"id", "r-2"}, {"code", "B-01"}, {"warehouse", {{"id", "w-2"}, {"name", "Sanayi"}}}},
                 {{"id", "r-5"}, {"code", "S-05"}, {"warehouse", {{"id", "w-2"}, {"name", "Sanayi"}}}}});
const Json kWarehouses = Json::array({{{"id", "w-1"}, {"name", "Merkez"}},
                                      {{"id", "w-2"}, {"name", "Sanayi"}},
                                      {{"id", "w-3"}, {"name", "Depo 3"}}});

// `server` is declared before `signedIn`, so the fake server exists when the session signs in
// against it. Responses for the product, racks and warehouses are registered before the page
// loads. `actions` is found by type and stays null if loading failed.
struct DetailHost {
    explicit DetailHost(Json balances,
                        std::vector<std::string> permissions = {"catalog.read", "stock.adjust"},
                        bool inWorkspace = false)
        : signedIn(server, "OWNER", std::move(permissions)) {
        server.on("GET", "products/p-1", FakeResponse::json(product(std::move(balances))));
        server.on("GET", "racks", FakeResponse::json(kRacks));
        server.on("GET", "warehouses", FakeResponse::json(kWarehouses));
        root = view.loadInline(inWorkspace ? kWorkspaceHostPage : kHostPage,
                               {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        actions = root ? root->findChild<ProductActions*>() : nullptr;
    }

    // Opens the product detail straight through `ProductActions`, waits until its dialog reports
    // opened, then clicks the shipment button. It returns false at the first step that fails, and
    // it does not wait for the shipment dialog itself.
    bool chooseShipment() {
        if (!actions || !actions->openProductDetail(Json{{"id", "p-1"}})) {
            return false;
        }
        if (!view.waitFor([this] {
                QObject* dialog = view.find(QStringLiteral("product-detail-dialog"), true);
                return dialog && dialog->property("opened").toBool();
            })) {
            return false;
        }
        view.click(QStringLiteral("product-detail-shipment"));
        return true;
    }

    // Opens a chooser, picks `item` and waits until its popup is gone, so the next step sees the
    // chosen value.
    void pick(const QString& field, const QString& item) {
        view.click(field);
        ASSERT_TRUE(view.waitForItem(item));
        view.click(item);
        ASSERT_TRUE(view.waitForGone(item));
    }

    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view{{1100, 800}};
    QObject* root = nullptr;
    ProductActions* actions = nullptr;
};

}  // namespace

TEST(ShipmentFromCatalogTest, WithoutStockOnARackNothingOpens) {
    // Both balances are zero or below, so `sourceRacks` would offer nothing.
    DetailHost host(
        Json::array({{{"rackId", "r-1"}, {"quantity", 0}}, {{"rackId", "r-2"}, {"quantity", -2}}}));
    ASSERT_TRUE(host.chooseShipment());
    ASSERT_TRUE(host.view.waitFor([&] { return host.messages.showing(); }));
    EXPECT_EQ(host.messages.current(), QStringLiteral("Sevk için kaynak rafta stok bulunmalıdır."));
    EXPECT_EQ(host.view.find(QStringLiteral("shipment-dialog"), true), nullptr);
    // Racks and warehouses are still each loaded once, before the check that ends in the message.
    // The racks request has no query, so all racks are asked for.
    EXPECT_EQ(host.server.count("GET", "racks"), 1u);
    EXPECT_EQ(host.server.count("GET", "warehouses"), 1u);
    EXPECT_TRUE(host.server.requestsTo("GET", "racks")[0].query.empty());
    // Nothing was saved, so no reload was requested.
    EXPECT_EQ(host.root->property("reloads").toInt(), 0);
}

TEST(ShipmentFromCatalogTest, AFailedLoadIsShownAsAMessage) {
    DetailHost host(Json::array({{{"rackId", "r-1"}, {"quantity", 3}}}));
    // Registered after the host's constructor, this replaces its warehouses response with a
    // failing one whose message is then shown.
    host.server.on("GET", "warehouses", FakeResponse::json({{"message", "Depolar okunamadı."}}, 500));
    ASSERT_TRUE(host.chooseShipment());
    ASSERT_TRUE(host.view.waitFor([&] { return host.messages.showing(); }));
    EXPECT_EQ(host.messages.current(), QStringLiteral("Depolar okunamadı."));
    EXPECT_EQ(host.view.find(QStringLiteral("shipment-dialog"), true), nullptr);
}

// Opened from the catalogue inside the workspace, the dispatch has the workspace's desktop sizes, as
// the receipt opened from the shipments page has.
TEST(ShipmentFromCatalogTest, TheDispatchHasTheWorkspaceSizes) {
    // `true` selects the workspace host page, so the dialog sits inside the workspace density
    // theme.
    DetailHost host(Json::array({{{"rackId", "r-1"}, {"quantity", 3}}}), {"catalog.read", "stock.adjust"},
                    true);
    ASSERT_TRUE(host.chooseShipment());
    ASSERT_TRUE(host.view.waitForItem(QStringLiteral("shipment-dialog")));
    QObject* dialog = host.view.find(QStringLiteral("shipment-dialog"));
    EXPECT_TRUE(DensityAttached::compactAt(dialog));
    // 32-pixel buttons, 36-pixel inputs, the title at weight 600.
    EXPECT_DOUBLE_EQ(host.view.item(QStringLiteral("shipment-save"))->height(), 32);
    EXPECT_DOUBLE_EQ(host.view.item(QStringLiteral("shipment-quantity"))
                         ->property("background")
                         .value<QQuickItem*>()
                         ->height(),
                     36);
    // The dialog's header item is its title; its font weight is what is checked.
    auto* title = dialog->property("header").value<QQuickItem*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("font").value<QFont>().weight(), 600);
    host.view.screenshot(QStringLiteral("shipment-dispatch-dialog"));
}

TEST(ShipmentFlowTest, DispatchedFromTheProductDetailAndReceivedOnTheShipmentsPage) {
    DetailHost host(
        Json::array({{{"rackId", "r-1"}, {"quantity", 3}}, {{"rackId", "r-2"}, {"quantity", 0}}}));
    std::atomic<int> dispatches{0};
    // The first dispatch answers 503 and any later one succeeds, so the first save ends with an
    // unknown outcome and the retry succeeds.
    host.server.on("POST", "warehouse-shipments", [&dispatches](const RecordedRequest&) {
        return ++dispatches == 1 ? FakeResponse::json({{"message", "Sunucu meşgul."}}, 503)
                                 : FakeResponse::json({{"id", "s-1"}});
    });
    ASSERT_TRUE(host.chooseShipment());
    ASSERT_TRUE(host.view.waitForItem(QStringLiteral("shipment-dialog")));
    EXPECT_EQ(host.view.property(QStringLiteral("shipment-dialog"), "title"),
              QStringLiteral("Ambarlar arası sevk"));
    EXPECT_EQ(host.view.text(QStringLiteral("shipment-summary")), QStringLiteral("000568 · BEYAZ"));
    // A dispatch starts with quantity 1 and has no damaged field; damaged counts belong only to
    // receipts.
    EXPECT_EQ(host.view.text(QStringLiteral("shipment-quantity")), QStringLiteral("1"));
    EXPECT_EQ(host.view.find(QStringLiteral("shipment-damaged"), true), nullptr);

    // Only the rack holding the product is offered; the target never offers the source.
    host.pick(QStringLiteral("source-warehouse"), QStringLiteral("source-warehouse-item-w-1"));
    // The object names carry the chosen source and target warehouse ids; "null" means no target
    // has been chosen yet.
    host.pick(QStringLiteral("source-rack-w-1-null"), QStringLiteral("source-rack-item-r-1"));
    host.view.click(QStringLiteral("shipment-target-w-1-null"));
    ASSERT_TRUE(host.view.waitForItem(QStringLiteral("shipment-target-item-w-2")));
    EXPECT_EQ(host.view.find(QStringLiteral("shipment-target-item-w-1"), true), nullptr);
    host.view.click(QStringLiteral("shipment-target-item-w-2"));
    // After w-2 is picked, the target control's name changes to include both ids, which is what
    // this wait detects.
    ASSERT_TRUE(host.view.waitForItem(QStringLiteral("shipment-target-w-1-w-2")));

    // Quantity 0 is refused in the dialog, and the count below confirms no request was sent.
    retype(host.view, QStringLiteral("shipment-quantity"), QStringLiteral("0"));
    host.view.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(host.view.waitForItem(QStringLiteral("shipment-error")));
    EXPECT_EQ(host.view.text(QStringLiteral("shipment-error")), kShipmentInvalidText);
    EXPECT_EQ(host.server.count("POST", "warehouse-shipments"), 0u);

    retype(host.view, QStringLiteral("shipment-quantity"), QStringLiteral("2"));
    host.view.typeInto(QStringLiteral("shipment-note"), QStringLiteral("Acil"));
    host.view.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(host.view.waitFor([&] {
        return host.view.text(QStringLiteral("shipment-error")) ==
               kOutcomeUnknownText + QStringLiteral(" Sunucu meşgul.");
    }));
    // The outcome is unknown: the inputs stay on what was sent, which is what goes again.
    EXPECT_EQ(host.view.text(QStringLiteral("shipment-save")), QStringLiteral("Aynı işlemi yeniden dene"));
    EXPECT_FALSE(host.view.property(QStringLiteral("shipment-quantity"), "enabled").toBool());
    host.view.screenshot(QStringLiteral("shipment-dispatch"));
    host.view.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(host.view.waitForGone(QStringLiteral("shipment-dialog")));
    ASSERT_TRUE(host.view.waitFor([&] { return host.root->property("reloads").toInt() == 1; }));
    EXPECT_EQ(
        host.messages.current(),
        QStringLiteral("Sevk çıkışı yapıldı. Teslimi Depolar Arası Sevk bölümünden kaydedebilirsiniz."));
    // Two posts with identical bodies, including `operationId`: the retry reuses the operation id
    // of the first attempt.
    const auto posts = host.server.requestsTo("POST", "warehouse-shipments");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, posts[1].body);
    const std::string id = posts[1].json()["operationId"];
    // The note typed without spaces is sent as "Acil", and the rack chosen from the detail is r-1.
    EXPECT_EQ(posts[1].body,
              R"({"operationId":")" + id +
                  R"(","productVariantId":"p-1","sourceWarehouseId":"w-1","targetWarehouseId":"w-2",)"
                  R"("sourceRackId":"r-1","quantity":2,"note":"Acil"})");

    // The shipments page: the card, then a split receipt on a rack of the target warehouse.
    std::mutex lock;
    // The listed shipment starts with 2 sent, none received and 2 remaining. The GET and receive
    // handlers share it under `lock`.
    Json listed = shipment(2, {{"usableQuantity", 0}, {"quantity", 2}});
    host.server.on("GET", "warehouse-shipments", [&](const RecordedRequest&) {
        std::lock_guard<std::mutex> hold(lock);
        return FakeResponse::json({{"items", Json::array({listed})}, {"total", 1}});
    });
    // The receipt's rack choices come only from the target warehouse's racks, r-2 and r-5.
    host.server.on("GET", "racks", FakeResponse::json(Json::array({kRacks[1], kRacks[2]})));
    // Applies each receipt to `listed` so the next list load shows it. For example, the first
    // receipt of 1+0 turns remaining 2 into 1 and usable 0 into 1.
    host.server.on("POST", "warehouse-shipments/receive", [&](const RecordedRequest& request) {
        std::lock_guard<std::mutex> hold(lock);
        const Json body = request.json();
        const int got = body["usableQuantity"].get<int>() + body["damagedQuantity"].get<int>();
        listed["remainingQuantity"] = listed["remainingQuantity"].get<int>() - got;
        listed["usableQuantity"] = listed["usableQuantity"].get<int>() + body["usableQuantity"].get<int>();
        listed["damagedQuantity"] = listed["damagedQuantity"].get<int>() + body["damagedQuantity"].get<int>();
        return FakeResponse::json(Json::object());
    });
    ViewHarness pageView({1100, 800});
    const auto entry = registeredPage(QStringLiteral("shipments"));
    ASSERT_TRUE(entry.has_value());
    ASSERT_NE(pageView.load(entry->url,
                            {{QStringLiteral("session"), QVariant::fromValue(host.signedIn.session.get())},
                             {QStringLiteral("messages"), QVariant::fromValue(&host.messages)}}),
              nullptr);
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-receive-s-1")));
    EXPECT_EQ(host.server.requestsTo("GET", "warehouse-shipments")[0].param("offset"), "0");
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-quantities-s-1")),
              QStringLiteral("Çıkış 2 · Sağlam teslim 0 · Kırık 0 · Yolda 2"));
    // With a total of 1 there is no other page, so both paging buttons stay disabled.
    EXPECT_EQ(pageView.text(QStringLiteral("shipments-total")), QStringLiteral("1 sevk"));
    EXPECT_FALSE(pageView.property(QStringLiteral("shipments-previous"), "enabled").toBool());
    EXPECT_FALSE(pageView.property(QStringLiteral("shipments-next"), "enabled").toBool());

    pageView.click(QStringLiteral("shipment-receive-s-1"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-dialog")));
    // The racks for the receipt are requested for the shipment's `targetWarehouseId`, w-2.
    EXPECT_EQ(host.server.requestsTo("GET", "racks").back().param("warehouseId"), "w-2");
    EXPECT_EQ(pageView.property(QStringLiteral("shipment-dialog"), "title"),
              QStringLiteral("Sevki teslim al"));
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-summary")), QStringLiteral("Merkez → Sanayi"));
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-remaining")), QStringLiteral("Kalan sevk: 2 adet"));
    // The usable field starts at the remaining amount, 2, and the damaged field starts at 0.
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-quantity")), QStringLiteral("2"));
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-damaged")), QStringLiteral("0"));
    // Filled, each field still says what it counts.
    EXPECT_EQ(pageView.shownLabel(QStringLiteral("shipment-quantity")),
              QStringLiteral("Sağlam teslim alınan adet"));
    EXPECT_EQ(pageView.shownLabel(QStringLiteral("shipment-damaged")),
              QStringLiteral("Kırık / hasarlı adet"));
    pageView.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-error")));
    EXPECT_EQ(pageView.text(QStringLiteral("shipment-error")), kShipmentInvalidText);  // no rack chosen yet

    pageView.click(QStringLiteral("shipment-target-rack"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-target-rack-item-r-5")));
    pageView.click(QStringLiteral("shipment-target-rack-item-r-5"));
    ASSERT_TRUE(pageView.waitForGone(QStringLiteral("shipment-target-rack-item-r-5")));
    // Receiving 1 of 2 leaves 1 in transit, so after the save the card updates and its receive
    // button remains.
    retype(pageView, QStringLiteral("shipment-quantity"), QStringLiteral("1"));
    pageView.screenshot(QStringLiteral("shipment-receipt"));
    pageView.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(pageView.waitForGone(QStringLiteral("shipment-dialog")));
    ASSERT_TRUE(pageView.waitFor([&] {
        return pageView.text(QStringLiteral("shipment-quantities-s-1")) ==
               QStringLiteral("Çıkış 2 · Sağlam teslim 1 · Kırık 0 · Yolda 1");
    }));
    EXPECT_NE(pageView.find(QStringLiteral("shipment-receive-s-1"), true), nullptr);

    // The second receipt records the last unit as damaged; remaining reaches 0, the card shows its
    // completed marker and loses the receive button.
    pageView.click(QStringLiteral("shipment-receive-s-1"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-target-rack")));
    pageView.click(QStringLiteral("shipment-target-rack"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-target-rack-item-r-5")));
    pageView.click(QStringLiteral("shipment-target-rack-item-r-5"));
    ASSERT_TRUE(pageView.waitForGone(QStringLiteral("shipment-target-rack-item-r-5")));
    retype(pageView, QStringLiteral("shipment-quantity"), QStringLiteral("0"));
    retype(pageView, QStringLiteral("shipment-damaged"), QStringLiteral("1"));
    pageView.click(QStringLiteral("shipment-save"));
    ASSERT_TRUE(pageView.waitForItem(QStringLiteral("shipment-complete-s-1")));
    EXPECT_EQ(pageView.find(QStringLiteral("shipment-receive-s-1"), true), nullptr);
    pageView.screenshot(QStringLiteral("shipments-page"));

    const auto receipts = host.server.requestsTo("POST", "warehouse-shipments/receive");
    ASSERT_EQ(receipts.size(), 2u);
    const std::string first = receipts[0].json()["operationId"];
    EXPECT_EQ(receipts[0].body,
              R"({"operationId":")" + first +
                  R"(","shipmentId":"s-1","rackId":"r-5","usableQuantity":1,"damagedQuantity":0,"note":""})");
    // Each receipt is its own operation, so unlike the dispatch retry the two bodies carry
    // different operation ids.
    EXPECT_NE(receipts[1].json()["operationId"], first);
    EXPECT_EQ(receipts[1].json()["damagedQuantity"], 1);
}

TEST(ShipmentsPageTest, PagesOfAHundredAndNoReceiptWithoutStockAdjust) {
    FakeServer server;
    // With only `stock.read`, cards are listed without receive buttons.
    SignedInSession signedIn(server, "OWNER", {"stock.read"});
    // Answers 100 cards at offset 0 and 1 card at any other offset, always with a total of 101.
    // Ids follow the offset, e.g. s-0 to s-99, then s-100.
    server.on("GET", "warehouse-shipments", [](const RecordedRequest& request) {
        const int offset = std::stoi(request.param("offset"));
        Json items = Json::array();
        for (int i = 0; i < (offset == 0 ? 100 : 1); ++i) {
            items.push_back(shipment(2, {{"id", "s-" + std::to_string(offset + i)}}));
        }
        return FakeResponse::json({{"items", items}, {"total", 101}});
    });
    MessageHost messages;
    ViewHarness view({1000, 700});
    const auto entry = registeredPage(QStringLiteral("shipments"));
    ASSERT_TRUE(entry.has_value());
    QObject* root =
        view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                               {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
    ASSERT_NE(root, nullptr);
    // The page exposes its model, whose `cards()` size shows when the other page has replaced the
    // first.
    auto* model = root->property("pageModel").value<ShipmentsPageModel*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("shipment-card-s-0")));
    EXPECT_EQ(view.find(QStringLiteral("shipment-receive-s-0"), true), nullptr);
    EXPECT_EQ(view.text(QStringLiteral("shipments-total")), QStringLiteral("101 sevk"));
    EXPECT_FALSE(view.property(QStringLiteral("shipments-previous"), "enabled").toBool());
    ASSERT_TRUE(view.property(QStringLiteral("shipments-next"), "enabled").toBool());

    view.click(QStringLiteral("shipments-next"));
    ASSERT_TRUE(view.waitFor([&] { return model->cards().size() == 1; }));
    EXPECT_EQ(server.requestsTo("GET", "warehouse-shipments").back().param("offset"), "100");
    // Paging sends only the `offset` parameter; the next page starts at 100 because pages hold 100
    // cards.
    EXPECT_EQ(server.requestsTo("GET", "warehouse-shipments").back().params.size(), 1u);
    EXPECT_TRUE(view.property(QStringLiteral("shipments-previous"), "enabled").toBool());
    EXPECT_FALSE(view.property(QStringLiteral("shipments-next"), "enabled").toBool());
    view.click(QStringLiteral("shipments-previous"));
    ASSERT_TRUE(view.waitFor([&] { return model->cards().size() == 100; }));
    EXPECT_EQ(server.requestsTo("GET", "warehouse-shipments").back().param("offset"), "0");
    const size_t loads = server.count("GET", "warehouse-shipments");
    // Refresh reloads the current page once more, measured against the count before the click.
    view.click(QStringLiteral("shipments-refresh"));
    ASSERT_TRUE(view.waitFor([&] { return server.count("GET", "warehouse-shipments") == loads + 1; }));
}

TEST(ShipmentsPageTest, AReceiptNeedsARackInTheTargetWarehouse) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"stock.read", "stock.adjust"});
    server.on("GET", "warehouse-shipments",
              FakeResponse::json({{"items", Json::array({shipment(2)})}, {"total", 1}}));
    // The target warehouse has no racks, so the receipt cannot choose one.
    server.on("GET", "racks", FakeResponse::json(Json::array()));
    MessageHost messages;
    ViewHarness view({1000, 700});
    const auto entry = registeredPage(QStringLiteral("shipments"));
    ASSERT_NE(view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                     {QStringLiteral("messages"), QVariant::fromValue(&messages)}}),
              nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("shipment-receive-s-1")));
    view.click(QStringLiteral("shipment-receive-s-1"));
    // Clicking receive ends in a message asking for a rack in the target warehouse, and no dialog
    // opens.
    ASSERT_TRUE(view.waitFor([&] { return messages.showing(); }));
    EXPECT_EQ(messages.current(), QStringLiteral("Hedef ambara önce raf ekleyin."));
    EXPECT_EQ(view.find(QStringLiteral("shipment-dialog"), true), nullptr);
}
