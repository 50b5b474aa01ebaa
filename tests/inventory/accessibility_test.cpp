// What a screen reader gets, read through Qt's accessibility interface: the sign-in screen, the
// workspace and the catalogue have a name on every visible control, expose nothing hidden, read the
// sheet's rows cell by cell, and their press actions do what a click does; the style's popups leave
// the tree once closed, and the stock list's rows read as plain text.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/forms/messagehost.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pageregistry.h"
#include "support/registeredpage.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (!node) {
        return;
    }
    visit(node);
    for (int i = 0; i < node->childCount(); ++i) {
        walk(node->child(i), visit);
    }
}

QString describe(QAccessibleInterface* a) {
    QObject* o = a->object();
    return QStringLiteral("%1 \"%2\" (%3 %4)")
        .arg(int(a->role()))
        .arg(a->text(QAccessible::Name), o ? QString::fromLatin1(o->metaObject()->className()) : QString(),
             o ? o->objectName() : QString());
}

bool interactiveRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::PageTab:
        case QAccessible::MenuItem:
        case QAccessible::ListItem:
        case QAccessible::Cell:
        case QAccessible::ColumnHeader:
        case QAccessible::Slider:
        case QAccessible::Link:
            return true;
        default:
            return false;
    }
}

bool interactiveItem(QQuickItem* item) {
    if (!item->isVisible() || !item->isEnabled()) {
        return false;
    }
    // A combo box's own text field is part of the combo box.
    if (item->parentItem() && item->parentItem()->inherits("QQuickComboBox")) {
        return false;
    }
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickComboBox") || item->inherits("QQuickSlider");
}

void collectItems(QQuickItem* item, QList<QQuickItem*>& out) {
    out.append(item);
    for (QQuickItem* child : item->childItems()) {
        collectItems(child, out);
    }
}

// What a screen reader would miss or read wrongly: controls it cannot reach or that have no name,
// and hidden items it is still offered.
QStringList accessibilityFaults(QQuickWindow* window) {
    // Controls made after the reader started get their accessible roles now, as on a real desktop.
    QAccessible::setActive(true);
    QCoreApplication::processEvents();
    QStringList faults;
    QSet<QObject*> exposed;
    walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* a) {
        exposed.insert(a->object());
        if (a->state().invisible) {
            faults << QStringLiteral("hidden but exposed: ") + describe(a);
        } else if (interactiveRole(a->role()) && a->text(QAccessible::Name).trimmed().isEmpty()) {
            faults << QStringLiteral("no name: ") + describe(a);
        }
    });
    QList<QQuickItem*> items;
    collectItems(window->contentItem(), items);
    for (QQuickItem* item : items) {
        if (interactiveItem(item) && !exposed.contains(item)) {
            faults << QStringLiteral("not exposed: %1 %2")
                          .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
        }
    }
    return faults;
}

QAccessibleInterface* exposedNamed(QQuickWindow* window, QAccessible::Role role, const QString& name) {
    QAccessibleInterface* found = nullptr;
    walk(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* a) {
        if (!found && a->role() == role && a->text(QAccessible::Name) == name && !a->state().invisible) {
            found = a;
        }
    });
    return found;
}

