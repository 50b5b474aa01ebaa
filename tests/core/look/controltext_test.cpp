// The project's control style: every control shows its text as plain text, scales its font with the
// user's text scale, and its accessible press does what a click does.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include "core/look/theme.h"
#include "support/plainlistener.h"
#include "support/textscale.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// Qt's PlainText format value is 0. An item with no textFormat property gives an invalid QVariant,
// whose toInt() is also 0, so that item passes the checks below.
constexpr int kPlainText = 0;  // Text.PlainText and TextEdit.PlainText

// Walks depth first from item and appends each item whose class is, or inherits, one of Qt Quick's
// three text item classes. The parent goes in before its children, so nested text inside a
// control's delegate is collected too.
void collectTexts(QQuickItem* item, QList<QQuickItem*>& out) {
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit") ||
        item->inherits("QQuickTextInput")) {
        out.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, out);
    }
}

// Every text item of the window (popups included) that shows text.
QList<QQuickItem*> textsShowing(QQuickWindow* window, const QString& text) {
    // Both the visible test and the exact string match must hold. An item that shows the markup
    // changed in any way, or that is hidden, is left out of the result.
    QList<QQuickItem*> all, showing;
    collectTexts(window->contentItem(), all);
    for (QQuickItem* item : all) {
        if (item->isVisible() && item->property("text").toString() == text) {
            showing.append(item);
        }
    }
    return showing;
}

// Every control of the style, each showing text, the popups open.
const char* kControls = R"(
    import QtQuick
    import QtQuick.Controls
    import Pelvoran.Core
    Item {
        id: root
        required property string markup
        property alias menu: menu
        property alias combo: combo
        property bool tip: false
        Column {
            Label { objectName: "label"; text: root.markup }
            Button { objectName: "button"; text: root.markup }
            Button { objectName: "icon-button"; text: root.markup; icon.name: "x" }
            ToolButton { objectName: "tool-button"; text: root.markup }
            ItemDelegate { objectName: "delegate"; text: root.markup }
            CheckBox { objectName: "check"; text: root.markup }
            RadioButton { objectName: "radio"; text: root.markup }
            Switch { objectName: "switch"; text: root.markup }
            TextArea { objectName: "area"; readOnly: true; text: root.markup }
            ComboBox { id: combo; objectName: "combo"; model: [root.markup, "İkinci"] }
            Item { width: 10; height: 10; ToolTip.visible: root.tip; ToolTip.text: root.markup }
        }
        Menu { id: menu; MenuItem { objectName: "menu-item"; text: root.markup } }
        Dialog { objectName: "dialog"; title: root.markup; visible: true; x: 300 }
    })";

}  // namespace

// Each control gets the same markup string. The test then checks that the item drawing it is set
// to plain text, and that nothing tried to load the markup's image.
TEST(ControlTextTest, EveryControlShowsMarkupAsPlainText) {
    PlainListener listener;
    // The image tag's source is the listener's own URL. If any item reads this string as rich text
    // and fetches the image, the listener should see that as a connection.
    const QString markup = QStringLiteral("<b>Kalın</b> <i>eğik</i> <img src=\"%1\">")
                               .arg(listener.url(QStringLiteral("x.png")));
    ViewHarness view({900, 700});
    // The markup goes in through the required markup property, so every control binds to one
    // identical string.
    QObject* root = view.loadInline(kControls, {{QStringLiteral("markup"), markup}});
    ASSERT_NE(root, nullptr);
    // The menu, the combo's popup and the tooltip are opened before the scan, so their text items
    // exist and are visible when it runs.
    QMetaObject::invokeMethod(root->property("menu").value<QObject*>(), "open");
    QMetaObject::invokeMethod(root->property("combo").value<QObject*>()->property("popup").value<QObject*>(),
                              "open");
    root->setProperty("tip", true);
    // Waiting for the menu item only shows that the menu has opened. The fixed 100 ms wait that
    // follows gives the combo popup and the tooltip time to appear as well.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("menu-item")));
    QTest::qWait(100);

    // Label, 2 buttons, tool button, delegate, check box, radio, switch, text area, the combo's display
    // and its list item, the tooltip, the menu item and the dialog's title.
    const QList<QQuickItem*> shown = textsShowing(view.window(), markup);
    // This is at least, not exactly, so a control that adds a second visible copy of its text does
    // not fail the count. Every copy must still be plain text.
    EXPECT_GE(shown.size(), 14);
    for (QQuickItem* text : shown) {
        // The class name of the item and of its parent are streamed, so a failure names the
        // control that formats the text.
        EXPECT_EQ(text->property("textFormat").toInt(), kPlainText)
            << text->metaObject()->className() << " in " << text->parentItem()->metaObject()->className();
    }
    // Nothing in between (the toolkit's own label of a control) reads the markup as markup.
    QList<QQuickItem*> all;
    // This second pass ignores visibility and an exact match. Any item holding text that contains
    // the bold word, such as a hidden or partial copy, must also be plain text.
    collectTexts(view.window()->contentItem(), all);
    for (QQuickItem* text : all) {
        if (text->property("text").toString().contains(QStringLiteral("Kalın"))) {
            EXPECT_EQ(text->property("textFormat").toInt(), kPlainText) << text->metaObject()->className();
        }
    }
    // The extra wait gives a delayed image load time to reach the listener before the count is
    // read.
    QTest::qWait(100);
    EXPECT_EQ(listener.connections(), 0);
}

