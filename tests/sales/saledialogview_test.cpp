// The sale dialog through its real view: a sale made end to end from a catalogue row, the discount
// calculator without "sale.create", the locked inputs after an unknown outcome, and the price fields
// side by side from 600 pixels.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "sales/saledialogstate.h"
#include "support/registeredpage.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// A single catalogue product whose list price of 250000 kuruş shows as 2.500,00. Its only balance
// is 3 units on rack r-1 in warehouse w-1, and these ids make up the sale-source-rack-w-1-r-1 key
// and the rackId and warehouseId the end-to-end test expects in the posted line.
Json product() {
    return {{"id", "p-1"},
            {"olimpiaCode", "000568"},
            {"colorKey", "BEYAZ"},
            {"description", "ÖN CAM SENSÖRLÜ"},
            {"position", "Ön"},
            {"model", "301"},
            {"features", "Sensör"},
            {"variantLabel", ""},
            {"listPriceKurus", 250000},
            {"priceConflict", false},
            {"balances",
             Json::array({{{"rackId", "r-1"},
                           {"rack", {{"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", "Merkez"}}}}},
                           {"quantity", 3},
                           {"version", 4}}})}};
}

// The discount field carries no automation key; it is the field with this placeholder.
QQuickItem* discountField(const ViewHarness& view) {
    // Walks every object findAll returns for an empty key and returns the first one whose
    // placeholderText matches; if none matches it returns nullptr after a non-fatal failure.
    for (QObject* o : view.findAll(QString())) {
        if (o->property("placeholderText").toString() == QStringLiteral("İndirim %")) {
            return qobject_cast<QQuickItem*>(o);
        }
    }
    // ADD_FAILURE does not stop the test, so the caller receives nullptr and must cope with it.
    ADD_FAILURE() << "no discount field";
    return nullptr;
}

// Clicking focuses the field and Ctrl+A selects its current text, so the typed text replaces the
// prefilled value instead of being appended to it.
void replaceText(ViewHarness& view, QQuickItem* field, const QString& text) {
    view.click(field);
    view.key(Qt::Key_A, Qt::ControlModifier);
    view.type(text);
}

// A bare QML item that fills the window and takes a session property; it serves as the host item
// the dialog is opened from.
const QByteArray kHost = R"(
import QtQuick
Item {
    property var session
    anchors.fill: parent
})";

// The dialog opened the way the registry's callers open it.
struct OpenDialog {
    // The members are initialised in declaration order, so server exists before signedIn is built
    // from it, and view exists before the constructor body loads the host into it.
    OpenDialog(std::vector<std::string> permissions, QSize size = {1280, 800})
        : signedIn(server, "OWNER", std::move(permissions)), view(size) {
        // One party, p-7. The party box test relies on it, and with the entry for no party the box
        // counts 2 items.
        server.on("GET", "parties",
                  FakeResponse::json(Json::array({{{"id", "p-7"}, {"name", "Yılmaz Oto"}}})));
        host = view.loadInline(kHost);
        // Looks up the URL registered under the sale-dialog key; a missing entry is reported here
        // as a non-fatal failure.
        const auto url = registeredDialog(QStringLiteral("sale-dialog"));
        EXPECT_TRUE(url.has_value());
        // collectLater follows the sale.create permission, so a session with only sale.read opens
        // the dialog with it false.
        dialog = openDialog(host, *url,
                            {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                             {QStringLiteral("product"), toVariant(product())},
                             {QStringLiteral("customerFile"), QVariant()},
                             {QStringLiteral("collectLater"), signedIn.session->hasPermission("sale.create")},
                             {QStringLiteral("createsFile"), false},
                             {QStringLiteral("photo"), QVariant()}});
        // The dialog counts as open only once the item is found and its opened property is true;
        // waiting for the item alone could return before it has opened.
        EXPECT_TRUE(view.waitFor([this] {
            QObject* shown = view.find(QStringLiteral("sale-dialog"), true);
            return shown && shown->property("opened").toBool();
        }));
    }

    // True when find locates an item under this key. The tests use it to check which controls a
    // permission set leaves out.
    bool shown(const char* name) const { return view.find(QString::fromLatin1(name), true) != nullptr; }

    FakeServer server;
    SignedInSession signedIn;
    ViewHarness view;
    QObject* host = nullptr;
    // A QPointer turns null if the dialog object is destroyed, which is why the retry test checks
    // d.dialog before reading result.
    QPointer<QObject> dialog;
};

}  // namespace