Json group(int i) {
    const std::string code = std::to_string(100000 + i);
    Json variant = {{"id", "p-" + std::to_string(i)},
                    {"olimpiaCode", code},
                    {"colorKey", "BEYAZ"},
                    {"description", "Ön cam"},
                    {"vehicleNames", Json::array({"Fiat Egea"})},
                    {"position", "Ön"},
                    {"model", "2016-"},
                    {"listPriceKurus", 150000},
                    {"attributes", {{"euroCode", "8000AGN"}}}};
    return {{"variants", Json::array({variant})}};
}

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() {
        t.services.setDeviceFacts(facts);
        t.services.setAppSupportDir(dir.path());
        t.services.setTempDir(dir.path());
        messages.setClock(&t.clock);
        server.expectUnknown(true);
        routeSignIn(server, "OWNER", {"catalog.read", "stock.read"});
        server.on("GET", "context", FakeResponse::json({{"company", {{"name", "Merkez Oto Cam"}}}}));
        server.on("GET", "dashboard", FakeResponse::json({{"catalogCount", 2}, {"stockQuantity", 1}}));
        Json items = Json::array();
        for (int i = 0; i < 3; ++i) {
            items.push_back(group(i));
        }
        server.on("GET", "products", FakeResponse::json({{"items", items}, {"total", 3}}));
        session = std::make_unique<SessionController>(&t.services);
        awaitTask(session->restoreSession());
    }
    ~AccessibilityTest() override { QAccessible::setActive(false); }

    QObject* showGate() {
        return view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/SessionGate.qml")),
                         {{QStringLiteral("session"), QVariant::fromValue(session.get())},
                          {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
    }

    FakeServer server;
    TestServices t{server};
    std::shared_ptr<FakeDeviceFacts> facts = std::make_shared<FakeDeviceFacts>();
    QTemporaryDir dir;
    MessageHost messages;
    std::unique_ptr<SessionController> session;
    ViewHarness view{{1280, 720}};
};

}  // namespace

