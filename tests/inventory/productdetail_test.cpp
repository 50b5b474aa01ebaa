// The product detail: what it shows, which actions it offers to whom, and the price, sub-variant,
// stock and sale flows that start from it, against the fake server and through real dialogs.
#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "inventory/productactions.h"
#include "inventory/productdetail.h"
#include "support/registeredpage.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// The base product record. It has two balances: one on a rack with a named warehouse, and one on a
// rack without a warehouse and with a negative quantity.
Json product(Json changes = Json::object()) {
    Json p = {
        {"id", "p-1"},
        {"olimpiaCode", "000568"},
        {"colorKey", "BEYAZ"},
        {"description", "ÖN CAM SENSÖRLÜ"},
        {"position", "Ön"},
        {"model", "301"},
        {"features", "Sensör"},
        {"variantLabel", ""},
        {"attributes", {{"hole", "2"}, {"width", ""}, {"uy", "ÜY"}}},
        {"vehicleNames", {"Peugeot 301", "Citroën C-Elysée"}},
        {"listPriceKurus", 250000},
        {"priceConflict", false},
        {"parentCatalogKey", nullptr},
        {"balances",
         Json::array({{{"rackId", "r-1"},
                       {"rack", {{"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", "Merkez"}}}}},
                       {"quantity", 3},
                       {"version", 4}},
                      {{"rackId", "r-2"}, {"rack", {{"code", "B-07"}}}, {"quantity", -1}, {"version", 1}}})}};
    // Changes replace whole top-level keys, so {"attributes", nullptr} removes every attribute,
    // not just one.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        p[it.key()] = it.value();
    }
    return p;
}

// The permission list is captured by value, so the check stays valid after the caller's list is
// gone.
std::function<bool(const QString&)> grants(QStringList permissions) {
    return [permissions](const QString& p) {
        return permissions.contains(p);
    };
}

}  // namespace

TEST(ProductDetailContentTest, ShowsTheProductLineByLine) {
    // No permissions and full price authority. This case checks only the text lines.
    const ProductDetailContent c = productDetailContent(product(), grants({}), true);
    EXPECT_EQ(c.title, QStringLiteral("000568 · BEYAZ"));
    EXPECT_EQ(c.description, QStringLiteral("ÖN CAM SENSÖRLÜ"));
    EXPECT_EQ(c.infoLine, QStringLiteral("Ön · 301 · Sensör"));
    // Only non-empty attributes appear. hole "2" becomes "Delik: 2", uy "ÜY" becomes "Kaynak
    // ÜY/ÖY: ÜY", and the empty width is left out.
    EXPECT_EQ(c.variantLabel, QStringLiteral("Delik: 2 · Kaynak ÜY/ÖY: ÜY"));
    // 250000 kuruş divided by 100 is 2500 lira, written with a dot for thousands and a comma
    // before the kuruş.
    EXPECT_EQ(c.priceLine, QStringLiteral("Liste fiyatı: 2.500,00 ₺"));
    EXPECT_EQ(c.vehiclesLine, QStringLiteral("Uyumlu araçlar: Peugeot 301 / Citroën C-Elysée"));
    // A balance with a warehouse is shown as "warehouse / rack". Without a warehouse only the rack
    // code is shown. A negative quantity is shown as it is.
    EXPECT_EQ(c.balanceLines,
              (QStringList{QStringLiteral("Merkez / A-01: 3 adet"), QStringLiteral("B-07: -1 adet")}));
}

