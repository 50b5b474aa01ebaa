// Texts from the server and from suppliers' spreadsheets are shown as sent: markup in a product's
// description and vehicles, a warehouse's name, a server error and the sign-in error appears verbatim
// as plain text, and nothing the markup points at is fetched.
#include <gtest/gtest.h>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/forms/messagehost.h"
#include "support/plainlistener.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Compared with each text item's `textFormat` property; Qt's `PlainText` format has the value 0,
// so anything else means the text could be read as markup.
constexpr int kPlainText = 0;

// Walks the item tree depth first from `item` and appends every `QQuickText` or `QQuickTextEdit`,
// whether a plain label or an editable or selectable text. Hidden ones are collected too; the
// caller filters them.
void collectTexts(QQuickItem* item, QList<QQuickItem*>& out) {
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
        out.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, out);
    }
}

// The shown texts that contain part, each with its format; all must be plain.
int shownAsPlainText(QQuickWindow* window, const QString& part) {
    QList<QQuickItem*> texts;
    collectTexts(window->contentItem(), texts);
    int shown = 0;
    for (QQuickItem* text : texts) {
        // Only visible items count, and `contains` rather than equality lets a label that wraps
        // the markup in a longer line, such as a joined vehicles list, be checked too.
        if (text->isVisible() && text->property("text").toString().contains(part)) {
            ++shown;
            // The failure message names the text and its parent's class, so the label that takes
            // markup can be found.
            EXPECT_EQ(text->property("textFormat").toInt(), kPlainText)
                << text->property("text").toString().toStdString() << " in "
                << text->parentItem()->metaObject()->className();
        }
    }
    return shown;
}

// Each `text` holds bold, italic and an image whose source is a URL served by `listener`. If any
// view rendered it as rich text, the image would be requested and the listener would count a
// connection. The word differs per field, so each field's string is told apart.
struct Markup {
    PlainListener listener;
    QString text(const char* word) const {
        return QStringLiteral("<b>%1</b> <i>eğik</i> <img src=\"%2\">")
            .arg(QString::fromUtf8(word), listener.url(QStringLiteral("x.png")));
    }
};

// Only the description, the single vehicle name and the warehouse name carry markup; the other
// fields are ordinary values the catalogue needs to show a row.
Json variant(const Markup& m) {
    return {
        {"id", "p-1"},
        {"olimpiaCode", "000568"},
        {"colorKey", "BEYAZ"},
        {"description", m.text("Açıklama").toStdString()},
        {"vehicleNames", Json::array({m.text("Araç").toStdString()})},
        {"position", "Ön"},
        {"model", "2016-"},
        {"listPriceKurus", 150000},
        {"attributes", {{"euroCode", "8000AGN"}}},
        {"balances",
         Json::array(
             {{{"rackId", "r-1"},
               {"rack",
                {{"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", m.text("Ambar").toStdString()}}}}},
               {"quantity", 3},
               {"version", 1}}})}};
}

// `signedIn` is declared before `messages`, so it is built first and its `services.clock` exists
// when the constructor body hands it to `messages`. The session signs in as OWNER with catalogue
// and stock read permissions.
struct CataloguePage {
    explicit CataloguePage(FakeServer& server) : signedIn(server, "OWNER", {"catalog.read", "stock.read"}) {
        server.expectUnknown(true);
        messages.setClock(&signedIn.services.clock);
    }
    // Loads the catalogue page in catalogue mode with the session and message host as initial
    // properties. It returns null when the page fails to load.
    QObject* load() {
        return view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/CatalogPage.qml")),
                         {{"session", QVariant::fromValue(signedIn.session.get())},
                          {"messages", QVariant::fromValue(&messages)},
                          {"mode", QStringLiteral("catalog")}});
    }
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view{{1600, 720}};
};

}  // namespace

