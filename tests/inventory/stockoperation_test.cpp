// Stock operations: the request each kind sends, what the dialog refuses, and saves against the fake
// server with one operation identifier per opening.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <thread>

#include "core/forms/messagehost.h"
#include "inventory/productactions.h"
#include "inventory/productdetail.h"
#include "inventory/stockoperation.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Two balances sit on r-1, with versions 7 and 99, and one on r-2 stores its version as the string
// "2". This lets the request tests show that the first matching balance wins and that a string
// version is read as a number.
const Json kProduct = {
    {"id", "p-1"},
    {"olimpiaCode", "000568"},
    {"variantLabel", ""},
    {"balances",
     Json::array({{{"rackId", "r-1"}, {"rack", {{"code", "A-01"}}}, {"quantity", 3}, {"version", 7}},
                  {{"rackId", "r-2"}, {"rack", {{"code", "B-01"}}}, {"quantity", 0}, {"version", "2"}},
                  {{"rackId", "r-1"}, {"rack", {{"code", "A-01"}}}, {"quantity", 1}, {"version", 99}}})}};

// Each rack belongs to one warehouse: r-1 to w-1 and r-2 to w-2.
const Json kRacks = Json::array({{{"id", "r-1"}, {"code", "A-01"}, {"warehouseId", "w-1"}},
                                 {{"id", "r-2"}, {"code", "B-01"}, {"warehouseId", "w-2"}}});
const Json kWarehouses =
    Json::array({{{"id", "w-1"}, {"name", "Merkez"}}, {{"id", "w-2"}, {"name", "Sanayi"}}});
// p-1 is the product itself. p-2 and p-3 are its siblings, and only p-2 has a label.
const Json kVariants = Json::array({{{"id", "p-1"}, {"variantLabel", ""}},
                                    {{"id", "p-2"}, {"variantLabel", "Sensörlü"}},
                                    {{"id", "p-3"}, {"variantLabel", ""}}});

// The defaults produce a valid RECEIPT. The reason's leading and trailing spaces show up trimmed
// as "İrsaliye 12" in every expected note.
StockOperationInput input(const char* kind, const char* sourceRack = "r-1", const char* quantity = "5",
                          const char* reason = "  İrsaliye 12 ") {
    StockOperationInput in;
    in.kind = QString::fromLatin1(kind);
    // A null source rack leaves both the source rack and the source warehouse unset, which gives
    // the missing-source refusal case. Target fields are set for every kind.
    if (sourceRack) {
        in.sourceRack = QString::fromLatin1(sourceRack);
        in.sourceWarehouse = QStringLiteral("w-1");
    }
    in.targetRack = QStringLiteral("r-2");
    in.targetWarehouse = QStringLiteral("w-2");
    in.targetVariant = QStringLiteral("p-2");
    in.quantityText = QString::fromUtf8(quantity);
    in.reasonText = QString::fromUtf8(reason);
    return in;
}

// dump() writes compact JSON in the object's key order, so comparing the string checks the key
// order as well as the values.
std::string bodyOf(const StockRequest& request) {
    return request.body.dump();
}

}  // namespace

