#pragma once
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QWindow>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "hostinterface.h"

class QAbstractNativeEventFilter;
class QGuiApplication;
class QQmlApplicationEngine;
class QQmlComponent;
class QSocketNotifier;

namespace pelvoran {

class AppServices;
class SessionController;
class SingleInstance;

// The engine behind the host interface: the app's QML engine and its root window, the view. The
// window exists (hidden) from construction so the host can embed it; once the host has put it into its
// own window it becomes that window's child and shows itself there. It is completed on the event
// loop's first turn, after the host has registered its plugins, with nothing but the page colour and
// the start-up progress. Only after its first frame do the frame's types and the session come, and with
// them the window's content (made in the background); the storage check and the faces run beside it.
class ViewController : public QObject {
    Q_OBJECT
public:
    ViewController(int width, int height, const PelvoranProject& project);
    ~ViewController() override;

    [[nodiscard]] uintptr_t nativeWindow() const;
    // PELVORAN_WINDOW_WIN32 or _X11 when the native window is one a host can embed.
    [[nodiscard]] int windowSystem() const;
    void show();
    void forceRedraw();
    // Makes the view a child of the window the host has put it in, once it has done so.
    void followHostWindow();
    // The same once the X server tells of the move: the launcher moves the view on a connection of its
    // own, so only this notice on Qt's connection says for certain that it has happened.
    void followX11Parent(uint32_t window, uint32_t parent);
    void setNextFrameCallback(PelvoranFrameCallback callback, void* user);
    void reloadSystemFonts();
    [[nodiscard]] PelvoranPluginRegistrar* registrar(const char* name);
    [[nodiscard]] static int run();
    static void quit(int code);
    void watchDescriptor(int descriptor, PelvoranReadableCallback callback, void* user);

    // The opaque handles the host holds.
    PelvoranEngine* engineHandle();
    PelvoranView* viewHandle();

private:
    void start();
    void framePresented();
    void prepareContent();
    void startApp();
    void deliverFrame();
    void drawHiddenFrame();
    void fitHostWindow();
    void showInX11Host(uint32_t host);
    [[nodiscard]] bool embedded() const;

    std::unique_ptr<QGuiApplication> m_ownApp;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<SessionController> m_session;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQmlComponent> m_frameTypes;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QWindow> m_hostWindow;  // the host's native window, once the view is inside it
    uint32_t m_x11Host = 0;                 // the X11 launcher's window, once the view is inside it
    std::unique_ptr<QAbstractNativeEventFilter> m_x11Moves;
    mutable bool m_x11Created = false;  // the view's window exists on the X server
    std::unique_ptr<QSocketNotifier> m_watch;
    bool m_started = false;
    bool m_ready = false;  // startApp ran
    bool m_firstOfApp = false;
    std::future<void> m_fonts;
    PelvoranFrameCallback m_frameCallback = nullptr;
    void* m_frameUser = nullptr;
    std::map<std::string, std::unique_ptr<PelvoranPluginRegistrar>> m_registrars;
};

}  // namespace pelvoran