// Texts the screens write in mixed case, Turkish dotted and dotless letters among them.
TEST(ControlTextTest, MixedCaseTextsShowExactlyAsWritten) {
    const char* qml = R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            id: root
            required property string caption
            property alias menu: menu
            property bool tip: false
            Column {
                Button { text: root.caption }
                Button { text: root.caption; highlighted: true }
                Button { text: root.caption; flat: true }
                Button { text: root.caption; icon.name: "x" }
                ToolButton { text: root.caption }
                ItemDelegate { text: root.caption }
                CheckBox { text: root.caption }
                RadioButton { text: root.caption }
                Switch { text: root.caption }
                Item { width: 10; height: 10; ToolTip.visible: root.tip; ToolTip.text: root.caption }
            }
            Menu { id: menu; MenuItem { objectName: "menu-item"; text: root.caption } }
            Dialog { title: root.caption; visible: true; x: 300 }
        })";
    // The captions mix upper and lower case and include the Turkish letters İ, ı and ş. A style
    // that changes case through the font would change how they look.
    const char* captions[] = {"Tahsilat al",   "Yeni Raf",  "Ödemeyi kaydet", "Aynı işlemi yeniden dene",
                              "Kaydediliyor…", "Vazgeç",    "Ekstre",         "Depo işlemleri",
                              "İşlemi onayla", "Daha Sonra"};
    // Each caption gets its own view and a fresh component, so one caption's popups or bindings
    // cannot carry over to the next.
    for (const char* caption : captions) {
        const QString text = QString::fromUtf8(caption);
        ViewHarness view({900, 700});
        QObject* root = view.loadInline(qml, {{QStringLiteral("caption"), text}});
        ASSERT_NE(root, nullptr);
        QMetaObject::invokeMethod(root->property("menu").value<QObject*>(), "open");
        root->setProperty("tip", true);
        ASSERT_TRUE(view.waitForItem(QStringLiteral("menu-item")));
        QTest::qWait(100);
        // Four buttons, tool button, delegate, check box, radio, switch, tooltip, menu item, dialog title.
        const QList<QQuickItem*> shown = textsShowing(view.window(), text);
        // At least 12 items must show the caption exactly as given, which already excludes any
        // control that rewrites the string itself.
        EXPECT_GE(shown.size(), 12) << caption;
        for (QQuickItem* item : shown) {
            // Capitalization must stay MixedCase, because a font-level change of case would alter
            // what is drawn even though the text property is unchanged.
            EXPECT_EQ(item->property("font").value<QFont>().capitalization(), QFont::MixedCase)
                << caption << " in " << item->parentItem()->metaObject()->className();
        }
    }
}

TEST(ControlTextTest, AFilledFieldKeepsItsLabelAboveAndIsNamedByIt) {
    ViewHarness view({600, 400});
    ASSERT_NE(view.loadInline(R"qml(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Column {
            width: 300
            spacing: 8
            TextField { objectName: "empty"; width: 300; placeholderText: "Müşteri" }
            TextField { objectName: "field"; width: 300; placeholderText: "Sağlam teslim alınan adet"; text: "3" }
            TextArea { objectName: "area"; width: 300; placeholderText: "Not"; text: "Dacia Duster" }
            MoneyField { objectName: "money"; width: 300; placeholderText: "Alınan tutar (TL)"; text: "4.725,00" }
        })qml"),
              nullptr);
    QAccessible::setActive(true);
    // Only the filled fields are listed here. Each pair is the objectName and the placeholder that
    // should show above the field and also name it for accessibility.
    const std::pair<const char*, const char*> cases[] = {
        {"field", "Sağlam teslim alınan adet"}, {"area", "Not"}, {"money", "Alınan tutar (TL)"}};
    for (const auto& [name, label] : cases) {
        // A failure is tagged with the objectName, so it points to the field that shows the wrong
        // label.
        EXPECT_EQ(view.shownLabel(QString::fromLatin1(name)), QString::fromUtf8(label)) << name;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view.find(QString::fromLatin1(name)));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(label)) << name;
    }
    // An empty field shows its label inside the box instead, where the text goes.
    EXPECT_EQ(view.shownLabel(QStringLiteral("empty")), QString());
    // Typing text into the empty field moves its placeholder out of the box, so the label shown
    // above it becomes the placeholder.
    view.typeInto(QStringLiteral("empty"), QStringLiteral("Ayşe"));
    EXPECT_EQ(view.shownLabel(QStringLiteral("empty")), QStringLiteral("Müşteri"));
    QAccessible::setActive(false);
}

