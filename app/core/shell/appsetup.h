#pragma once
class QGuiApplication;
class QQmlEngine;

namespace pelvoran {

// Process-wide set-up shared by the entry point and the tests: the Turkish locale, the control style
// (Material underneath), Qt's Turkish texts and the bundled fonts. Call once, after the application
// object exists. The same as the three steps below, in their order.
void setUpApplication(QGuiApplication& app);

// What the first frame needs (it shows no text and no control): the locale only.
void setUpFirstFrame();
// The control style; before the first view that imports the controls is loaded.
void setUpStyle();
// Qt's Turkish texts and the fonts; before the first control or text is made.
void setUpTextsAndFonts(QGuiApplication& app);

// Makes the app's QML modules importable by URI in engine, gives it the app's image store and closes
// its network: the engine fetches nothing from outside the app (ClosedNetworkFactory).
void prepareEngine(QQmlEngine& engine);

}  // namespace pelvoran
