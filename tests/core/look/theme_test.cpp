// The light theme, the project's control style and the two workspace wrappers: colours from the seed,
// compact sizes only inside the density wrapper (its dialogs included), and the minimum page size.
#include <gtest/gtest.h>
#include <QQmlComponent>
#include <QQuickStyle>

#include "core/look/density.h"
#include "core/look/theme.h"
#include "support/textscale.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// This computes relative luminance from sRGB channels in 0..1. Each channel is linearised first,
// for example 0.5 becomes ((0.5+0.055)/1.055)^2.4 ≈ 0.214, and the three are then weighted by
// 0.2126, 0.7152 and 0.0722.
qreal relativeLuminance(const QColor& c) {
    auto linear = [](qreal v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The ratio is (lighter + 0.05) / (darker + 0.05), so the argument order does not matter. It runs
// from 1 for equal colours to 21 for white on black, which is 1.05 / 0.05.
qreal contrast(const QColor& a, const QColor& b) {
    const qreal la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A missing item returns -1 instead of a null dereference, so an exact height check fails with
// that value.
qreal height(const ViewHarness& view, const char* name) {
    QQuickItem* item = view.item(QString::fromLatin1(name));
    return item ? item->height() : -1;
}

}  // namespace

TEST(ThemeTest, SchemeComesFromTheSeed) {
    const Theme theme;
    // The seed is a fixed colour. The checks that follow measure the derived roles against it, not
    // against fixed values.
    EXPECT_EQ(Theme::seed(), QColor(QStringLiteral("#6366F1")));
    const auto [seedHue, seedChroma] = hueAndChroma(Theme::seed());
    // The primary, primaryContainer and inversePrimary accents must each keep the seed's hue to
    // within 3.
    for (const QColor& accent : {theme.primary(), theme.primaryContainer(), theme.inversePrimary()}) {
        EXPECT_NEAR(hueAndChroma(accent).first, seedHue, 3.0) << accent.name().toStdString();
    }
    // The lightness values pin the tones of each role: primary near 40, its container near 90 and
    // surface near 98.
    EXPECT_NEAR(lightness(theme.primary()), 40, 1.0);
    EXPECT_NEAR(lightness(theme.primaryContainer()), 90, 1.0);
    EXPECT_NEAR(lightness(theme.surface()), 98, 1.0);
    // Surface must have a chroma below 6, so it stays close to neutral, with only a trace of the
    // seed.
    EXPECT_LT(hueAndChroma(theme.surface()).second, 6.0);
    // Text on its role's colour stays readable.
    const std::pair<QColor, QColor> pairs[] = {
        {theme.onPrimary(), theme.primary()},
        {theme.onPrimaryContainer(), theme.primaryContainer()},
        {theme.onSecondaryContainer(), theme.secondaryContainer()},
        {theme.onSurface(), theme.surface()},
        {theme.onSurfaceVariant(), theme.surfaceVariant()},
        {theme.onSurface(), theme.pageBackground()},
        {theme.onError(), theme.error()},
        {theme.inverseOnSurface(), theme.inverseSurface()},
    };
    // Each pair of text colour and background must reach a contrast of at least 4.5. Both colours
    // are streamed on failure.
    for (const auto& [text, background] : pairs) {
        EXPECT_GE(contrast(text, background), 4.5)
            << text.name().toStdString() << " on " << background.name().toStdString();
    }
    // These page and card colours are fixed values, unlike the roles that come from the seed.
    EXPECT_EQ(theme.pageBackground(), QColor(QStringLiteral("#F4F6F9")));
    EXPECT_EQ(theme.cardBackground(), QColor(QStringLiteral("#FFFFFF")));
    EXPECT_EQ(theme.cardBorder(), QColor(QStringLiteral("#E9EDF2")));
}

TEST(ThemeTest, ControlsUseTheProjectStyle) {
    // The test needs the project's style to be chosen before it runs.
    EXPECT_EQ(QQuickStyle::name(), QStringLiteral("Pelvoran.Style"));
    ViewHarness view({300, 200});
    ASSERT_NE(view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        Column {
            Button { objectName: "plain"; text: "Tamam" }
            RoundButton { objectName: "round"; text: "+" }
        })"),
              nullptr);
    // A valid __metrics property on Button is taken as the sign that the control comes from the
    // project's style.
    EXPECT_TRUE(view.item(QStringLiteral("plain"))->property("__metrics").isValid());
    // A control the style leaves alone still comes from Material.
    EXPECT_TRUE(QString::fromLatin1(view.item(QStringLiteral("round"))->metaObject()->className())
                    .contains(QStringLiteral("RoundButton")));
}

// A button's icon beside its text: the glyph of its icon name, in the text's colour; disabled, both
// take the one disabled colour; a destructive button's palette colours both.
TEST(ThemeTest, AButtonShowsItsIconNameAsAGlyphBesideItsText) {
    // Each button combines flat, highlighted, enabled and palette overrides in a different way, so
    // each path that colours the icon is exercised.
    ViewHarness view({600, 300});
    ASSERT_NE(view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Column {
            Button { objectName: "flat"; text: "Yeni cari"; flat: true; icon.name: "add" }
            Button { objectName: "filled"; text: "Kaydet"; highlighted: true; icon.name: "check" }
            Button { objectName: "off"; text: "Kaydet"; highlighted: true; icon.name: "check"; enabled: false }
            Button { objectName: "danger"; text: "Dosyayı sil"; flat: true; icon.name: "delete"; palette.buttonText: Theme.error }
            MenuItem { objectName: "entry"; text: "Depoyu sil"; icon.name: "delete"; palette.windowText: Theme.error; icon.color: Theme.error }
        })"),
              nullptr);
    // A default-constructed Theme supplies the colours that the expected values are built from.
    const Theme theme;
    // The disabled colour is onSurface at alpha 0.38. The checks compare rgba() values, so the
    // alpha must match as well as the colour.
    const QColor disabled = QColor::fromRgbF(theme.onSurface().redF(), theme.onSurface().greenF(),
                                             theme.onSurface().blueF(), 0.38);
    // Each case holds the control's objectName, the text its icon glyph should carry and the
    // colour that both glyph and label must share.
    struct Case {
        const char* name;
        const char* glyph;
        QColor colour;
    };
    for (const Case& c : {Case{"flat", "add", theme.primary()}, Case{"filled", "check", theme.onPrimary()},
                          Case{"off", "check", disabled}, Case{"danger", "delete", theme.error()},
                          Case{"entry", "delete", theme.error()}}) {
        // SCOPED_TRACE tags every failure in this pass with the control's name.
        SCOPED_TRACE(c.name);
        auto* content = view.item(QString::fromLatin1(c.name))->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        QQuickItem* glyph = nullptr;
        QQuickItem* label = nullptr;
        for (QQuickItem* child : content->childItems()) {
            // Only visible children that have a text property count, which skips spacers,
            // backgrounds and any hidden alternative.
            if (!child->isVisible() || !child->property("text").isValid()) {
                continue;
            }
            // A child in the icon font becomes the glyph and any other becomes the label. If
            // several match, the last one wins.
            const QFont font = child->property("font").value<QFont>();
            (font.family() == theme.iconFontFamily() ? glyph : label) = child;
        }
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(glyph->property("text").toString(), QString::fromLatin1(c.glyph));
        // The glyph's right edge must be at or before the label's x, so the icon sits beside the
        // text and before it, with no overlap.
        EXPECT_LE(glyph->x() + glyph->width(), label->x());
        EXPECT_EQ(label->property("color").value<QColor>().rgba(), c.colour.rgba());
        EXPECT_EQ(glyph->property("color").value<QColor>().rgba(), c.colour.rgba());
    }
}