TEST(StockRequestTest, EachKindGoesToItsEndpointWithItsKeysInOrder) {
    const ProductVariant product = ProductVariant::fromJson(kProduct);
    struct Case {
        StockOperationInput in;
        const char* path;
        const char* body;
    };
    // OPENING with rack r-2 still sends warehouseId w-1, the warehouse taken from the input. Only
    // COUNT_ADJUSTMENT adds expectedVersion: 7 from the first r-1 balance (not 99), 2 from the
    // string version, and 0 for a rack with no balance.
    const Case cases[] = {
        {input("RECEIPT"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-1","warehouseId":"w-1","quantity":5,)"
         R"("kind":"RECEIPT","note":"İrsaliye 12"})"},
        {input("OPENING", "r-2", "0"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-2","warehouseId":"w-1","quantity":0,)"
         R"("kind":"OPENING","note":"İrsaliye 12"})"},
        {input("DAMAGE", "r-1", "2"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-1","warehouseId":"w-1","quantity":2,)"
         R"("kind":"DAMAGE","note":"İrsaliye 12"})"},
        // The first balance on the source rack gives the version.
        {input("COUNT_ADJUSTMENT", "r-1", "4"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-1","warehouseId":"w-1","quantity":4,)"
         R"("kind":"COUNT_ADJUSTMENT","expectedVersion":7,"note":"İrsaliye 12"})"},
        {input("COUNT_ADJUSTMENT", "r-2", "4"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-2","warehouseId":"w-1","quantity":4,)"
         R"("kind":"COUNT_ADJUSTMENT","expectedVersion":2,"note":"İrsaliye 12"})"},
        // No balance on that rack: version 0.
        {input("COUNT_ADJUSTMENT", "r-9", "4"), "stock/change",
         R"({"operationId":"op-1","productVariantId":"p-1","rackId":"r-9","warehouseId":"w-1","quantity":4,)"
         R"("kind":"COUNT_ADJUSTMENT","expectedVersion":0,"note":"İrsaliye 12"})"},
        // A move carries no note although it needs a reason.
        {input("TRANSFER"), "stock/transfer-rack",
         R"({"operationId":"op-1","productVariantId":"p-1","sourceRackId":"r-1","sourceWarehouseId":"w-1",)"
         R"("targetRackId":"r-2","targetWarehouseId":"w-2","quantity":5})"},
        {input("RECLASSIFY"), "stock/reclassify",
         R"({"operationId":"op-1","sourceProductVariantId":"p-1","targetProductVariantId":"p-2",)"
         R"("sourceRackId":"r-1","sourceWarehouseId":"w-1","targetRackId":"r-2","targetWarehouseId":"w-2",)"
         R"("quantity":5,"note":"İrsaliye 12"})"},
    };
    for (const Case& c : cases) {
        // A fixed identifier, op-1, lets the bodies be compared as literal strings.
        const StockRequest request = buildStockRequest(product, QStringLiteral("op-1"), c.in);
        EXPECT_EQ(request.path.text(), QString::fromLatin1(c.path)) << c.body;
        EXPECT_EQ(bodyOf(request), c.body);
    }
    // TRANSFER sends 7 keys and RECLASSIFY 9. Neither carries "kind" or expectedVersion, and
    // TRANSFER has no note.
    EXPECT_EQ(buildStockRequest(product, QStringLiteral("op-1"), input("TRANSFER")).body.size(), 7u);
    EXPECT_EQ(buildStockRequest(product, QStringLiteral("op-1"), input("RECLASSIFY")).body.size(), 9u);
}

TEST(StockRequestTest, IncompleteInputIsRefusedWithOneText) {
    const ProductVariant product = ProductVariant::fromJson(kProduct);
    StockOperationInput noTarget = input("TRANSFER");
    noTarget.targetRack.reset();
    StockOperationInput reclassifyNoTarget = input("RECLASSIFY");
    reclassifyNoTarget.targetRack.reset();
    // The refused inputs are: a missing source, a missing target for the two moving kinds, a
    // negative quantity, decimals written with a comma or a point, an empty or non-numeric
    // quantity, and reasons that trim to one character or to nothing.
    const StockOperationInput refused[] = {
        input("RECEIPT", nullptr),
        noTarget,
        reclassifyNoTarget,
        input("RECEIPT", "r-1", "-1"),
        input("RECEIPT", "r-1", "2,5"),
        input("RECEIPT", "r-1", "1.5"),
        input("RECEIPT", "r-1", ""),
        input("RECEIPT", "r-1", "beş"),
        input("RECEIPT", "r-1", "5", "a"),
        input("RECEIPT", "r-1", "5", "     "),
        input("RECEIPT", "r-1", "5", " x "),
    };
    // Each input must throw ApiError. Falling through records which kind, quantity and reason were
    // wrongly accepted.
    for (const StockOperationInput& in : refused) {
        try {
            (void)buildStockRequest(product, QStringLiteral("op-1"), in);
            ADD_FAILURE() << "accepted " << in.kind.toStdString() << " quantity '"
                          << in.quantityText.toStdString() << "' reason '" << in.reasonText.toStdString()
                          << "'";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Ambar, raf, adet ve gerekçe alanlarını tamamlayın."));
            // No status code is set, so these refusals come from the local check and no server
            // answer is involved.
            EXPECT_FALSE(e.statusCode().has_value());
        }
    }
}

// A quantity of 0 builds a request for every kind, including the two kinds that move stock.
TEST(StockRequestTest, ZeroPassesForEveryKind) {
    const ProductVariant product = ProductVariant::fromJson(kProduct);
    for (const StockKind& kind : stockKinds()) {
        const StockRequest request = buildStockRequest(product, QStringLiteral("op-1"),
                                                       input(kind.code.toLatin1().constData(), "r-1", "0"));
        EXPECT_EQ(request.body["quantity"], 0) << kind.code.toStdString();
    }
}

TEST(StockKindsTest, LabelsAndOrder) {
    QStringList labels;
    for (const StockKind& kind : stockKinds()) {
        labels << kind.code + u'=' + kind.label;
    }
    // DAMAGE's label ends with U+2212, the minus sign, rather than an ASCII hyphen, so the
    // expected text builds it from QChar.
    EXPECT_EQ(labels, (QStringList{
                          QStringLiteral("RECEIPT=Mal kabul (+)"),
                          QStringLiteral("OPENING=İlk açılış (+)"),
                          QStringLiteral("DAMAGE=Kırık / fire (") + QChar(0x2212) + u')',
                          QStringLiteral("COUNT_ADJUSTMENT=Fiziksel sayım sonucu"),
                          QStringLiteral("TRANSFER=Ambar / raf taşıma"),
                          QStringLiteral("RECLASSIFY=Alt varyanta stok ayır"),
                      }));
}

TEST(StockOperationTest, SiblingsOfferReclassifyAndStartAtTheFirst) {
    // With only the product itself in the variant list there are no siblings. Only 5 kinds are
    // offered, the target variant stays empty, and asking for RECLASSIFY leaves the kind at
    // RECEIPT.
    StockOperation without(nullptr, kProduct, kRacks, Json::array({{{"id", "p-1"}}}), kWarehouses);
    EXPECT_EQ(without.kinds().size(), 5);
    EXPECT_EQ(without.targetVariant(), QString());
    without.setKind(QStringLiteral("RECLASSIFY"));
    EXPECT_EQ(without.kind(), QStringLiteral("RECEIPT"));

    // With siblings, 6 kinds are offered and the target variant starts at p-2, the first variant
    // other than the product. The empty label of p-3 is listed under the fixed text "Ana kayıt".
    StockOperation with(nullptr, kProduct, kRacks, kVariants, kWarehouses);
    ASSERT_EQ(with.kinds().size(), 6);
    EXPECT_EQ(with.kinds().last().toMap().value(QStringLiteral("text")),
              QStringLiteral("Alt varyanta stok ayır"));
    EXPECT_EQ(with.targetVariant(), QStringLiteral("p-2"));
    const QVariantList siblings = with.siblings();
    ASSERT_EQ(siblings.size(), 2);
    EXPECT_EQ(siblings[0].toMap().value(QStringLiteral("text")), QStringLiteral("Sensörlü"));
    EXPECT_EQ(siblings[1].toMap().value(QStringLiteral("text")), QStringLiteral("Ana kayıt"));
    EXPECT_EQ(with.title(), QStringLiteral("Stok · 000568"));
}

// A kind change may hide fields, but the target and quantity set under TRANSFER must still be
// there after passing through COUNT_ADJUSTMENT to RECLASSIFY.
TEST(StockOperationTest, ChangingTheKindKeepsEveryOtherInput) {
    StockOperation op(nullptr, kProduct, kRacks, kVariants, kWarehouses);
    EXPECT_EQ(op.quantityLabel(), QStringLiteral("Adet"));
    op.setKind(QStringLiteral("TRANSFER"));
    EXPECT_TRUE(op.showsTarget());
    EXPECT_FALSE(op.showsTargetVariant());
    op.setTarget(QStringLiteral("r-2"), QStringLiteral("w-2"));
    op.setQuantityText(QStringLiteral("3"));
    op.setKind(QStringLiteral("COUNT_ADJUSTMENT"));
    EXPECT_FALSE(op.showsTarget());
    // COUNT_ADJUSTMENT asks for the total counted on the rack, so the quantity label changes. The
    // target picker is hidden while this kind is chosen.
    EXPECT_EQ(op.quantityLabel(), QStringLiteral("Rafta sayılan toplam adet"));
    op.setKind(QStringLiteral("RECLASSIFY"));
    EXPECT_TRUE(op.showsTarget());
    EXPECT_TRUE(op.showsTargetVariant());
    EXPECT_EQ(op.targetRack(), QVariant(QStringLiteral("r-2")));
    EXPECT_EQ(op.quantityText(), QStringLiteral("3"));
}

namespace {

// Its session holds the stock.adjust and catalog.read permissions.
struct StockServer {
    FakeServer server;
    SignedInSession signedIn{server, "OWNER", {"stock.adjust", "catalog.read"}};

    // Each call opens a new operation with source r-1/w-1, quantity 5 and a reason. The kind is
    // left at its default, RECEIPT.
    std::unique_ptr<StockOperation> open() {
        auto op = std::make_unique<StockOperation>(signedIn.session.get(), kProduct, kRacks, kVariants,
                                                   kWarehouses);
        op->setSource(QStringLiteral("r-1"), QStringLiteral("w-1"));
        op->setQuantityText(QStringLiteral("5"));
        op->setReasonText(QStringLiteral("İrsaliye 12"));
        return op;
    }
};

}  // namespace

TEST(StockOperationServerTest, ASavePostsTheBodyAndAsksToClose) {
    StockServer s;
    s.server.on("POST", "stock/transfer-rack", FakeResponse::json(Json::object()));
    auto op = s.open();
    op->setKind(QStringLiteral("TRANSFER"));
    op->setTarget(QStringLiteral("r-2"), QStringLiteral("w-2"));
    QSignalSpy closing(op.get(), &StockOperation::closeRequested);

    // awaitTask blocks until the submit task finishes, so the recorded requests and the signal
    // count are final afterwards.
    awaitTask(op->submitStockOperation());

    const auto posts = s.server.requestsTo("POST", "stock/transfer-rack");
    ASSERT_EQ(posts.size(), 1u);
    // The body uses the operation's own identifier. It has no note although a reason was set.
    EXPECT_EQ(posts[0].body,
              "{\"operationId\":\"" + op->operationId().toStdString() +
                  "\",\"productVariantId\":\"p-1\",\"sourceRackId\":\"r-1\",\"sourceWarehouseId\":"
                  "\"w-1\",\"targetRackId\":\"r-2\",\"targetWarehouseId\":\"w-2\",\"quantity\":5}");
    // Success emits closeRequested exactly once and leaves no error text.
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(op->error().isEmpty());
}

TEST(StockOperationServerTest, IncompleteInputSendsNothing) {
    StockServer s;
    auto op = s.open();
    // A one-character reason fails the local check, so the server records no request at all.
    op->setReasonText(QStringLiteral("x"));
    QSignalSpy closing(op.get(), &StockOperation::closeRequested);
    awaitTask(op->submitStockOperation());
    EXPECT_EQ(op->error(), QStringLiteral("Ambar, raf, adet ve gerekçe alanlarını tamamlayın."));
    EXPECT_FALSE(op->saving());
    EXPECT_EQ(closing.count(), 0);
    EXPECT_TRUE(s.server.requests().empty());
}

TEST(StockOperationServerTest, ACorrectedSaveAfterARefusalKeepsTheIdentifierWithTheNewBody) {
    for (int status : {400, 409, 422}) {
        StockServer s;
        // The server refuses only a quantity of 50, so the corrected save of 2 succeeds under each
        // of the three refusal statuses.
        s.server.on("POST", "stock/change", [status](const RecordedRequest& request) {
            return request.json()["quantity"] == 50
                       ? FakeResponse::json({{"message", "Rafta yeterli stok yok."}}, status)
                       : FakeResponse::json(Json::object());
        });
        auto op = s.open();
        op->setKind(QStringLiteral("DAMAGE"));
        op->setQuantityText(QStringLiteral("50"));

        awaitTask(op->submitStockOperation());
        EXPECT_EQ(op->error(), QStringLiteral("Rafta yeterli stok yok.")) << status;
        // After a definite refusal the operation is no longer saving, and its inputs can still be
        // edited.
        EXPECT_FALSE(op->saving());

        op->setQuantityText(QStringLiteral("2"));
        // The spy is created after the refused save, so its count covers only the corrected one.
        QSignalSpy closing(op.get(), &StockOperation::closeRequested);
        awaitTask(op->submitStockOperation());

        const auto posts = s.server.requestsTo("POST", "stock/change");
        ASSERT_EQ(posts.size(), 2u) << status;
        // Both POSTs carry the same identifier although their bodies differ.
        EXPECT_EQ(posts[0].json()["operationId"], op->operationId().toStdString());
        EXPECT_EQ(posts[1].json()["operationId"], op->operationId().toStdString());
        EXPECT_EQ(posts[0].json()["quantity"], 50);
        EXPECT_EQ(posts[1].json()["quantity"], 2);
        EXPECT_EQ(closing.count(), 1) << status;
        EXPECT_TRUE(op->error().isEmpty());
    }
}

TEST(StockOperationServerTest, EachOpeningHasItsOwnIdentifier) {
    StockServer s;
    auto first = s.open();
    auto second = s.open();
    // Two openings of the same product get different identifiers, each 36 characters long.
    EXPECT_NE(first->operationId(), second->operationId());
    EXPECT_EQ(first->operationId().size(), 36);
}

TEST(StockOperationServerTest, AfterAnUncertainOutcomeOnlyTheSameBodyMayBeSentAgain) {
    StockServer s;
    s.server.on("POST", "stock/change", FakeResponse::json({{"message", "Sunucu hatası."}}, 500));
    auto op = s.open();

    awaitTask(op->submitStockOperation());
    // A 500 is no definite answer, so kOutcomeUnknownText is placed before the server's message.
    // The session journals the sent payload under the operation's identifier.
    EXPECT_EQ(op->error(), kOutcomeUnknownText + QStringLiteral(" Sunucu hatası."));
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
    EXPECT_EQ(s.signedIn.session->pendingOperations()[0]["payload"]["operationId"],
              op->operationId().toStdString());

    // The inputs stay on what was sent: a correction does not take, so no changed body is ever tried.
    EXPECT_FALSE(op->inputsEnabled());
    // While the outcome is unknown, the save button offers only a retry of the same operation.
    EXPECT_EQ(op->saveLabel(), QStringLiteral("Aynı işlemi yeniden dene"));
    // The edit is ignored: the quantity stays at the 5 that was sent.
    op->setQuantityText(QStringLiteral("6"));
    EXPECT_EQ(op->quantityText(), QStringLiteral("5"));

    // The same write goes once more, and is removed from the journal on success.
    s.server.on("POST", "stock/change", FakeResponse::json(Json::object()));
    QSignalSpy closing(op.get(), &StockOperation::closeRequested);
    awaitTask(op->submitStockOperation());
    const auto posts = s.server.requestsTo("POST", "stock/change");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].body, posts[0].body);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

namespace {

// A page owning the product actions, with the three lists the stock dialog loads.
struct StockPage {
    // Registers the four GET answers the detail and stock dialog need, then loads a host item that
    // counts ProductActions' reloadRequested signals in "reloads".
    StockPage() {
        server.on("GET", "products/p-1", FakeResponse::json(kProduct));
        server.on("GET", "racks", FakeResponse::json(kRacks));
        server.on("GET", "products/p-1/variants", FakeResponse::json(kVariants));
        server.on("GET", "warehouses", FakeResponse::json(kWarehouses));
        root = view.loadInline(R"(
import QtQuick
import Pelvoran.Core
import Pelvoran.Inventory
Item {
    id: host
    property SessionController session
    property MessageHost messages
    property int reloads: 0
    ProductActions {
        session: host.session
        messages: host.messages
        onReloadRequested: host.reloads++
    }
})",
                               {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        // actions stays null if the inline QML failed to load. pressStockOperation asserts on
        // this.
        actions = root ? root->findChild<ProductActions*>() : nullptr;
    }

    int reloads() const { return root->property("reloads").toInt(); }

    // Opens the detail and presses "Stok işlemi".
    void pressStockOperation() {
        // A fatal ASSERT inside this void helper returns only from the helper, not from the
        // calling test.
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->openProductDetail(Json{{"id", "p-1"}}));
        ASSERT_TRUE(view.waitForItem(QStringLiteral("product-detail-stock")));
        view.click(QStringLiteral("product-detail-stock"));
    }

    // Returns null once the dialog is gone, so callers that dereference it must first make sure
    // the dialog is open.
    StockOperation* operation() const {
        QObject* dialog = view.find(QStringLiteral("stock-operation-dialog"));
        return dialog ? dialog->property("operation").value<StockOperation*>() : nullptr;
    }

    // Waiting until the picked item disappears makes sure the popup has closed before the next
    // click or typing.
    void choose(const QString& field, const QString& item) {
        view.click(field);
        ASSERT_TRUE(view.waitForItem(item)) << item.toStdString();
        view.click(item);
        ASSERT_TRUE(view.waitForGone(item)) << item.toStdString();
    }

    // The members are initialised in declaration order before the constructor body runs, so
    // server, session, message host and view already exist when the constructor uses them.
    FakeServer server;
    SignedInSession signedIn{server, "OWNER", {"catalog.read", "stock.adjust"}};
    MessageHost messages;
    // A fixed 1280×800 view keeps the screenshots and the hit positions the same from run to run.
    ViewHarness view{{1280, 800}};
    QObject* root = nullptr;
    ProductActions* actions = nullptr;
};

}  // namespace

TEST(StockOperationDialogTest, AReceiptIsPostedEndToEndAndTheCatalogueReloads) {
    StockPage page;
    page.server.on("POST", "stock/change", FakeResponse::json(Json::object()));
    page.pressStockOperation();
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-dialog")));
    // Opening the stock dialog is expected to close the product detail dialog.
    EXPECT_FALSE(page.view.find(QStringLiteral("product-detail-dialog"), true));
    EXPECT_EQ(page.view.property(QStringLiteral("stock-operation-dialog"), "title").toString(),
              QStringLiteral("Stok · 000568"));
    // A RECEIPT needs no target, so the target picker is absent.
    EXPECT_FALSE(page.view.find(QStringLiteral("stock-target-picker"), true));

    page.choose(QStringLiteral("stock-source-warehouse"), QStringLiteral("stock-source-warehouse-item-w-1"));
    // The rack field's name includes the chosen warehouse id w-1, so it can only be found after
    // that warehouse is picked.
    page.choose(QStringLiteral("stock-source-rack-w-1-null"), QStringLiteral("stock-source-rack-item-r-1"));
    page.view.typeInto(QStringLiteral("stock-operation-quantity"), QStringLiteral("5"));
    page.view.typeInto(QStringLiteral("stock-operation-reason"), QStringLiteral("İrsaliye 12"));
    page.view.screenshot(QStringLiteral("stock-operation"));
    // The identifier is read now because the dialog, and with it the operation, is gone after the
    // save.
    const QString operationId = page.operation()->operationId();

    page.view.click(QStringLiteral("stock-operation-save"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("stock-operation-dialog")));
    // A successful save triggers exactly one catalogue reload.
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 1; }));
    const auto posts = page.server.requestsTo("POST", "stock/change");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body,
              R"({"operationId":")" + operationId.toStdString() +
                  R"(","productVariantId":"p-1","rackId":"r-1","warehouseId":"w-1","quantity":5,)"
                  R"("kind":"RECEIPT","note":"İrsaliye 12"})");
}