TEST(ProductDetailContentTest, EdgeCasesOfThePriceVehiclesAndBalances) {
    const ProductDetailContent bare = productDetailContent(product({{"listPriceKurus", nullptr},
                                                                    {"vehicleNames", Json::array()},
                                                                    {"balances", Json::array()},
                                                                    {"attributes", nullptr}}),
                                                           grants({}), true);
    // A null price is shown as zero and also disables the sale button.
    EXPECT_EQ(bare.priceLine, QStringLiteral("Liste fiyatı: 0,00 ₺"));
    EXPECT_FALSE(bare.saleEnabled);
    // With no vehicles, the label remains with nothing after it.
    EXPECT_EQ(bare.vehiclesLine, QStringLiteral("Uyumlu araçlar: "));
    EXPECT_TRUE(bare.balanceLines.isEmpty());
    EXPECT_TRUE(bare.variantLabel.isEmpty());

    const ProductDetailContent conflict =
        productDetailContent(product({{"priceConflict", true}}), grants({}), true);
    // A price conflict replaces the whole price line and disables the sale button.
    EXPECT_EQ(conflict.priceLine, QStringLiteral("Fiyat çakışması — onay gerekli"));
    EXPECT_FALSE(conflict.saleEnabled);

    // A balance of zero is still listed, even without a version field.
    const ProductDetailContent zero = productDetailContent(
        product({{"balances",
                  Json::array({{{"rackId", "r-3"}, {"rack", {{"code", "C-02"}}}, {"quantity", 0}}})}}),
        grants({}), true);
    EXPECT_EQ(zero.balanceLines, QStringList{QStringLiteral("C-02: 0 adet")});
}

// The rules this table encodes: sub-variant needs catalog.manage and a product with no
// parentCatalogKey; verify-price needs catalog.manage and price authority; ship and stock need
// stock.adjust; sale.create changes the sale label; a price conflict disables the sale.
TEST(ProductDetailContentTest, ActionsFollowThePermissions) {
    struct Case {
        QStringList permissions;
        bool priceAuthority;
        Json changes;
        bool subVariant, verifyPrice, ship, stock;
        const char* saleLabel;
        bool saleEnabled;
    };
    const Case cases[] = {
        {{}, true, Json::object(), false, false, false, false, "İndirim hesapla", true},
        {{"sale.create"}, true, Json::object(), false, false, false, false, "Fiyat ver / Satış", true},
        {{"catalog.manage"}, true, Json::object(), true, true, false, false, "İndirim hesapla", true},
        {{"catalog.manage"}, false, Json::object(), true, false, false, false, "İndirim hesapla", true},
        {{"catalog.manage"},
         true,
         {{"parentCatalogKey", "000568-S"}},
         false,
         true,
         false,
         false,
         "İndirim hesapla",
         true},
        {{"stock.adjust"}, true, Json::object(), false, false, true, true, "İndirim hesapla", true},
        {{"sale.create"},
         true,
         {{"priceConflict", true}},
         false,
         false,
         false,
         false,
         "Fiyat ver / Satış",
         false},
    };
    for (const Case& c : cases) {
        const ProductDetailContent content =
            productDetailContent(product(c.changes), grants(c.permissions), c.priceAuthority);
        // The permissions and changes label each failure, so the case that broke can be
        // identified.
        const std::string what = c.permissions.join(u',').toStdString() + " " + c.changes.dump();
        EXPECT_EQ(content.canCreateSubVariant, c.subVariant) << what;
        EXPECT_EQ(content.canVerifyPrice, c.verifyPrice) << what;
        EXPECT_EQ(content.canShip, c.ship) << what;
        EXPECT_EQ(content.canAdjustStock, c.stock) << what;
        EXPECT_EQ(content.saleLabel, QString::fromUtf8(c.saleLabel)) << what;
        EXPECT_EQ(content.saleEnabled, c.saleEnabled) << what;
    }
}

TEST(ListPriceEntryTest, WholeKurusOfAtLeastOne) {
    // A dot groups thousands and a comma starts the kuruş, so "1.234,56" is 123456. A single
    // decimal is padded, so "12,5" is 1250.
    EXPECT_EQ(listPriceFromEntry(QStringLiteral("1.234,56")), 123456);
    EXPECT_EQ(listPriceFromEntry(QStringLiteral("12,5")), 1250);
    // One kuruş is the smallest amount accepted.
    EXPECT_EQ(listPriceFromEntry(QStringLiteral("0,01")), 1);
    // Empty, zero, negative, non-numeric and double-comma entries must all throw ApiError with the
    // same message.
    for (const char* refused : {"", "0", "0,00", "-5", "abc", "12,3,4"}) {
        try {
            (void)listPriceFromEntry(QString::fromUtf8(refused));
            // This line is reached only if the entry was accepted without throwing.
            ADD_FAILURE() << "accepted '" << refused << "'";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Geçerli bir fiyat girin."));
        }
    }
}

