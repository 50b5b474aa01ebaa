/*
 * Test entry point: runs every gtest case inside one QGuiApplication, with the statically linked
 * QML modules imported and the pages registered beforehand.
 */
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <QGuiApplication>

#include "core/shell/appsetup.h"
#include "inventory/inventorypages.h"
#include "sales/salespages.h"

Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so tests run without a display, while a value already set
    // is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest runs first and strips its own flags, so Qt sees only the remaining arguments.
    QGuiApplication app(argc, argv);
    pelvoran::setUpApplication(app);
    pelvoran::inventory::registerInventoryPages();
    pelvoran::sales::registerSalesPages();
    return RUN_ALL_TESTS();
}