TEST(StockOperationDialogTest, AMoveShowsTheTargetAndIncompleteInputIsRefusedInTheDialog) {
    StockPage page;
    page.pressStockOperation();
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-dialog")));
    // Choosing RECLASSIFY shows the target picker and the variant field, which defaults to p-2's
    // label.
    page.choose(QStringLiteral("stock-operation-kind"),
                QStringLiteral("stock-operation-kind-item-RECLASSIFY"));
    EXPECT_TRUE(page.view.find(QStringLiteral("stock-target-picker"), true));
    EXPECT_TRUE(page.view.find(QStringLiteral("stock-operation-target-variant"), true));
    EXPECT_EQ(page.view.property(QStringLiteral("stock-operation-target-variant"), "displayText").toString(),
              QStringLiteral("Sensörlü"));
    // Saving without a source, quantity or reason shows the same completion text in the dialog.
    page.view.click(QStringLiteral("stock-operation-save"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("stock-operation-error")),
              QStringLiteral("Ambar, raf, adet ve gerekçe alanlarını tamamlayın."));
    page.view.screenshot(QStringLiteral("stock-operation-reclassify"));

    page.choose(QStringLiteral("stock-operation-kind"),
                QStringLiteral("stock-operation-kind-item-COUNT_ADJUSTMENT"));
    EXPECT_FALSE(page.view.find(QStringLiteral("stock-target-picker"), true));
    EXPECT_EQ(page.view.property(QStringLiteral("stock-operation-quantity"), "placeholderText").toString(),
              QStringLiteral("Rafta sayılan toplam adet"));

    // Cancelling closes the dialog and still triggers one reload, while no reclassify request was
    // ever posted.
    page.view.click(QStringLiteral("stock-operation-cancel"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("stock-operation-dialog")));
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 1; }));
    EXPECT_EQ(page.server.count("POST", "stock/reclassify"), 0u);
}