// Goes from the stock page row to product detail, then the sale dialog, the POST, a reload of the
// product list, and finally the customer file named in the answer.
TEST(SaleDialogViewTest, ASaleMadeEndToEndFromACatalogueRow) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read", "sale.create"});
    server.on("GET", "products", FakeResponse::json({{"items", Json::array({product()})}, {"total", 1}}));
    server.on("GET", "racks",
              FakeResponse::json(Json::array({{{"id", "r-1"}, {"code", "A-01"}, {"warehouseId", "w-1"}}})));
    server.on("GET", "warehouses", FakeResponse::json(Json::array({{{"id", "w-1"}, {"name", "Merkez"}}})));
    server.on("GET", "products/p-1", FakeResponse::json(product()));
    server.on("GET", "parties", FakeResponse::json(Json::array()));
    // The answer names customer file cf-1, and the test later expects that file to be fetched
    // exactly once.
    server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}, {"customerFileId", "cf-1"}}));
    server.on("GET", "customer-files/cf-1", FakeResponse::json({{"id", "cf-1"}, {"status", "OPEN"}}));
    MessageHost messages;
    ViewHarness view({1280, 800});
    ASSERT_NE(loadRegisteredPage(view, QStringLiteral("stock"), signedIn.session.get(), &messages), nullptr);

    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-row-0")));
    view.click(QStringLiteral("stock-row-0"));
    ASSERT_TRUE(view.waitFor([&] {
        QObject* dialog = view.find(QStringLiteral("product-detail-dialog"), true);
        return dialog && dialog->property("opened").toBool();
    }));
    view.click(QStringLiteral("product-detail-sale"));
    ASSERT_TRUE(view.waitFor([&] {
        QObject* dialog = view.find(QStringLiteral("sale-dialog"), true);
        return dialog && dialog->property("opened").toBool();
    }));
    EXPECT_EQ(view.property(QStringLiteral("sale-dialog"), "title").toString(),
              QStringLiteral("Fiyat ver ve satış oluştur"));
    // Before any discount the unit price field shows the list price: 250000 kuruş is 2.500,00.
    EXPECT_EQ(view.text(QStringLiteral("sale-unit-price")), QStringLiteral("2.500,00"));
    EXPECT_NE(view.find(QStringLiteral("sale-source-rack-w-1-r-1"), true), nullptr);
    EXPECT_NE(view.find(QStringLiteral("sale-track-payment-note"), true), nullptr);

    view.typeInto(QStringLiteral("sale-customer"), QStringLiteral("Ayşe Yılmaz"));
    replaceText(view, view.item(QStringLiteral("sale-quantity")), QStringLiteral("2"));
    // With 12,5 % the unit price becomes 250000 × (10000 − 1250) ÷ 10000 = 218750 kuruş, shown as
    // 2.187,50. The total for 2 units is 437500, shown as 4.375,00.
    replaceText(view, discountField(view), QStringLiteral("12,5"));
    EXPECT_EQ(view.text(QStringLiteral("sale-unit-price")), QStringLiteral("2.187,50"));
    EXPECT_EQ(view.text(QStringLiteral("sale-net-unit")), QStringLiteral("Net birim: 2.187,50 ₺"));
    EXPECT_EQ(view.text(QStringLiteral("sale-effective-discount")),
              QStringLiteral("Liste fiyatına göre indirim: %12,50"));
    EXPECT_EQ(view.text(QStringLiteral("sale-total")), QStringLiteral("Toplam: 4.375,00 ₺"));
    view.screenshot(QStringLiteral("sale-dialog-wide"));

    // The number of product list loads is recorded before saving, so a larger count afterwards
    // shows the list was reloaded after the sale.
    const size_t listLoads = server.count("GET", "products");
    view.click(QStringLiteral("sale-save"));
    ASSERT_TRUE(view.waitForGone(QStringLiteral("sale-dialog")));
    ASSERT_TRUE(view.waitFor([&] { return server.count("GET", "products") > listLoads; }));
    EXPECT_EQ(messages.current(), QStringLiteral("Satış kaydedildi; stok ve cari birlikte işlendi."));
    const auto posts = server.requestsTo("POST", "sales");
    ASSERT_EQ(posts.size(), 1u);
    const Json body = posts[0].json();
    EXPECT_EQ(body["customerName"], "Ayşe Yılmaz");
    EXPECT_EQ(body["lines"][0]["quantity"], 2);
    // The text 12,5 is sent as 1250 basis points. The rack and warehouse come from the product's
    // only balance.
    EXPECT_EQ(body["lines"][0]["discountBasisPoints"], 1250);
    EXPECT_EQ(body["lines"][0]["rackId"], "r-1");
    EXPECT_EQ(body["lines"][0]["warehouseId"], "w-1");
    // The file named in the answer opens next.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("customer-file-dialog")));
    EXPECT_EQ(server.count("GET", "customer-files/cf-1"), 1u);
}