TEST(WorkspaceDensityTest, CompactInsideTheWrapperStandardOutside) {
    // All the heights below assume the desktop metrics. When Theme::desktop() is false the test
    // stops here.
    ASSERT_TRUE(Theme::desktop());
    ViewHarness view({900, 600});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Item {
            property alias dialog: dialog
            property alias menu: menu
            Column {
                Button { objectName: "outside-button"; text: "Dışarıda" }
                TextField { objectName: "outside-field" }
                CheckBox { objectName: "outside-check"; text: "Seç" }
                ToolButton { objectName: "outside-tool"; icon.name: "x" }
            }
            WorkspaceDensityTheme {
                x: 300
                width: 600
                height: 600
                Item {
                    anchors.fill: parent
                    Column {
                        Button { objectName: "inside-button"; text: "İçeride" }
                        TextField { objectName: "inside-field" }
                        TextField { objectName: "inside-labelled"; placeholderText: "Ad" }
                        CheckBox { objectName: "inside-check"; text: "Seç" }
                        Switch { objectName: "inside-switch"; text: "Açık" }
                        ToolButton { objectName: "inside-tool"; icon.name: "x" }
                        ItemDelegate { objectName: "inside-tile"; text: "Satır" }
                    }
                    Dialog {
                        id: dialog
                        objectName: "inside-dialog"
                        parent: Overlay.overlay
                        title: "Başlık"
                        Button { objectName: "dialog-button"; text: "Kaydet" }
                    }
                    Menu {
                        id: menu
                        MenuItem { objectName: "menu-item"; text: "Sil" }
                    }
                }
            }
        })");
    ASSERT_NE(root, nullptr);
    // The compact heights inside the wrapper are checked against the standard heights outside it.
    // For example, a button is 32 inside and 48 outside.
    EXPECT_EQ(height(view, "inside-button"), 32);
    EXPECT_EQ(height(view, "outside-button"), 48) << "40 visible within the 48 px tap target";
    EXPECT_EQ(height(view, "inside-field"), 36);
    // A field with a label is only required to be at least 36, because the label may add height.
    EXPECT_GE(height(view, "inside-labelled"), 36);
    EXPECT_GE(height(view, "outside-field"), 40);
    EXPECT_EQ(height(view, "inside-check"), 32);
    EXPECT_EQ(height(view, "outside-check"), 48);
    EXPECT_EQ(height(view, "inside-switch"), 40);
    EXPECT_EQ(height(view, "inside-tool"), 32);
    EXPECT_EQ(height(view, "outside-tool"), 48);
    EXPECT_EQ(height(view, "inside-tile"), 36);

    // A dialog and a menu opened from inside keep the wrapper's sizes, though they show in the overlay.
    QMetaObject::invokeMethod(root->property("dialog").value<QObject*>(), "open");
    // The dialog's contents only exist once it has opened, so this wait must come before the
    // button's height is read.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("dialog-button")));
    EXPECT_EQ(height(view, "dialog-button"), 32);
    // The dialog is parented to the overlay, so it sits outside the wrapper visually.
    // DensityAttached::compactAt must still report it as compact, and the menu below is held to
    // the same rule.
    EXPECT_TRUE(DensityAttached::compactAt(view.find(QStringLiteral("inside-dialog"))));
    QMetaObject::invokeMethod(root->property("menu").value<QObject*>(), "open");
    ASSERT_TRUE(view.waitForItem(QStringLiteral("menu-item")));
    EXPECT_EQ(height(view, "menu-item"), 36);
}