namespace {

// A page that owns the product actions, as a catalogue page does.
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

// The host page with ProductActions, signed in with the given permissions. GET products/p-1
// answers with loaded. Each instance has its own server and view.
struct DetailPage {
    explicit DetailPage(std::vector<std::string> permissions, Json loaded = product())
        : signedIn(server, "OWNER", std::move(permissions)) {
        // The product route is registered before the page loads, so the first opening already gets
        // an answer.
        server.on("GET", "products/p-1", FakeResponse::json(loaded));
        root = view.loadInline(kHostPage,
                               {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        // This stays null if the inline page failed to load; openDetail and reloads() depend on
        // both being set.
        actions = root ? root->findChild<ProductActions*>() : nullptr;
    }

    // The host adds one to this counter on each reloadRequested from the actions.
    int reloads() const { return root->property("reloads").toInt(); }

    bool openDetail() {
        // This returns false when the actions refuse to start an opening, for example while
        // another load is still running.
        if (!actions->openProductDetail(Json{{"id", "p-1"}})) {
            return false;
        }
        // The test waits for the dialog's opened property, not only for the dialog to exist.
        return view.waitFor([this] {
            QObject* dialog = view.find(QStringLiteral("product-detail-dialog"), true);
            return dialog && dialog->property("opened").toBool();
        });
    }

    bool shown(const char* name) { return view.find(QString::fromLatin1(name), true) != nullptr; }

    // The server is declared before signedIn because signedIn is built from it, and members are
    // initialised in declaration order.
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
    QObject* root = nullptr;
    ProductActions* actions = nullptr;
};

}  // namespace

TEST(ProductDetailDialogTest, ATapWhileAProductLoadsIsIgnored) {
    DetailPage page({"catalog.read"});
    // The answer is delayed by 300 ms, so the second tap below arrives while the first load is
    // still running.
    page.server.on("GET", "products/p-1", FakeResponse::delayed(300, product()));
    ASSERT_NE(page.actions, nullptr);
    EXPECT_TRUE(page.actions->openProductDetail(Json{{"id", "p-1"}}));
    EXPECT_TRUE(page.actions->opening());
    // A tap during the load returns false and sends no second request.
    EXPECT_FALSE(page.actions->openProductDetail(Json{{"id", "p-1"}}));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("product-detail-dialog")));
    EXPECT_FALSE(page.actions->opening());
    EXPECT_EQ(page.server.count("GET", "products/p-1"), 1u);
    // The product is requested with no query parameters.
    EXPECT_TRUE(page.server.requestsTo("GET", "products/p-1")[0].query.empty());
}

TEST(ProductDetailDialogTest, AFailedLoadIsShownAndTheNextTapLoadsAgain) {
    DetailPage page({"catalog.read"});
    // A 404 with a message sends that message to the message host and opens no dialog.
    page.server.on("GET", "products/p-1", FakeResponse::json({{"message", "Ürün bulunamadı."}}, 404));
    ASSERT_TRUE(page.actions->openProductDetail(Json{{"id", "p-1"}}));
    ASSERT_TRUE(
        page.view.waitFor([&] { return page.messages.current() == QStringLiteral("Ürün bulunamadı."); }));
    EXPECT_FALSE(page.actions->opening());
    EXPECT_FALSE(page.shown("product-detail-dialog"));

    page.server.on("GET", "products/p-1", FakeResponse::json(product()));
    // The failed load is not cached: the next tap asks the server again, which makes the count
    // two.
    EXPECT_TRUE(page.openDetail());
    EXPECT_EQ(page.server.count("GET", "products/p-1"), 2u);
}

