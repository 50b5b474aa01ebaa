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
// Qt's Turkish texts and the fonts; before the first control or text is made. The same as the two
// steps below.
void setUpTextsAndFonts(QGuiApplication& app);
// Registers the bundled faces. Font registration is thread-safe: the entry point runs this beside
// its first frame, on another thread.
void registerFonts();
// Qt's Turkish texts and the app's default font, once the faces are registered; on the GUI thread.
void setUpTexts(QGuiApplication& app);

// Makes the app's QML modules importable by URI in engine, gives it the app's image store and closes
// its network: the engine fetches nothing from outside the app (ClosedNetworkFactory).
void prepareEngine(QQmlEngine& engine);

}  // namespace pelvoran