TEST(StockOperationDialogTest, TheThreeListsLoadTogether) {
    StockPage page;
    // Each list answers only once the other two have been asked for.
    auto together = [&page](Json answer) {
        return [&page, answer](const RecordedRequest&) {
            for (int i = 0; i < 200; ++i) {
                if (page.server.count("GET", "racks") && page.server.count("GET", "products/p-1/variants") &&
                    page.server.count("GET", "warehouses")) {
                    return FakeResponse::json(answer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return FakeResponse::json({{"message", "Sırayla istendi."}}, 500);
        };
    };
    page.server.on("GET", "racks", together(kRacks));
    page.server.on("GET", "products/p-1/variants", together(kVariants));
    page.server.on("GET", "warehouses", together(kWarehouses));
    page.pressStockOperation();
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-dialog")));
    // Six kinds prove that the variant list loaded with its siblings.
    EXPECT_EQ(page.operation()->kinds().size(), 6);
}

TEST(StockOperationDialogTest, WithoutRacksOrAfterAFailedLoadNoDialogOpens) {
    struct Case {
        FakeResponse racks;
        FakeResponse variants;
        QString message;
    };
    // An empty rack list gives a fixed guidance text, while a failing variant list gives the
    // server's message.
    const Case cases[] = {
        {FakeResponse::json(Json::array()), FakeResponse::json(kVariants),
         QStringLiteral("Önce Depo ve Raflar bölümünden ambar ve o ambara raf oluşturun.")},
        {FakeResponse::json(kRacks), FakeResponse::json({{"message", "Varyantlar okunamadı."}}, 500),
         QStringLiteral("Varyantlar okunamadı.")},
    };
    for (const Case& c : cases) {
        StockPage page;
        page.server.on("GET", "racks", c.racks);
        page.server.on("GET", "products/p-1/variants", c.variants);
        page.pressStockOperation();
        ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); }));
        EXPECT_EQ(page.messages.current(), c.message);
        // In both cases no dialog opens and nothing is reloaded.
        EXPECT_FALSE(page.view.find(QStringLiteral("stock-operation-dialog"), true));
        EXPECT_EQ(page.reloads(), 0);
    }
}

