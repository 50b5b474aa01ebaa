#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <memory>

#include "core/appservices.h"
#include "core/appsetup.h"
#include "core/hostplugins.h"
#include "core/sessioncontroller.h"
#include "inventory/inventorypages.h"
#include "sales/salespages.h"

Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

// The host registers its native plugins by name before it starts the app.
extern "C" Q_DECL_EXPORT void pelvoran_register_plugin(const char* name, void* instance) {
    pelvoran::registerHostPlugin(name, instance);
}

// The app module's entry point. The arguments are the host's; the app does not read them.
extern "C" Q_DECL_EXPORT int pelvoran_app_main(int argc, char** argv) {
    static int qtArgc = 1;
    static char programName[] = "norvik_shop";
    static char* qtArgv[] = {programName, nullptr};
    (void)argc;
    (void)argv;
    QGuiApplication app(qtArgc, qtArgv);
    pelvoran::setUpApplication(app);
    pelvoran::inventory::registerInventoryPages();
    pelvoran::sales::registerSalesPages();

    pelvoran::AppServices services;
    services.setSecureStore(pelvoran::hostSecureStore());
    services.setFileDialogs(pelvoran::hostFileDialogs());
    // Without working protected storage the root view shows why instead of the sign-in.
    services.checkStorage();
    pelvoran::SessionController session(&services);

    QQmlApplicationEngine engine;
    pelvoran::prepareEngine(engine);
    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)},
                                 {QStringLiteral("session"), QVariant::fromValue(&session)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/RootApp.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    const int code = QGuiApplication::exec();
    session.release();
    return code;
}