TEST_F(AccessibilityTest, SignInWorkspaceAndCatalogueThroughTheReader) {
    ASSERT_NE(showGate(), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("login-submit")));
    EXPECT_EQ(accessibilityFaults(view.window()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_NE(exposedNamed(view.window(), QAccessible::Button, QStringLiteral("Parolayı göster")), nullptr);
    // The password field by its label, still a password field to the reader.
    QAccessibleInterface* password =
        exposedNamed(view.window(), QAccessible::EditableText, QStringLiteral("Parola"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->state().passwordEdit);

    // The reader's press on "Giriş yap" submits the form as a click does.
    view.typeInto(QStringLiteral("login-user-name"), QStringLiteral("ayse"));
    view.typeInto(QStringLiteral("login-password"), QStringLiteral("sifre"));
    QAccessibleInterface* submit =
        exposedNamed(view.window(), QAccessible::Button, QStringLiteral("Giriş yap"));
    ASSERT_NE(submit, nullptr);
    submit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(view.waitFor([&] { return session->signedIn(); }));
    EXPECT_EQ(server.count("POST", "devices/register"), 1u);
    EXPECT_EQ(server.count("POST", "auth/login"), 1u);
    EXPECT_EQ(server.requestsTo("POST", "auth/login").at(0).json()["username"], "ayse");

    ASSERT_TRUE(view.waitForItem(QStringLiteral("dashboard-refresh")));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("dashboard-card-0")));
    EXPECT_EQ(accessibilityFaults(view.window()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(view.find(QStringLiteral("login-submit")), nullptr);

    // A section by the reader's press on its page button; the sheet is read row by row, cell by cell.
    QAccessible::queryAccessibleInterface(view.find(QStringLiteral("menu-catalog")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(view.waitForItem(QStringLiteral("catalog-cell-2-0")));
    // A popup of the page left behind may still be closing when the first row shows.
    view.waitFor([&] { return accessibilityFaults(view.window()).isEmpty(); });
    EXPECT_EQ(accessibilityFaults(view.window()).join(QLatin1Char('\n')).toStdString(), "");
    QAccessibleInterface* code = exposedNamed(view.window(), QAccessible::Cell, QStringLiteral("100001"));
    ASSERT_NE(code, nullptr);
    EXPECT_NE(exposedNamed(view.window(), QAccessible::ColumnHeader, code->text(QAccessible::Description)),
              nullptr)
        << "a cell says which column it is in";
    EXPECT_NE(exposedNamed(view.window(), QAccessible::Cell, QStringLiteral("Fiat Egea")), nullptr);
    EXPECT_NE(exposedNamed(view.window(), QAccessible::ColumnHeader, QStringLiteral("Model")), nullptr);
    code->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(view.waitFor([&] { return server.count("GET", "products/p-1") == 1; }));
}

// The style's popups (a combo box's list among them) leave what the reader is offered once closed.
TEST(StylePopupReaderTest, AClosedPopupIsNotOffered) {
    ViewHarness view({900, 700});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            property var popups: ({ "combo": combo.popup, "menu": menu, "dialog": dialog, "tip": tip })
            ComboBox { id: combo; objectName: "combo"; Accessible.name: "Ödeme yolu"; model: ["Nakit", "Kart"] }
            Menu { id: menu; MenuItem { text: "Düzenle" } }
            Dialog { id: dialog; title: "Onay"; x: 300; standardButtons: Dialog.Ok }
            ToolTip { id: tip; text: "İpucu" }
        })");
    ASSERT_NE(root, nullptr);
    const QVariantMap popups = root->property("popups").toMap();
    for (const char* name : {"combo", "menu", "dialog", "tip"}) {
        QObject* popup = popups.value(QString::fromLatin1(name)).value<QObject*>();
        ASSERT_NE(popup, nullptr) << name;
        QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(view.waitFor([&] { return popup->property("opened").toBool(); })) << name;
        QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(view.waitFor([&] { return !popup->property("visible").toBool(); })) << name;
        EXPECT_EQ(accessibilityFaults(view.window()).join(QLatin1Char('\n')).toStdString(), "") << name;
    }
}

// A stock row's code is drawn bold, and read as the plain text it is.
TEST(StockListReaderTest, ARowsCodeIsReadAsPlainText) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read"});
    const Json variant = {
        {"id", "p-1"},
        {"olimpiaCode", "A<1>&B"},
        {"colorKey", "BEYAZ"},
        {"description", "Ön cam"},
        {"listPriceKurus", 150000},
        {"balances", Json::array({{{"rackId", "r-1"}, {"rack", {{"code", "A-01"}}}, {"quantity", 3}}})}};
    server.on("GET", "products", FakeResponse::json({{"items", Json::array({variant})}, {"total", 1}}));
    MessageHost messages;
    ViewHarness view({1280, 800});
    ASSERT_NE(loadRegisteredPage(view, QStringLiteral("stock"), signedIn.session.get(), &messages), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-row-0")));

    QAccessible::setActive(true);
    QCoreApplication::processEvents();
    QStringList names;
    walk(QAccessible::queryAccessibleInterface(view.window()), [&](QAccessibleInterface* a) {
        if (!a->state().invisible) {
            names << a->text(QAccessible::Name);
        }
    });
    QAccessible::setActive(false);
    EXPECT_TRUE(names.contains(QStringLiteral("A<1>&B  BEYAZ")))
        << names.join(QStringLiteral(" | ")).toStdString();
    for (const QString& name : names) {
        EXPECT_FALSE(name.contains(QStringLiteral("<b>")) || name.contains(QStringLiteral("&amp;")))
            << name.toStdString();
    }
}

namespace {

// The catalogue's answer for a query: 120 entries for none, one for "100007".
FakeHandler searched() {
    return [](const RecordedRequest& r) {
        const bool one = r.param("q") == "100007";
        Json items = Json::array();
        const int offset = std::stoi(r.param("offset"));
        for (int i = offset; i < (one ? 1 : std::min(120, offset + 50)); ++i) {
            items.push_back(group(one ? 7 : i));
        }
        return FakeResponse::json({{"items", items}, {"total", one ? 1 : 120}});
    };
}

}  // namespace

// A search that leaves one row: the reader is offered that row's cells only, none of the cells the
// sheet keeps for reuse, and the sheet reports the one row it shows.
TEST(SheetReaderTest, OneRowLeftIsOneRowOfCells) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read"});
    server.on("GET", "products", searched());
    MessageHost messages;
    ViewHarness view({1280, 720});
    ASSERT_NE(loadRegisteredPage(view, QStringLiteral("catalog"), signedIn.session.get(), &messages),
              nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("catalog-cell-10-0")));
    QAccessible::setActive(true);
    view.typeInto(QStringLiteral("catalog-search"), QStringLiteral("100007"));
    signedIn.services.clock.advance(250);  // the search waits for the typing to pause
    ASSERT_TRUE(view.waitFor(
        [&] { return view.text(QStringLiteral("catalog-row-count")) == QStringLiteral("1 satır"); }));
    QSet<int> rows;
    QStringList codes;
    QAccessibleInterface* sheet = nullptr;
    const auto read = [&] {
        rows.clear();
        codes.clear();
        walk(QAccessible::queryAccessibleInterface(view.window()), [&](QAccessibleInterface* a) {
            if (a->state().invisible) {
                return;
            }
            if (a->role() == QAccessible::Table &&
                a->text(QAccessible::Name) == QStringLiteral("Ürün tablosu")) {
                sheet = a;
            }
            if (a->role() != QAccessible::Cell) {
                return;
            }
            const QString name = a->object() ? a->object()->objectName() : QString();
            rows.insert(name.section(QLatin1Char('-'), 2, 2).toInt());
            if (a->text(QAccessible::Name).startsWith(QStringLiteral("1000"))) {
                codes << a->text(QAccessible::Name);
            }
        });
        return codes.contains(QStringLiteral("100007"));
    };
    ASSERT_TRUE(view.waitFor(read));
    EXPECT_EQ(rows, QSet<int>{0});
    EXPECT_EQ(codes, QStringList{QStringLiteral("100007")});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(QAccessible::Description), QStringLiteral("1 satır"));
}