// Half the controls sit outside WorkspaceDensityTheme and half inside it, so both the standard and
// the compact sizes must follow the scale.
TEST(ControlTextTest, EveryControlFollowsTheTextScale) {
    const char* names[] = {"label", "button", "tool-button", "delegate", "check",
                           "radio", "switch", "area",        "combo",    "field"};
    const char* qml = R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Row {
            Column {
                Label { objectName: "label"; text: "Metin" }
                Button { objectName: "button"; text: "Kaydet" }
                ToolButton { objectName: "tool-button"; text: "Düzenle" }
                ItemDelegate { objectName: "delegate"; text: "Satır" }
                CheckBox { objectName: "check"; text: "Seç" }
            }
            WorkspaceDensityTheme {
                width: 300
                height: 400
                Column {
                    RadioButton { objectName: "radio"; text: "Bir" }
                    Switch { objectName: "switch"; text: "Açık" }
                    TextArea { objectName: "area"; text: "Not" }
                    ComboBox { objectName: "combo"; model: ["Nakit"] }
                    TextField { objectName: "field"; placeholderText: "Ad" }
                }
            }
        })";
    // This holds the pixel size of each control at scale 1.0. It is the baseline the 1.5 and 2.0
    // sizes are compared against.
    std::map<std::string, int> normal;
    {
        // The braces end this scale object and its view before the 1.5 scale object is made, so
        // the two layouts never exist at the same time.
        TextScale scale(1.0);
        ViewHarness view({700, 500});
        ASSERT_NE(view.loadInline(qml), nullptr);
        for (const char* name : names) {
            normal[name] = view.item(QString::fromLatin1(name))->property("font").value<QFont>().pixelSize();
        }
    }
    TextScale scale(1.5);
    ViewHarness view({700, 500});
    ASSERT_NE(view.loadInline(qml), nullptr);
    for (const char* name : names) {
        const int size = view.item(QString::fromLatin1(name))->property("font").value<QFont>().pixelSize();
        // A tolerance of 1 px absorbs rounding. For example, a control at 14 px must read between
        // 20 and 22 at a scale of 1.5.
        EXPECT_NEAR(size, normal[name] * 1.5, 1.0) << name << " was " << normal[name];
    }
    // A change while shown reaches the controls at once.
    Theme::setTextScale(2.0);
    // The view is not reloaded after Theme::setTextScale(2.0), so the label's font must change on
    // the live item. For example, 14 px must become 27 to 29.
    EXPECT_NEAR(view.item(QStringLiteral("label"))->property("font").value<QFont>().pixelSize(),
                normal["label"] * 2.0, 1.0);
}

// Each control is pressed only through its accessible press action, and its own handler records in
// the root's log what it received.
TEST(ControlTextTest, TheAccessiblePressDoesWhatAClickDoes) {
    ViewHarness view({600, 400});
    // Each handler replaces log with a new concatenated list, rather than changing it in place, so
    // the root's log property holds the new value when it is read from C++.
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        Column {
            property var log: []
            property alias menu: menu
            Button { objectName: "button"; text: "Kaydet"; onClicked: parent.log = parent.log.concat("button") }
            Button { objectName: "disabled"; text: "Kapalı"; enabled: false; onClicked: parent.log = parent.log.concat("disabled") }
            ToolButton { objectName: "tool"; text: "Düzenle"; onClicked: parent.log = parent.log.concat("tool") }
            ItemDelegate { objectName: "delegate"; text: "Satır"; onClicked: parent.log = parent.log.concat("delegate") }
            CheckBox { objectName: "check"; text: "Seç"; onToggled: parent.log = parent.log.concat("check " + checked) }
            Switch { objectName: "switch"; text: "Açık"; onToggled: parent.log = parent.log.concat("switch " + checked) }
            Button {
                objectName: "action"
                action: Action { text: "Eylem"; onTriggered: log = log.concat("action") }
            }
            Menu { id: menu; MenuItem { objectName: "menu-item"; text: "Sil"; onTriggered: log = log.concat("menu") } }
        })");
    ASSERT_NE(root, nullptr);
    // The menu must be open before the loop, because the menu item is looked up and pressed like
    // the other controls.
    QMetaObject::invokeMethod(root->property("menu").value<QObject*>(), "open");
    ASSERT_TRUE(view.waitForItem(QStringLiteral("menu-item")));
    QAccessible::setActive(true);
    // The disabled button is pressed too, but it is left out of the expected log, so a press must
    // not fire on a disabled control.
    for (const char* name :
         {"button", "disabled", "tool", "delegate", "check", "switch", "action", "menu-item"}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view.find(QString::fromLatin1(name)));
        ASSERT_NE(a, nullptr) << name;
        // Each control must have an accessible name before its press is checked.
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name;
        ASSERT_NE(a->actionInterface(), nullptr) << name;
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Events are processed once after all the presses, so any queued handler runs before the log
    // is read.
    QCoreApplication::processEvents();
    // The check box and switch start unchecked, so a single press must toggle them and log true.
    // The order of the entries follows the order of the loop.
    EXPECT_EQ(root->property("log").toStringList(),
              QStringList({"button", "tool", "delegate", "check true", "switch true", "action", "menu"}));
    EXPECT_TRUE(view.waitForGone(QStringLiteral("menu-item"))) << "a chosen item closes its menu";
    QAccessible::setActive(false);
}