TEST(ProductDetailDialogTest, ShowsTheLoadedRecordAndClosesWithoutAnAction) {
    DetailPage page({"catalog.read", "sale.create", "catalog.manage", "stock.adjust"});
    ASSERT_TRUE(page.openDetail());
    EXPECT_EQ(page.view.property(QStringLiteral("product-detail-dialog"), "title").toString(),
              QStringLiteral("000568 · BEYAZ"));
    EXPECT_EQ(page.view.text(QStringLiteral("product-detail-price")),
              QStringLiteral("Liste fiyatı: 2.500,00 ₺"));
    EXPECT_EQ(page.view.text(QStringLiteral("product-detail-balance-0")),
              QStringLiteral("Merkez / A-01: 3 adet"));
    EXPECT_FALSE(page.shown("product-detail-no-balances"));
    page.view.screenshot(QStringLiteral("product-detail"));

    // Closing the dialog without an action does not ask for a reload.
    page.view.click(QStringLiteral("product-detail-close"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("product-detail-dialog")));
    EXPECT_EQ(page.reloads(), 0);
}

TEST(ProductDetailDialogTest, ButtonsByPermission) {
    struct Case {
        std::vector<std::string> permissions;
        Json changes;
        const char* saleLabel;
        bool saleEnabled;
        bool manage;
        bool stock;
    };
    // Each case builds its own DetailPage, so no server, view or dialog is shared between cases.
    const Case cases[] = {
        {{"catalog.read"}, Json::object(), "İndirim hesapla", true, false, false},
        {{"catalog.read", "sale.create"}, Json::object(), "Fiyat ver / Satış", true, false, false},
        {{"catalog.read", "sale.create"},
         {{"priceConflict", true}},
         "Fiyat ver / Satış",
         false,
         false,
         false},
        {{"catalog.manage", "stock.adjust"}, Json::object(), "İndirim hesapla", true, true, true},
    };
    for (const Case& c : cases) {
        Json loaded = product(c.changes);
        DetailPage page(c.permissions, loaded);
        ASSERT_TRUE(page.openDetail());
        EXPECT_EQ(page.view.text(QStringLiteral("product-detail-sale")), QString::fromUtf8(c.saleLabel));
        EXPECT_EQ(page.view.property(QStringLiteral("product-detail-sale"), "enabled").toBool(),
                  c.saleEnabled);
        // Sub-variant and verify-price appear together with catalog.manage here, because this
        // sign-in is never without price authority.
        EXPECT_EQ(page.shown("product-detail-sub-variant"), c.manage);
        EXPECT_EQ(page.shown("product-detail-verify-price"), c.manage);
        EXPECT_EQ(page.shown("product-detail-shipment"), c.stock);
        EXPECT_EQ(page.shown("product-detail-stock"), c.stock);
        EXPECT_TRUE(page.shown("product-detail-close"));
        // Only the conflict case checks the price text and saves a screenshot.
        if (c.changes.contains("priceConflict")) {
            EXPECT_EQ(page.view.text(QStringLiteral("product-detail-price")),
                      QStringLiteral("Fiyat çakışması — onay gerekli"));
            page.view.screenshot(QStringLiteral("product-detail-conflict"));
        }
    }
}

TEST(ProductDetailDialogTest, AProductWithoutBalancesSaysSo) {
    DetailPage page({"catalog.read"}, product({{"balances", Json::array()}}));
    ASSERT_TRUE(page.openDetail());
    // With no balances, one note is shown in place of the balance lines.
    EXPECT_TRUE(page.shown("product-detail-no-balances"));
    EXPECT_EQ(page.view.text(QStringLiteral("product-detail-no-balances")),
              QStringLiteral("Raf atanmadı · stok yok"));
}