namespace {

// Opens the stock dialog and fills a receipt of 5 on rack r-1.
void fillReceipt(StockPage& page) {
    page.pressStockOperation();
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-dialog")));
    page.choose(QStringLiteral("stock-source-warehouse"), QStringLiteral("stock-source-warehouse-item-w-1"));
    page.choose(QStringLiteral("stock-source-rack-w-1-null"), QStringLiteral("stock-source-rack-item-r-1"));
    page.view.typeInto(QStringLiteral("stock-operation-quantity"), QStringLiteral("5"));
    page.view.typeInto(QStringLiteral("stock-operation-reason"), QStringLiteral("İrsaliye 12"));
}

}  // namespace

// A refusal or a server error whose "message" is empty is a failure all the same: the dialog stays
// with the table's text, and only the server error stays journalled.
TEST(StockOperationDialogTest, AnEmptyServerMessageKeepsTheDialogOpen) {
    // With an empty server message, the dialog shows the status text instead. For 500 the
    // unknown-outcome prefix and a space come before it.
    for (int status : {409, 500}) {
        SCOPED_TRACE(status);
        StockPage page;
        page.server.on("POST", "stock/change", FakeResponse::json({{"message", ""}}, status));
        fillReceipt(page);
        page.view.click(QStringLiteral("stock-operation-save"));
        ASSERT_TRUE(page.view.waitForItem(QStringLiteral("stock-operation-error")));
        // A 5xx is no definitive answer: the outcome is unknown, and the status's text follows.
        EXPECT_EQ(page.view.text(QStringLiteral("stock-operation-error")),
                  (status >= 500 ? kOutcomeUnknownText + u' ' : QString()) +
                      QStringLiteral("İşlem tamamlanamadı (HTTP %1).").arg(status));
        EXPECT_TRUE(page.view.find(QStringLiteral("stock-operation-dialog"), true));
        EXPECT_FALSE(page.operation()->saving());
        EXPECT_EQ(page.reloads(), 0);
        EXPECT_EQ(page.server.count("POST", "stock/change"), 1u);
        const Json& pending = page.signedIn.session->pendingOperations();
        // Only the 500 leaves its operation journalled. A 409 is a definite refusal, so nothing
        // remains pending.
        ASSERT_EQ(pending.size(), status == 500 ? 1u : 0u);
        if (status == 500) {
            EXPECT_EQ(pending[0]["payload"]["operationId"], page.operation()->operationId().toStdString());
        }
    }
}