namespace {

// What the reader is told of a control's state: whether it is disabled, and whether it takes focus.
std::pair<bool, bool> readerState(QObject* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    if (!a) {
        return {false, false};
    }
    return {bool(a->state().disabled), bool(a->state().focusable)};
}

}  // namespace

// The stock list's pager: "Önceki sayfa" is read as disabled on the first page and as enabled on the
// second, where "Sonraki sayfa" has nothing further to show.
TEST(StockListReaderTest, ThePagerIsReadDisabledWhereItCannotGo) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "stock.read"});
    server.on("GET", "products", [](const RecordedRequest& r) {
        const int offset = std::stoi(r.param("offset"));
        Json items = Json::array();
        for (int i = offset; i < std::min(60, offset + 50); ++i) {
            items.push_back({{"id", "p-" + std::to_string(i)},
                             {"olimpiaCode", std::to_string(100000 + i)},
                             {"colorKey", "BEYAZ"},
                             {"description", "Ön cam"},
                             {"listPriceKurus", 150000},
                             {"balances", Json::array()}});
        }
        return FakeResponse::json({{"items", items}, {"total", 60}});
    });
    MessageHost messages;
    ViewHarness view({1280, 800});
    ASSERT_NE(loadRegisteredPage(view, QStringLiteral("stock"), signedIn.session.get(), &messages), nullptr);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-row-0")));
    QAccessible::setActive(true);
    QObject* previous = view.find(QStringLiteral("stock-previous-page"));
    QObject* next = view.find(QStringLiteral("stock-next-page"));
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    using State = std::pair<bool, bool>;  // disabled, focusable
    EXPECT_EQ(readerState(previous), State(true, false));
    EXPECT_EQ(readerState(next), State(false, true));

    view.click(QStringLiteral("stock-next-page"));
    ASSERT_TRUE(view.waitFor([&] { return readerState(previous) == State(false, true); }));
    EXPECT_EQ(server.count("GET", "products"), 2u);
    EXPECT_EQ(readerState(next), State(true, false));
    QAccessible::setActive(false);
}