TEST(WorkspaceDensityTest, FollowsAControlMovedIntoTheWrapper) {
    ViewHarness view({600, 400});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        import Pelvoran.Core
        Item {
            property alias wrapper: wrapper
            property alias button: button
            Button { id: button; objectName: "moved"; text: "Taşı" }
            WorkspaceDensityTheme { id: wrapper; anchors.fill: parent }
        })");
    ASSERT_NE(root, nullptr);
    // The button starts outside the wrapper at the standard height of 48.
    EXPECT_EQ(height(view, "moved"), 48);
    auto* button = root->property("button").value<QQuickItem*>();
    button->setParentItem(root->property("wrapper").value<QQuickItem*>());
    // Pending events are processed once after the reparent, before the height is read.
    QCoreApplication::processEvents();
    // The button must have taken the wrapper's compact height of 32 without being recreated.
    EXPECT_EQ(button->height(), 32);
}

TEST(WorkspaceDensityTest, FollowsADialogHandedToAnOwnerInside) {
    ViewHarness view({600, 400});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item {
            property alias inside: inside
            WorkspaceDensityTheme { anchors.fill: parent; Item { id: inside } }
        })");
    ASSERT_NE(root, nullptr);
    // Made with no owner, then owned by an item inside the wrapper (as dialogs opened from C++ are).
    QQmlComponent component(&view.engine());
    // The component gets its own URL, and it is created without a parent.
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        Dialog { Button { objectName: "handed-button"; text: "Tamam" } })",
                      QUrl(QStringLiteral("qrc:/test/Handed.qml")));
    // The unique_ptr owns the dialog from the moment it is created.
    std::unique_ptr<QObject> dialog(component.create());
    ASSERT_TRUE(dialog) << component.errorString().toStdString();
    // The visual parent is the window's content item, which is outside the wrapper. This leaves
    // the QObject owner as the only link to the wrapper.
    dialog->setProperty("parent", QVariant::fromValue(view.window()->contentItem()));
    // With no owner inside the wrapper yet, the dialog must not be compact.
    EXPECT_FALSE(DensityAttached::compactAt(dialog.get()));
    dialog->setParent(root->property("inside").value<QObject*>());
    QMetaObject::invokeMethod(dialog.get(), "open");
    // The dialog must read as compact straight after open is invoked, with no event processing in
    // between.
    EXPECT_TRUE(DensityAttached::compactAt(dialog.get()));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("handed-button")));
    EXPECT_EQ(height(view, "handed-button"), 32);
    // Detaching the dialog from its owner leaves the unique_ptr as its sole owner when the test
    // ends.
    dialog->setParent(nullptr);
}

