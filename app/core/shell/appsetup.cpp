#include "core/shell/appsetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTranslator>

#include "core/look/screenreader.h"
#include "core/look/theme.h"
#include "core/net/closednetworkfactory.h"
#include "core/net/imagestore.h"

namespace pelvoran {

void setUpApplication(QGuiApplication& app) {
    setUpFirstFrame();
    setUpStyle();
    setUpTextsAndFonts(app);
}

void setUpFirstFrame() {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    reportDisabledControls();
}

void setUpStyle() {
    // The project's style: the standard control types with the theme's colours and sizes, Material
    // for every control it does not restyle. Named through the environment, which the controls read
    // when first imported, as QQuickStyle would: calling it would load the controls' libraries with
    // the app module, before the first frame.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Pelvoran.Style");
    qputenv("QT_QUICK_CONTROLS_FALLBACK_STYLE", "Material");
}

void setUpTextsAndFonts(QGuiApplication& app) {
    registerFonts();
    setUpTexts(app);
}

void registerFonts() {
    // The bundled faces make every platform look the same (Windows has neither family); where the
    // system already has a face, registering the copy would only cost start-up time.
    static const struct {
        const char* file;
        const char* family;
        const char* style;
    } kFonts[] = {
        {"NotoSans-Regular.ttf", "Noto Sans", "Regular"},
        {"NotoSans-Bold.ttf", "Noto Sans", "Bold"},
        {"NotoSans-Italic.ttf", "Noto Sans", "Italic"},
    };
    for (const auto& font : kFonts) {
        const QString family = QString::fromLatin1(font.family);
        if (!QFontDatabase::styles(family).contains(QString::fromLatin1(font.style))) {
            QFontDatabase::addApplicationFont(QStringLiteral(":/pelvoran/") + QString::fromLatin1(font.file));
        }
    }
    // The icons always from the app's own copy, an uncompressed face under the app's own family name:
    // a system copy of the same icons may be a compressed one, slow to open.
    QFontDatabase::addApplicationFont(QStringLiteral(":/pelvoran/PelvoranIcons-Regular.ttf"));
}

void setUpTexts(QGuiApplication& app) {
    const Theme theme;
    // Stored uncompressed in the module, so loading is reading in place.
    for (const char* name : {"qtbase_tr", "qtdeclarative_tr"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), QStringLiteral(":/pelvoran"))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
    QFont base(theme.fontFamily());
    base.setPixelSize(13);
    QGuiApplication::setFont(base);
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // One factory for every engine, alive as long as the process.
    static ClosedNetworkFactory network({
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
            QStringLiteral("/norvik-private-documents"),
    });
    engine.setNetworkAccessManagerFactory(&network);
    ImageStore::addTo(engine);
}

}  // namespace pelvoran
