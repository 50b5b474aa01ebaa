#include "core/appsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTranslator>

namespace pelvoran {

void setUpApplication(QGuiApplication& app) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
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
    QFont base(QStringLiteral("Noto Sans"));
    base.setPixelSize(13);
    QGuiApplication::setFont(base);
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

}  // namespace pelvoran
