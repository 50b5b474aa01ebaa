#pragma once
class QGuiApplication;
class QQmlEngine;

namespace pelvoran {

// Process-wide set-up shared by the entry point and the tests: Material style, the Turkish locale,
// Qt's Turkish texts and the bundled fonts. Call once, after the application object exists.
void setUpApplication(QGuiApplication& app);

// Makes the app's QML modules importable by URI in engine, gives it the app's image store and closes
// its network: the engine fetches nothing from outside the app (ClosedNetworkFactory).
void prepareEngine(QQmlEngine& engine);

}  // namespace pelvoran
