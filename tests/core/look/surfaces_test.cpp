// The style's raised surfaces under Qt Quick's software renderer, which draws no shader effect (and
// is all there is under wine, over a remote session or without a usable graphics device): each card,
// dialog, menu, drop-down list and raised button still draws its own colour over the page.
#include <gtest/gtest.h>
#include <QQuickItem>
#include <QSGRendererInterface>

#include <map>

#include "support/viewharness.h"

using namespace pelvoran::test;

namespace {

// A page with one of each, the popups open; none shows anything at its centre but its surface.
const char* kSurfaces = R"(
    import QtQuick
    import QtQuick.Controls
    import Pelvoran.Core
    Rectangle {
        id: page
        color: Theme.pageBackground
        readonly property color pageColour: Theme.pageBackground
        readonly property var expected: ({
            "card": Theme.cardBackground, "frame": Theme.cardBackground, "raised": Theme.surfaceContainerLow,
            "menu": Theme.surfaceContainer, "list": Theme.surfaceContainer, "dialog": Theme.surfaceContainerHigh
        })
        Card { objectName: "card"; x: 20; y: 20; width: 200; height: 120 }
        Frame { objectName: "frame"; x: 240; y: 20; width: 200; height: 120 }
        Button { objectName: "raised"; x: 20; y: 160; width: 200; height: 48 }
        Item {
            x: 20; y: 240; width: 200; height: 10
            Menu {
                objectName: "menu"
                visible: true
                Item { implicitWidth: 200; implicitHeight: 120 }
            }
        }
        ComboBox {
            id: combo
            objectName: "combo"
            x: 240; y: 240; width: 200
            model: ["", "", "", ""]
        }
        Dialog { objectName: "dialog"; x: 480; y: 20; width: 300; height: 240; visible: true }
    })";

}  // namespace

TEST(SurfacesTest, EachSurfaceIsDrawnWithoutShaderEffects) {
    ViewHarness view({820, 520});
    QObject* root = view.loadInline(kSurfaces);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(view.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software)
        << "run under QT_QUICK_BACKEND=software";
    QObject* popup = view.find(QStringLiteral("combo"))->property("popup").value<QObject*>();
    QMetaObject::invokeMethod(popup, "open");
    auto* list = popup->property("background").value<QQuickItem*>();
    ASSERT_TRUE(view.waitFor([&] { return list->isVisible() && list->height() > 0; }));
    auto* menu = view.find(QStringLiteral("menu"))->property("background").value<QQuickItem*>();
    auto* dialog = view.find(QStringLiteral("dialog"))->property("background").value<QQuickItem*>();
    ASSERT_TRUE(view.waitFor([&] { return menu->isVisible() && dialog->isVisible(); }));

    const QColor page = root->property("pageColour").value<QColor>();
    const QVariantMap expected = root->property("expected").toMap();
    const std::map<QString, QQuickItem*> surfaces{{"card", view.item(QStringLiteral("card"))},
                                                  {"frame", view.item(QStringLiteral("frame"))},
                                                  {"raised", view.item(QStringLiteral("raised"))},
                                                  {"menu", menu},
                                                  {"list", list},
                                                  {"dialog", dialog}};
    for (const auto& [name, item] : surfaces) {
        const QColor colour = expected.value(name).value<QColor>();
        EXPECT_NE(colour, page) << name.toStdString();
        // The popups may still be fading in.
        QColor shown;
        view.waitFor([&] {
            const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
            shown = view.grab().pixelColor(centre.toPoint());
            return shown == colour;
        });
        EXPECT_EQ(shown.name().toStdString(), colour.name().toStdString()) << name.toStdString();
    }
    view.screenshot(QStringLiteral("surfaces-software"));
}