TEST(ListPriceTest, AConfirmedPriceIsPostedWithoutAnIdentifierAndTheCatalogueReloads) {
    DetailPage page({"catalog.manage"});
    page.server.on("POST", "catalog/products/p-1/price", FakeResponse::json(Json::object()));
    ASSERT_TRUE(page.openDetail());
    // Opening the price form closes the detail dialog.
    page.view.click(QStringLiteral("product-detail-verify-price"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-price")));
    EXPECT_FALSE(page.shown("product-detail-dialog"));

    // Saving an empty price fails in the client and nothing is posted.
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("record-form-error")),
              QStringLiteral("Geçerli bir fiyat girin."));
    page.view.typeInto(QStringLiteral("record-form-field-price"), QStringLiteral("0"));
    page.view.click(QStringLiteral("record-form-save"));
    EXPECT_EQ(page.view.text(QStringLiteral("record-form-error")),
              QStringLiteral("Geçerli bir fiyat girin."));
    EXPECT_EQ(page.server.count("POST", "catalog/products/p-1/price"), 0u);

    // ",5" is read as half a lira, which is 50 kuruş.
    page.view.typeInto(QStringLiteral("record-form-field-price"), QStringLiteral(",5"));
    page.view.click(QStringLiteral("record-form-save"));
    // A saved price requests one reload and closes the form. The body holds only priceKurus.
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 1; }));
    const auto posts = page.server.requestsTo("POST", "catalog/products/p-1/price");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, R"({"priceKurus":50})");
    EXPECT_FALSE(page.shown("record-form-dialog"));
}

TEST(SubVariantTest, OneIdentifierPerOpeningWithTheBodyRebuiltOnEachSave) {
    DetailPage page({"catalog.manage"});
    // The server rejects an empty label with 422 and accepts any other label with a new id.
    page.server.on("POST", "catalog/variants", [](const RecordedRequest& request) {
        return request.json()["label"] == "" ? FakeResponse::json({{"message", "Ayrım boş olamaz."}}, 422)
                                             : FakeResponse::json({{"id", "p-9"}});
    });
    ASSERT_TRUE(page.openDetail());
    page.view.click(QStringLiteral("product-detail-sub-variant"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-label")));

    // The form posts the empty label and shows the server's error, so the label is checked on the
    // server side.
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("record-form-error")), QStringLiteral("Ayrım boş olamaz."));

    // The label is trimmed before it is sent, and the comma in it is kept.
    page.view.typeInto(QStringLiteral("record-form-field-label"), QStringLiteral(" Sağ, sensörlü "));
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 1; }));

    const auto posts = page.server.requestsTo("POST", "catalog/variants");
    ASSERT_EQ(posts.size(), 2u);
    // Both posts must carry this same operationId, which has a fixed length of 36 characters.
    const std::string id = posts[0].json()["operationId"];
    EXPECT_EQ(id.size(), 36u);
    // The body is built again on each save with the same operationId, and only the label changes.
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + id + R"(","baseProductId":"p-1","label":""})");
    EXPECT_EQ(posts[1].body,
              R"({"operationId":")" + id + R"(","baseProductId":"p-1","label":"Sağ, sensörlü"})");
}

TEST(SubVariantTest, ClosingTheFormStillReloadsAndANewOpeningHasANewIdentifier) {
    DetailPage page({"catalog.manage"});
    // Every post is refused with 409, so each round ends with an error and a cancel.
    page.server.on("POST", "catalog/variants", FakeResponse::json({{"message", "Reddedildi."}}, 409));
    std::vector<std::string> ids;
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(page.openDetail());
        page.view.click(QStringLiteral("product-detail-sub-variant"));
        ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-label")));
        page.view.click(QStringLiteral("record-form-save"));
        ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-error")));
        // Cancelling the form still requests a reload, even though no save succeeded.
        page.view.click(QStringLiteral("record-form-cancel"));
        // Round n waits for n reloads, so each round adds exactly one reload.
        ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == round; }));
    }
    const auto posts = page.server.requestsTo("POST", "catalog/variants");
    ASSERT_EQ(posts.size(), 2u);
    // Each opening of the form creates its own operationId.
    EXPECT_NE(posts[0].json()["operationId"], posts[1].json()["operationId"]);
}