// Each case lays out a WorkspaceMinimumSize page in an area of a given size at a given text scale.
// The tests then compare the resulting page size and scroll flags.
class WorkspaceMinimumSizeTest : public ::testing::Test {
protected:
    // page is the size the inner item was given, and the two flags say whether the user can scroll
    // each way.
    struct Layout {
        QSizeF page;
        bool scrollsVertically;
        bool scrollsHorizontally;
    };

    // The scale object is made before the view and lives until the values are returned, so the
    // whole layout happens at that scale.
    Layout layOut(QSize area, qreal textScale) {
        TextScale scale(textScale);
        ViewHarness view(area);
        QObject* root = view.loadInline(R"(
            import QtQuick
            import Pelvoran.Core
            WorkspaceMinimumSize {
                Item { objectName: "page"; anchors.fill: parent }
            })");
        // Inside a function that returns a value, EXPECT is used rather than ASSERT. On failure
        // the function returns an empty size and false flags, so the caller's checks fail instead
        // of crashing.
        EXPECT_NE(root, nullptr);
        if (!root) {
            return {};
        }
        QQuickItem* page = view.item(QStringLiteral("page"));
        // The two scroll items are found by their objectNames inside WorkspaceMinimumSize and are
        // used without a null check.
        auto* vertical = view.item(QStringLiteral("workspace-scroll-vertical"));
        auto* horizontal = view.item(QStringLiteral("workspace-scroll-horizontal"));
        // What scrolls is what a user can move: content larger than its viewport, and interactive.
        const bool v = vertical->property("interactive").toBool() &&
                       vertical->property("contentHeight").toReal() > vertical->height();
        const bool h = horizontal->property("interactive").toBool() &&
                       horizontal->property("contentWidth").toReal() > horizontal->width();
        // The component's own scroll flags must agree with what its two scrolling items actually
        // allow.
        EXPECT_EQ(root->property("scrollsVertically").toBool(), v);
        EXPECT_EQ(root->property("scrollsHorizontally").toBool(), h);
        return {page->size(), v, h};
    }
};