// Without sale.create the dialog is only a discount calculator: it has a different title and a
// note, the sale inputs and save are not shown, and cancel reads Kapat.
TEST(SaleDialogViewTest, WithoutSaleCreateTheCalculatorAlone) {
    OpenDialog d({"sale.read"});
    EXPECT_EQ(d.view.property(QStringLiteral("sale-dialog"), "title").toString(),
              QStringLiteral("İndirim hesabı"));
    EXPECT_TRUE(d.shown("sale-calculator-note"));
    for (const char* hidden : {"sale-quantity", "sale-customer", "sale-party", "sale-save", "sale-no-stock",
                               "sale-source-warehouse", "sale-note"}) {
        EXPECT_FALSE(d.shown(hidden)) << hidden;
    }
    EXPECT_EQ(d.view.text(QStringLiteral("sale-cancel")), QStringLiteral("Kapat"));
    // In unit-price mode a typed 2000 against a list price of 2500 gives (250000 − 200000) ÷
    // 250000 = 2000 basis points. That is a whole percent, so it is shown as %20 with no decimals.
    d.view.click(QStringLiteral("sale-mode-unit-price"));
    replaceText(d.view, d.view.item(QStringLiteral("sale-unit-price")), QStringLiteral("2000"));
    EXPECT_EQ(d.view.text(QStringLiteral("sale-direct-discount")),
              QStringLiteral("Bu fiyat liste fiyatına göre %20 indirim"));
    EXPECT_EQ(d.view.text(QStringLiteral("sale-effective-discount")),
              QStringLiteral("Liste fiyatına göre indirim: %20"));
    EXPECT_EQ(d.view.text(QStringLiteral("sale-total")), QStringLiteral("Toplam: 2.000,00 ₺"));
    // Cancel must emit closed within five seconds and leave result false, meaning nothing was
    // saved.
    QSignalSpy closed(d.dialog, SIGNAL(closed()));
    d.view.click(QStringLiteral("sale-cancel"));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_FALSE(d.dialog->property("result").toBool());
    // Parties are never requested in calculator mode.
    EXPECT_EQ(d.server.count("GET", "parties"), 0u);
}

TEST(SaleDialogViewTest, AfterAnUnknownOutcomeTheInputsStayLocked) {
    OpenDialog d({"sale.read", "sale.create"});
    // This replaces the POST answer after the dialog is open; nothing has been posted yet, so the
    // first save meets a dropped connection.
    d.server.on("POST", "sales", FakeResponse::dropped());
    d.view.typeInto(QStringLiteral("sale-customer"), QStringLiteral("Ayşe"));
    d.view.click(QStringLiteral("sale-save"));
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("sale-error")));
    // A dropped request is reported with the unknown-outcome prefix rather than as a plain
    // failure.
    EXPECT_TRUE(d.view.text(QStringLiteral("sale-error")).startsWith(sales::kUnknownOutcomePrefix));
    for (const char* locked : {"sale-customer", "sale-quantity", "sale-unit-price", "sale-note",
                               "sale-mode-discount", "sale-party", "sale-source-warehouse"}) {
        // Every input stays disabled, so the retry can only resend what was already sent, while
        // save and cancel stay enabled.
        EXPECT_FALSE(d.view.property(QString::fromLatin1(locked), "enabled").toBool()) << locked;
    }
    // The discount field has no key, so it is found through its placeholder and checked on its
    // own.
    EXPECT_FALSE(discountField(d.view)->isEnabled());
    EXPECT_EQ(d.view.text(QStringLiteral("sale-save")), QStringLiteral("Aynı işlemi yeniden dene"));
    EXPECT_TRUE(d.view.property(QStringLiteral("sale-save"), "enabled").toBool());
    EXPECT_TRUE(d.view.property(QStringLiteral("sale-cancel"), "enabled").toBool());
    d.view.screenshot(QStringLiteral("sale-dialog-unknown-outcome"));

    // The second attempt succeeds. Two POSTs with identical bodies show that the retry resent the
    // same request unchanged.
    d.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    d.view.click(QStringLiteral("sale-save"));
    ASSERT_TRUE(d.view.waitFor([&] { return d.dialog && d.dialog->property("result").toBool(); }));
    const auto posts = d.server.requestsTo("POST", "sales");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, posts[1].body);
}