namespace {

// Stand-ins for the sales area's dialogs, registered the way it registers its own; the real ones come
// back afterwards.
struct SalesDialogs {
    // The current registrations are read when the fixture is built, before the constructor body
    // replaces them.
    const std::optional<QUrl> saleDialog = registeredDialog(QStringLiteral("sale-dialog"));
    const std::optional<QUrl> customerFileDialog = registeredDialog(QStringLiteral("customer-file-dialog"));
    SalesDialogs() {
        // Pressing Save in this test dialog sets answer to {"customerFileId": "cf-7"}, sets result
        // to true and closes the dialog.
        write("SaleDialog.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-sale-dialog"
    property var session
    property var product
    property var customerFile
    property bool collectLater
    property bool createsFile
    property var photo
    property bool result: false
    property var answer: null
    Button {
        objectName: "test-sale-save"
        text: "Kaydet"
        onClicked: { dlg.answer = {"customerFileId": "cf-7"}; dlg.result = true; dlg.close(); }
    }
})");
        // The customer file dialog shows the fileId it was given as its button text, so a test can
        // read that id.
        write("CustomerFileDialog.qml", R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: dlg
    objectName: "test-customer-file-dialog"
    property var session
    property string fileId
    Button { objectName: "test-customer-file-close"; text: dlg.fileId; onClicked: dlg.close() }
})");
        registerDialog(QStringLiteral("sale-dialog"),
                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("SaleDialog.qml"))));
        registerDialog(QStringLiteral("customer-file-dialog"),
                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("CustomerFileDialog.qml"))));
    }
    ~SalesDialogs() {
        // An entry that had no registration before is set back to an empty URL. The destructor
        // body runs before dir is deleted.
        registerDialog(QStringLiteral("sale-dialog"), saleDialog.value_or(QUrl()));
        registerDialog(QStringLiteral("customer-file-dialog"), customerFileDialog.value_or(QUrl()));
    }
    void write(const char* name, const char* text) {
        // ASSERT_TRUE returns from write if the file cannot be opened.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(SaleFromCatalogTest, WithoutTheSaleDialogTheButtonSaysSo) {
    SalesDialogs sales;
    // Registering an empty URL makes the sale dialog unavailable for this test. The fixture
    // restores the real one afterwards.
    registerDialog(QStringLiteral("sale-dialog"), QUrl());
    DetailPage page({"sale.create"});
    ASSERT_TRUE(page.openDetail());
    page.view.click(QStringLiteral("product-detail-sale"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); }));
    // Without a sale dialog, the button shows a notice and requests no reload.
    EXPECT_EQ(page.messages.current(), QStringLiteral("Satış ekranı bu sürümde henüz kullanılamıyor."));
    EXPECT_EQ(page.reloads(), 0);
}