// Here the area is at least the minimum in both directions, so the page takes the area's own size.
TEST_F(WorkspaceMinimumSizeTest, RoomyAreaDoesNotScroll) {
    const Layout layout = layOut({700, 500}, 1.0);
    EXPECT_EQ(layout.page, QSizeF(700, 500));
    EXPECT_FALSE(layout.scrollsVertically);
    EXPECT_FALSE(layout.scrollsHorizontally);
}

// The expected minimum height is 400 times the text scale, so a scale of 1.5 needs 600. That is
// more than the 500 available, so the page scrolls vertically.
TEST_F(WorkspaceMinimumSizeTest, LargerTextNeedsMoreHeightAndScrollsVertically) {
    const Layout layout = layOut({700, 500}, 1.5);
    EXPECT_EQ(layout.page, QSizeF(700, 600));
    EXPECT_TRUE(layout.scrollsVertically);
    EXPECT_FALSE(layout.scrollsHorizontally);
}

// The minimum width is 320 here, so a 300-wide area lays the page out at 320 and scrolls sideways.
TEST_F(WorkspaceMinimumSizeTest, NarrowAreaLaysOut320AndScrollsHorizontally) {
    const Layout layout = layOut({300, 500}, 1.0);
    EXPECT_EQ(layout.page, QSizeF(320, 500));
    EXPECT_TRUE(layout.scrollsHorizontally);
    EXPECT_FALSE(layout.scrollsVertically);
}

// A scale of 0.8 would give 320, but the minimum height stays at 400. In the 300-high area the
// page is therefore 400 high and scrolls.
TEST_F(WorkspaceMinimumSizeTest, TextScaleBelowOneStillKeeps400) {
    const Layout layout = layOut({700, 300}, 0.8);
    EXPECT_EQ(layout.page, QSizeF(700, 400));
    EXPECT_TRUE(layout.scrollsVertically);
}

// The scale changes after loading, and the page height must follow it at once, from 500 to 400 × 2
// = 800.
TEST_F(WorkspaceMinimumSizeTest, FollowsATextScaleChangeWhileShown) {
    TextScale scale(1.0);
    ViewHarness view({700, 500});
    ASSERT_NE(view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        WorkspaceMinimumSize { Item { objectName: "page"; anchors.fill: parent } })"),
              nullptr);
    EXPECT_EQ(view.item(QStringLiteral("page"))->height(), 500);
    Theme::setTextScale(2.0);
    EXPECT_EQ(view.item(QStringLiteral("page"))->height(), 800);
}