// At 720 pixels high the form has to scroll. After the save fails, the error line must end up
// inside the visible part of the scrolling body.
TEST(SaleDialogViewTest, TheErrorLineOfAnUnknownOutcomeComesIntoViewAt1280x720) {
    OpenDialog d({"sale.read", "sale.create"}, {1280, 720});
    d.server.on("POST", "sales", FakeResponse::dropped());
    d.view.typeInto(QStringLiteral("sale-customer"), QStringLiteral("Ayşe"));
    // The dialog's contentItem is the scrolling body; its contentHeight must exceed its height, or
    // the scroll check would prove nothing.
    auto* body = d.view.find(QStringLiteral("sale-dialog"))->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->property("contentHeight").toReal(), body->height()) << "the form must scroll here";
    d.view.click(QStringLiteral("sale-save"));
    ASSERT_TRUE(d.view.waitForItem(QStringLiteral("sale-error")));
    QQuickItem* line = d.view.item(QStringLiteral("sale-error"));
    // Both rectangles are mapped to scene coordinates so they can be compared. Requiring a height
    // above zero rules out a collapsed line, which would trivially fit.
    const auto inView = [&] {
        const QRectF shown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        const QRectF error = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        return line->height() > 0 && shown.contains(error);
    };
    EXPECT_TRUE(d.view.waitFor(inView));
    EXPECT_EQ(d.view.text(QStringLiteral("sale-save")), QStringLiteral("Aynı işlemi yeniden dene"));
    // The filled fields keep their labels.
    EXPECT_EQ(d.view.shownLabel(QStringLiteral("sale-quantity")), QStringLiteral("Adet"));
    EXPECT_EQ(d.view.shownLabel(QStringLiteral("sale-unit-price")),
              QStringLiteral("Satış birim fiyatı (TL)"));
    EXPECT_EQ(d.view.shownLabel(QStringLiteral("sale-customer")),
              QStringLiteral("Müşteri / teslim alacak kişi"));
    d.view.screenshot(QStringLiteral("sale-dialog-error-in-view"));
}

TEST(SaleDialogViewTest, ThePriceFieldsStandSideBySideFrom600) {
    // 1280 and 600 must place the discount field and the unit price on one row, discount first;
    // 599 and 400 must stack them in one column with unit price below. At every width the dialog
    // must stay within the window horizontally.
    for (const int width : {1280, 600, 599, 400}) {
        OpenDialog d({"sale.read", "sale.create"}, {width, 800});
        QQuickItem* discount = discountField(d.view);
        QQuickItem* unit = d.view.item(QStringLiteral("sale-unit-price"));
        ASSERT_TRUE(discount && unit);
        const QPointF a = discount->mapToScene({0, 0});
        const QPointF b = unit->mapToScene({0, 0});
        if (width >= 600) {
            EXPECT_EQ(a.y(), b.y()) << width;
            EXPECT_LT(a.x(), b.x()) << width;
        } else {
            EXPECT_GT(b.y(), a.y()) << width;
            EXPECT_EQ(a.x(), b.x()) << width;
        }
        // The dialog's own rectangle in scene coordinates is what the left and right edge checks
        // compare against 0 and the window width.
        const QRectF dialogBox =
            qobject_cast<QQuickItem*>(d.view.item(QStringLiteral("sale-dialog")))
                ->mapRectToScene(QRectF(0, 0, d.view.item(QStringLiteral("sale-dialog"))->width(),
                                        d.view.item(QStringLiteral("sale-dialog"))->height()));
        EXPECT_LE(dialogBox.right(), width) << width;
        EXPECT_GE(dialogBox.left(), 0) << width;
        d.view.screenshot(QStringLiteral("sale-dialog-%1").arg(width));
    }
}

// The party box shows nothing while no party is chosen: at the start, with the parties loaded, and
// after "Cariye bağlı değil" is chosen again; a chosen party shows its name.
TEST(SaleDialogViewTest, ThePartyBoxShowsNothingWithoutAParty) {
    // Only sale.create is granted, so parties are loaded and the party box is available.
    OpenDialog open({"sale.create"});
    QQuickItem* box = open.view.item(QStringLiteral("sale-party"));
    // Reads the text the box's content item actually displays; displayText is checked separately
    // at the start.
    const auto shown = [&] {
        return box->property("contentItem").value<QQuickItem*>()->property("text").toString();
    };
    // A count of 2 means the party list has arrived: the p-7 entry plus the entry for no party.
    ASSERT_TRUE(open.view.waitFor([&] { return box->property("count").toInt() == 2; }));
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(box->property("displayText").toString(), QString());

    // The second key ends in an empty id: it is the no-party entry, which must bring the shown
    // text back to empty after Yılmaz Oto was chosen.
    const std::pair<const char*, const char*> choices[] = {{"sale-party-item-p-7", "Yılmaz Oto"},
                                                           {"sale-party-item-", ""}};
    for (const auto& [item, text] : choices) {
        open.view.click(box);
        // Each choice opens the popup, waits for the entry, clicks it and waits for the popup to
        // close before comparing the text.
        ASSERT_TRUE(open.view.waitForItem(QString::fromLatin1(item)));
        open.view.click(QString::fromLatin1(item));
        ASSERT_TRUE(open.view.waitForGone(QString::fromLatin1(item)));
        EXPECT_EQ(shown(), QString::fromUtf8(text)) << item;
    }
}