TEST(SaleFromCatalogTest, ASavedSaleReloadsAndOpensItsCustomerFile) {
    SalesDialogs sales;
    DetailPage page({"sale.create"});
    ASSERT_TRUE(page.openDetail());
    page.view.click(QStringLiteral("product-detail-sale"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-sale-save")));
    QObject* sale = page.view.find(QStringLiteral("test-sale-dialog"));
    ASSERT_NE(sale, nullptr);
    // A sale started from the catalogue collects payment later and creates no customer file
    // itself.
    EXPECT_TRUE(sale->property("collectLater").toBool());
    EXPECT_FALSE(sale->property("createsFile").toBool());
    // The dialog receives the loaded product record, balances included, not only its id.
    EXPECT_EQ(sale->property("product").toMap().value(QStringLiteral("id")), QStringLiteral("p-1"));
    EXPECT_FALSE(sale->property("product").toMap().value(QStringLiteral("balances")).toList().isEmpty());

    page.view.click(QStringLiteral("test-sale-save"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("test-customer-file-close")));
    // A saved sale shows its message and requests one reload before the customer file dialog
    // opens.
    EXPECT_EQ(page.messages.current(), QStringLiteral("Satış kaydedildi; stok ve cari birlikte işlendi."));
    EXPECT_EQ(page.reloads(), 1);
    // The customer file dialog receives the customerFileId from the sale dialog's answer.
    EXPECT_EQ(page.view.text(QStringLiteral("test-customer-file-close")), QStringLiteral("cf-7"));
    page.view.click(QStringLiteral("test-customer-file-close"));
    // Closing the customer file dialog requests a second reload.
    ASSERT_TRUE(page.view.waitFor([&] { return page.reloads() == 2; }));
}

TEST(CatalogueDetailTest, ARowOpensTheDetailAndAStockOperationReloadsTheCatalogue) {
    FakeServer server;
    // This test uses the real stock page instead of the host page, with stock.adjust so that the
    // stock action is offered.
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read", "stock.adjust"});
    server.on("GET", "products", FakeResponse::json({{"items", Json::array({product()})}, {"total", 1}}));
    server.on("GET", "products/p-1", FakeResponse::json(product()));
    // The rack, variant and warehouse routes each answer with one entry, whose ids w-1 and r-1
    // match the items the clicks below pick.
    server.on("GET", "racks",
              FakeResponse::json(Json::array({{{"id", "r-1"}, {"code", "A-01"}, {"warehouseId", "w-1"}}})));
    server.on("GET", "products/p-1/variants", FakeResponse::json(Json::array({{{"id", "p-1"}}})));
    server.on("GET", "warehouses", FakeResponse::json(Json::array({{{"id", "w-1"}, {"name", "Merkez"}}})));
    server.on("POST", "stock/change", FakeResponse::json(Json::object()));
    MessageHost messages;
    ViewHarness view({1280, 800});
    ASSERT_NE(loadRegisteredPage(view, QStringLiteral("stock"), signedIn.session.get(), &messages), nullptr);

    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-row-0")));
    view.click(QStringLiteral("stock-row-0"));
    ASSERT_TRUE(view.waitFor([&] {
        QObject* dialog = view.find(QStringLiteral("product-detail-dialog"), true);
        return dialog && dialog->property("opened").toBool();
    }));
    // Clicking a row loads the product once.
    EXPECT_EQ(server.count("GET", "products/p-1"), 1u);

    view.click(QStringLiteral("product-detail-stock"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-operation-dialog")));
    view.click(QStringLiteral("stock-source-warehouse"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-source-warehouse-item-w-1")));
    view.click(QStringLiteral("stock-source-warehouse-item-w-1"));
    ASSERT_TRUE(view.waitForGone(QStringLiteral("stock-source-warehouse-item-w-1")));
    // This is the rack picker for warehouse w-1, selected by its full object name.
    view.click(QStringLiteral("stock-source-rack-w-1-null"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-source-rack-item-r-1")));
    view.click(QStringLiteral("stock-source-rack-item-r-1"));
    ASSERT_TRUE(view.waitForGone(QStringLiteral("stock-source-rack-item-r-1")));
    view.typeInto(QStringLiteral("stock-operation-quantity"), QStringLiteral("2"));
    view.typeInto(QStringLiteral("stock-operation-reason"), QStringLiteral("Sayım farkı"));
    // The list loads are recorded before saving, so the wait below counts only the reload that the
    // save causes.
    const size_t listLoads = server.count("GET", "products");

    view.click(QStringLiteral("stock-operation-save"));
    ASSERT_TRUE(view.waitForGone(QStringLiteral("stock-operation-dialog")));
    // A saved stock operation closes its dialog and loads the product list once more.
    ASSERT_TRUE(view.waitFor([&] { return server.count("GET", "products") == listLoads + 1; }));
    ASSERT_EQ(server.count("POST", "stock/change"), 1u);
    // The posted quantity is the typed "2", sent as a number.
    EXPECT_EQ(server.requestsTo("POST", "stock/change")[0].json()["quantity"], 2);
}