namespace {

// Every object the accessibility tree under iface exposes.
void exposed(QAccessibleInterface* iface, QList<QObject*>& out) {
    // A null interface ends that branch without adding anything.
    if (!iface) {
        return;
    }
    // The node's own object is added before its children are visited, so the list holds every
    // object reached from the root interface.
    out.append(iface->object());
    for (int i = 0; i < iface->childCount(); ++i) {
        exposed(iface->child(i), out);
    }
}

}  // namespace

// A dialog is named by its title, and only visible items appear in the accessibility tree.
TEST(ControlTextTest, DialogsAreNamedByTheirTitleAndHiddenControlsAreNotExposed) {
    ViewHarness view({700, 500});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            property alias dialog: dialog
            property alias closed: closed
            Column {
                Button { objectName: "shown"; text: "Yeniden dene" }
                Button { objectName: "hidden"; text: "Dosyayı sil"; visible: false }
                Label { objectName: "hidden-text"; text: "Bu filtrede müşteri dosyası yok."; visible: false }
            }
            Dialog { id: dialog; title: "İşlemi onayla"; Button { objectName: "inside"; text: "Onayla" } }
            Dialog { id: closed; title: "Daha Sonra" }
        })");
    ASSERT_NE(root, nullptr);
    QAccessible::setActive(true);
    auto* dialog = root->property("dialog").value<QObject*>();
    QMetaObject::invokeMethod(dialog, "open");
    // Waiting for opened, rather than visible, makes the check wait until the dialog's opening has
    // finished.
    ASSERT_TRUE(view.waitFor([&] { return dialog->property("opened").toBool(); }));
    // The dialog's visual item is reached as the parent of its background item, and that item is
    // the one given to queryAccessibleInterface.
    QQuickItem* dialogItem = dialog->property("background").value<QQuickItem*>()->parentItem();
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(dialogItem);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->role(), QAccessible::Dialog);
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("İşlemi onayla"));

    QList<QObject*> tree;
    // The tree is collected again from the window's root interface, so membership reflects what is
    // exposed right now.
    exposed(QAccessible::queryAccessibleInterface(view.window()), tree);
    EXPECT_TRUE(tree.contains(view.find(QStringLiteral("shown"))));
    EXPECT_TRUE(tree.contains(view.find(QStringLiteral("inside"))));
    // The hidden button and the hidden label still exist as objects, but they must not appear in
    // the tree.
    EXPECT_FALSE(tree.contains(view.find(QStringLiteral("hidden"))));
    EXPECT_FALSE(tree.contains(view.find(QStringLiteral("hidden-text"))));
    auto* closed = root->property("closed").value<QObject*>();
    // The second dialog was never opened, so its visual item must be absent.
    EXPECT_FALSE(tree.contains(closed->property("background").value<QQuickItem*>()->parentItem()));

    // Closed, the dialog and what it holds leave the tree.
    QMetaObject::invokeMethod(dialog, "close");
    // The test waits for visible to turn false before the tree is rebuilt.
    ASSERT_TRUE(view.waitFor([&] { return !dialog->property("visible").toBool(); }));
    tree.clear();
    exposed(QAccessible::queryAccessibleInterface(view.window()), tree);
    EXPECT_FALSE(tree.contains(dialogItem));
    // The button inside the closed dialog must also leave the tree with it.
    EXPECT_FALSE(tree.contains(view.find(QStringLiteral("inside"))));
    QAccessible::setActive(false);
}