// A sample workspace page in the theme; saved only when PELVORAN_SCREENSHOT_DIR is set.
// clang-format off
// At normal and at 150 % text, to be seen side by side.
TEST(ThemeScreenshotTest, SamplePage) {
    // Each scale gets its own scale object and its own view, so both pages are laid out from
    // scratch.
    for (const qreal textScale : {1.0, 1.5}) {
    TextScale scale(textScale);
    ViewHarness view({960, 660});
    QObject* root = view.loadInline(R"qml(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Layouts
        import Pelvoran.Core
        Rectangle {
            color: Theme.pageBackground
            RowLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 24
                ColumnLayout {
                    Layout.preferredWidth: 260
                    Layout.fillWidth: false
                    Layout.alignment: Qt.AlignTop
                    spacing: 12
                    Label {
                        text: "Standart boyutlar"
                        font.pixelSize: Theme.standard.titleMedium.size
                        font.weight: Font.Medium
                    }
                    Button { text: "Giriş yap"; highlighted: true; Layout.fillWidth: true }
                    Button { text: "Yenile" }
                    TextField { placeholderText: "Kullanıcı adı"; Layout.fillWidth: true }
                    CheckBox { text: "Beni hatırla"; checked: true }
                }
                WorkspaceDensityTheme {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Card {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 12
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    text: "Cari kartı"
                                    font.pixelSize: Density.metrics.titleLarge.size
                                    font.weight: Font.DemiBold
                                    Layout.fillWidth: true
                                }
                                ToolButton { contentItem: Icon { name: "edit"; color: Theme.onSurfaceVariant } }
                                ToolButton { contentItem: Icon { name: "more_vert"; color: Theme.onSurfaceVariant } }
                            }
                            Label {
                                text: "Firma bilgileri ve iletişim numaraları. Değişiklikler kaydedildiğinde cari hesaba işlenir."
                                wrapMode: Text.Wrap
                                color: Theme.onSurfaceVariant
                                Layout.fillWidth: true
                            }
                            RowLayout {
                                spacing: 12
                                Layout.fillWidth: true
                                TextField { placeholderText: "Firma / kişi adı"; text: "Özdemir Oto Cam"; Layout.fillWidth: true }
                                MoneyField { placeholderText: "Tutar (TL)"; text: "1.250,00"; Layout.preferredWidth: 160 }
                            }
                            RowLayout {
                                spacing: 12
                                Layout.fillWidth: true
                                TextField { placeholderText: "Not (isteğe bağlı)"; Layout.fillWidth: true }
                                ComboBox {
                                    model: ["Nakit", "Kart", "Havale"]
                                    Layout.preferredWidth: 160
                                    Layout.alignment: Qt.AlignBottom
                                }
                            }
                            PhoneListField {
                                Layout.fillWidth: true
                                label: "Telefon"
                                maxRows: 2
                                text: "+905321234567"
                            }
                            RowLayout {
                                spacing: 16
                                CheckBox { text: "Veresiye"; checked: true }
                                Switch { text: "Aktif"; checked: true }
                                Switch { text: "Arşiv" }
                            }
                            ItemDelegate { text: "Son hareket: 12.03.2026 14:20"; highlighted: true; Layout.fillWidth: true }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Item { Layout.fillWidth: true }
                                Button { text: "Vazgeç"; flat: true }
                                Button { text: "Önizle" }
                                Button { text: "Kaydet"; highlighted: true }
                            }
                        }
                    }
                }
            }
        })qml");
    ASSERT_NE(root, nullptr);
    // A scale above 1 picks the name for the 150 % shot, so the two images do not overwrite each
    // other.
    view.screenshot(textScale > 1 ? QStringLiteral("theme-sample-page-150") : QStringLiteral("theme-sample-page"));
    }
}

TEST(ThemeScreenshotTest, SampleDialog) {
    // The dialog sits in the overlay, inside the density wrapper, and opens at load, so the
    // screenshot shows its compact sizes.
    ViewHarness view({960, 660});
    QObject* root = view.loadInline(R"qml(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Layouts
        import Pelvoran.Core
        Rectangle {
            color: Theme.pageBackground
            WorkspaceDensityTheme {
                anchors.fill: parent
                Dialog {
                    objectName: "sample-dialog"
                    parent: Overlay.overlay
                    anchors.centerIn: parent
                    modal: true
                    visible: true
                    title: "Tahsilat al"
                    width: 420
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 12
                        Label {
                            text: "Kalan borç: 2.500,00 ₺"
                            color: Theme.onSurfaceVariant
                        }
                        MoneyField { placeholderText: "Alınan tutar (TL)"; text: "1.500,50"; Layout.fillWidth: true }
                        ComboBox { model: ["Nakit", "Kart", "Havale"]; Layout.fillWidth: true }
                        TextField { placeholderText: "Açıklama / belge referansı"; Layout.fillWidth: true }
                    }
                    footer: DialogButtonBox {
                        Button { text: "Vazgeç"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
                        Button { text: "Kaydet"; highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
                    }
                }
            }
        })qml");
    ASSERT_NE(root, nullptr);
    // The screenshot is taken only after the dialog's item has been found.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("sample-dialog")));
    view.screenshot(QStringLiteral("theme-sample-dialog"));
}
// clang-format on