TEST(ServerTextTest, ProductTextsAndAWarehouseNameInTheSheetAndTheDetail) {
    Markup m;
    FakeServer server;
    const Json group = {{"variants", Json::array({variant(m)})}};
    server.on("GET", "products", FakeResponse::json({{"items", Json::array({group})}, {"total", 1}}));
    server.on("GET", "products/p-1", FakeResponse::json(variant(m)));
    CataloguePage page(server);
    ASSERT_NE(page.load(), nullptr);
    // The list holds one group with the one variant, so the cell at row 0, column 1 is the
    // vehicles cell checked next.
    ASSERT_TRUE(page.view.waitFor([&] { return page.view.find(QStringLiteral("catalog-cell-0-1"), true); }));
    EXPECT_GE(shownAsPlainText(page.view.window(), m.text("Araç")), 1) << "the vehicles cell";

    page.view.click(QStringLiteral("catalog-cell-0-1"));
    ASSERT_TRUE(page.view.waitFor([&] {
        QObject* dialog = page.view.find(QStringLiteral("product-detail-dialog"), true);
        return dialog && dialog->property("opened").toBool();
    }));
    // `EXPECT_EQ` on the whole text shows the description is not escaped, trimmed or reformatted
    // but shown exactly as sent.
    EXPECT_EQ(page.view.text(QStringLiteral("product-detail-description")), m.text("Açıklama"));
    EXPECT_TRUE(page.view.text(QStringLiteral("product-detail-vehicles")).contains(m.text("Araç")));
    EXPECT_TRUE(page.view.text(QStringLiteral("product-detail-balance-0")).contains(m.text("Ambar")));
    EXPECT_GE(shownAsPlainText(page.view.window(), m.text("Açıklama")), 1);
    // At least two because the vehicles cell in the sheet stays visible behind the detail dialog,
    // which shows the same text again.
    EXPECT_GE(shownAsPlainText(page.view.window(), m.text("Araç")), 2);
    EXPECT_GE(shownAsPlainText(page.view.window(), m.text("Ambar")), 1);
    page.view.screenshot(QStringLiteral("server-text-product-detail"));
    // Gives any image request started by a rich-text render time to reach the listener before its
    // connections are counted.
    QTest::qWait(200);
    EXPECT_EQ(m.listener.connections(), 0);
}

TEST(ServerTextTest, AServerErrorInTheCatalogueErrorView) {
    Markup m;
    FakeServer server;
    // A 500 whose `message` holds markup; the error view is expected to show that message as its
    // text.
    server.on("GET", "products", FakeResponse::json({{"message", m.text("Hata").toStdString()}}, 500));
    CataloguePage page(server);
    ASSERT_NE(page.load(), nullptr);
    ASSERT_TRUE(
        page.view.waitFor([&] { return page.view.find(QStringLiteral("catalog-error-text"), true); }));
    EXPECT_EQ(page.view.text(QStringLiteral("catalog-error-text")), m.text("Hata"));
    // Exactly one, so no second visible copy of the error, plain or not, appears elsewhere on the
    // page.
    EXPECT_EQ(shownAsPlainText(page.view.window(), m.text("Hata")), 1);
    QTest::qWait(200);
    EXPECT_EQ(m.listener.connections(), 0);
}

TEST(ServerTextTest, TheSignInError) {
    Markup m;
    FakeServer server;
    TestServices t{server};
    // The fake device facts and a temporary app-support directory keep the session's device data
    // out of any real folder; the directory is removed when `dir` goes out of scope.
    auto facts = std::make_shared<FakeDeviceFacts>();
    t.services.setDeviceFacts(facts);
    QTemporaryDir dir;
    t.services.setAppSupportDir(dir.path());
    // Registration answers ACTIVE so the sign-in form can submit. The login then fails with 401
    // and a marked-up message.
    server.on("POST", "devices/register", FakeResponse::json({{"status", "ACTIVE"}, {"id", "dev-12345678"}}));
    server.on("POST", "auth/login", FakeResponse::json({{"message", m.text("Yanlış").toStdString()}}, 401));
    SessionController session(&t.services);
    awaitTask(session.restoreSession());
    ViewHarness view;
    ASSERT_NE(view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/LoginScreen.qml")),
                        {{QStringLiteral("session"), QVariant::fromValue(&session)}}),
              nullptr);
    view.typeInto(QStringLiteral("login-user-name"), QStringLiteral("ayse"));
    view.typeInto(QStringLiteral("login-password"), QStringLiteral("sifre"));
    view.click(QStringLiteral("login-submit"));
    ASSERT_TRUE(view.waitFor([&] { return view.find(QStringLiteral("login-error"), true); }));
    EXPECT_EQ(view.text(QStringLiteral("login-error")), m.text("Yanlış"));
    EXPECT_EQ(shownAsPlainText(view.window(), m.text("Yanlış")), 1);
    view.screenshot(QStringLiteral("server-text-login"));
    QTest::qWait(200);
    EXPECT_EQ(m.listener.connections(), 0);
}