// A 2xx whose body is not JSON is a save: the dialog closes after one POST and nothing stays journalled.
TEST(StockOperationDialogTest, AnUnreadableAnswerToASaveClosesTheDialog) {
    StockPage page;
    // A 200 whose body is HTML under a JSON content type still counts as a completed save.
    page.server.on("POST", "stock/change",
                   FakeResponse::text("<html>kaydedildi</html>", 200, "application/json"));
    fillReceipt(page);
    page.view.click(QStringLiteral("stock-operation-save"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("stock-operation-dialog")));
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 1; }));
    EXPECT_EQ(page.server.count("POST", "stock/change"), 1u);
    EXPECT_TRUE(page.signedIn.session->pendingOperations().empty());
    // No message is raised for the unreadable body.
    EXPECT_FALSE(page.messages.showing());
}

// A list that fails with an empty message is still a failed load: no dialog, the table's text.
TEST(StockOperationDialogTest, AFailedListLoadWithAnEmptyMessageOpensNoDialog) {
    for (const char* list : {"racks", "warehouses"}) {
        SCOPED_TRACE(list);
        StockPage page;
        // A 409 with an empty message on either list shows the status text and opens no dialog.
        page.server.on("GET", list, FakeResponse::json({{"message", ""}}, 409));
        page.pressStockOperation();
        ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); }));
        EXPECT_EQ(page.messages.current(), QStringLiteral("İşlem tamamlanamadı (HTTP 409)."));
        // The 50 ms pause gives a late dialog time to appear before its absence is checked.
        QTest::qWait(50);
        EXPECT_FALSE(page.view.find(QStringLiteral("stock-operation-dialog"), true));
        EXPECT_EQ(page.reloads(), 0);
    }
}
