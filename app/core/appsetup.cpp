#include "core/appsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTranslator>

#include "core/theme.h"

namespace pelvoran {

void setUpApplication(QGuiApplication& app) {
    // The project's style: the standard control types with the theme's colours and sizes, Material
    // for every control it does not restyle.
    QQuickStyle::setStyle(QStringLiteral("Pelvoran.Style"));
    QQuickStyle::setFallbackStyle(QStringLiteral("Material"));
    // Material's own colours for the controls it still draws, in any window (not only RootApp's).
    const Theme theme;
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Light");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", theme.primary().name().toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", theme.primary().name().toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_FOREGROUND", theme.onSurface().name().toLatin1());

    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    for (const char* name : {"qtbase_tr", "qtdeclarative_tr"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), QStringLiteral(":/pelvoran"))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
    for (const char* font :
         {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSans-Italic.ttf", "MaterialIcons-Regular.ttf"}) {
        QFontDatabase::addApplicationFont(QStringLiteral(":/pelvoran/") + QString::fromLatin1(font));
    }
    QFont base(theme.fontFamily());
    base.setPixelSize(13);
    QGuiApplication::setFont(base);
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

}  // namespace pelvoran
