#include "viewcontroller.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QAbstractNativeEventFilter>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef PELVORAN_X11
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#endif

#include "core/forms/pluginfiledialogs.h"
#include "core/net/pluginsecurestore.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/appservices.h"
#include "core/shell/appsetup.h"
#include "core/shell/hostplugins.h"
#include "core/shell/singleinstance.h"
#include "inventory/inventorypages.h"
#include "sales/salespages.h"

Q_IMPORT_QML_PLUGIN(Pelvoran_CorePlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Pelvoran_SalesPlugin)

namespace pelvoran {
namespace {

// The restore begins as soon as storage answers, while the window's first frame or its content is
// still being made.
QCoro::Task<void> restoreOnceStorageWorks(QPointer<AppServices> services,
                                          QPointer<SessionController> session) {
    auto check = services->verifyStorage();
    const bool usable = co_await std::move(check);
    if (usable && session) {
        session->beginRestore();
    }
}

// Qt keeps the application's arguments for its lifetime; the host's are passed to the app module,
// which does not read them, so Qt gets the program's name only.
int qtArgc = 1;
char programName[] = "norvik_shop";
char* qtArgv[] = {programName, nullptr};

void registerTable(PelvoranPluginRegistrar* self, const void* table) {
    if (!table) {
        return;
    }
    const std::string name = self->name;
    if (name == "secure_storage") {
        registerHostPlugin("secure_storage",
                           new PluginSecureStore(*static_cast<const PelvoranSecureStorage*>(table)));
    } else if (name == "file_dialogs") {
        registerHostPlugin("file_dialogs",
                           new PluginFileDialogs(*static_cast<const PelvoranFileDialogs*>(table)));
    }
}

uintptr_t registrarViewWindow(PelvoranPluginRegistrar* self) {
    return static_cast<ViewController*>(self->engineData)->nativeWindow();
}

// On Windows Qt's libraries, plugins and QML modules travel in the module's own folder, beside the
// program's: the loader searches there for what a plugin links, and Qt there for its plugins.
QString qtRuntimeFolder(const PelvoranProject& project) {
#ifdef _WIN32
    if (project.appLibrary) {
        const QString library = QDir::fromNativeSeparators(QString::fromUtf8(project.appLibrary));
        const qsizetype slash = library.lastIndexOf(u'/');
        if (slash > 0) {
            return library.left(slash);
        }
    }
#else
    (void)project;
#endif
    return {};
}

#ifdef PELVORAN_X11
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window the launcher has put the view's window into, or 0 while it is a child of the root.
xcb_window_t x11Parent(xcb_window_t window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return 0;
    }
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) {
        return 0;
    }
    const xcb_window_t parent = tree->parent == tree->root ? 0 : tree->parent;
    std::free(tree);
    return parent;
}

bool isRoot(xcb_connection_t* connection, xcb_window_t window) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it)) {
        if (it.data->root == window) {
            return true;
        }
    }
    return false;
}

// Hands the controller every move of a window into another that Qt's connection reads.
class ReparentWatch final : public QAbstractNativeEventFilter {
public:
    explicit ReparentWatch(ViewController* controller) : m_controller(controller) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                const auto* moved = static_cast<const xcb_reparent_notify_event_t*>(message);
                m_controller->followX11Parent(moved->window, moved->parent);
            }
        }
        return false;  // Qt handles it as ever
    }

private:
    ViewController* m_controller;
};
#endif

}  // namespace

ViewController::ViewController(int width, int height, const PelvoranProject& project) {
    // The app's QML and assets are compiled into this module; only Qt's own parts lie beside it.
    const QString runtime = qtRuntimeFolder(project);
#ifdef _WIN32
    if (!runtime.isEmpty()) {
        SetDllDirectoryW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(runtime).utf16()));
        QCoreApplication::addLibraryPath(runtime + QStringLiteral("/plugins"));
    }
#endif
    if (!QGuiApplication::instance()) {
        m_ownApp = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    }
    // The lock is taken on a thread of its own while this one prepares the view.
    m_instance = std::make_unique<SingleInstance>(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    m_instance->beginAcquire();
    setUpFirstFrame();
    static QPointer<QCoreApplication> prepared;
    if (prepared != QCoreApplication::instance()) {
        prepared = QCoreApplication::instance();
        m_firstOfApp = true;
        // Only names the style; its types load when a view first uses a control.
        setUpStyle();
        // The faces register beside the first frame, which shows no text: the sign-in form, made once
        // the storage has answered, needs them.
        m_fonts = std::async(std::launch::async, &registerFonts);
    }

    m_engine = std::make_unique<QQmlApplicationEngine>();
    if (!runtime.isEmpty()) {
        m_engine->addImportPath(runtime + QStringLiteral("/qml"));
    }
    prepareEngine(*m_engine);
    m_component = std::make_unique<QQmlComponent>(
        m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/RootApp.qml")));
    // Another run of this user's app is asked to the front and this one makes no view: the host ends.
    if (!m_instance->acquire()) {
        m_component.reset();
        m_engine.reset();
        return;
    }
    QObject* root = m_component->isReady() ? m_component->beginCreate(m_engine->rootContext()) : nullptr;
    m_window = qobject_cast<QQuickWindow*>(root);
    if (!m_window) {
        for (const QQmlError& error : m_component->errors()) {
            qWarning("%s", qPrintable(error.toString()));
        }
        delete root;
        return;
    }
    connect(m_instance.get(), &SingleInstance::activationRequested, this, [this] { bringToFront(m_window); });
#ifdef PELVORAN_X11
    // Before the host can learn the view's window: no move of it goes unseen.
    if (x11Connection()) {
        m_x11Moves = std::make_unique<ReparentWatch>(this);
        qGuiApp->installNativeEventFilter(m_x11Moves.get());
    }
#endif
    m_component->setInitialProperties(root, {{QStringLiteral("visible"), false}});
#ifdef _WIN32
    // The Windows host embeds the view: its native window never gets a frame Qt would then keep
    // measuring it by.
    m_window->setFlags(m_window->flags() | Qt::FramelessWindowHint);
#endif
    const qreal ratio = m_window->devicePixelRatio();
    m_window->resize(qRound(width / ratio), qRound(height / ratio));
    // Emitted on the render thread with the threaded render loop: queued to this thread.
    connect(m_window, &QQuickWindow::frameSwapped, this, &ViewController::framePresented,
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &ViewController::start, Qt::QueuedConnection);
}

ViewController::~ViewController() {
    if (m_fonts.valid()) {
        m_fonts.wait();
    }
    if (m_x11Moves && qGuiApp) {
        qGuiApp->removeNativeEventFilter(m_x11Moves.get());
    }
    if (m_session) {
        m_session->release();
    }
    delete m_window.data();
    m_hostWindow.reset();
    m_frameTypes.reset();
    m_component.reset();
    m_engine.reset();
    m_session.reset();
    m_services.reset();
    releaseHostPlugins();
}

void ViewController::start() {
    if (m_started || !m_window) {
        return;
    }
    m_started = true;
    // The host has registered its plugins by now. Without working protected storage the view shows
    // why instead of the sign-in. The storage check and the restore run on the store's own thread, so
    // they can start before the first frame without holding it up.
    m_services = std::make_unique<AppServices>();
    m_services->setSecureStore(hostSecureStore());
    m_services->setFileDialogs(hostFileDialogs());
    m_session = std::make_unique<SessionController>(m_services.get());
    auto detached = restoreOnceStorageWorks(m_services.get(), m_session.get());
    // The window alone: the page colour and the start-up progress. The rest waits for its first frame.
    m_component->completeCreate();
    if (embedded()) {
        m_window->setVisible(true);  // completing it applied the hidden start over the embedding
        fitHostWindow();
    }
}

void ViewController::framePresented() {
    deliverFrame();
    if (!m_ready) {
        prepareContent();
        QMetaObject::invokeMethod(this, &ViewController::startApp, Qt::QueuedConnection);
    }
}

void ViewController::prepareContent() {
    // The frame's types (up to the sign-in form) load on the engine's loader thread once the first
    // frame is out: on a busy machine they would take turns with it, and they are loaded long before
    // the storage check lets the sign-in form be made.
    if (!m_frameTypes && m_engine) {
        m_frameTypes = std::make_unique<QQmlComponent>(
            m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/AppFrame.qml")),
            QQmlComponent::Asynchronous);
    }
}

void ViewController::startApp() {
    if (m_ready || !m_window || !m_services) {
        return;
    }
    m_ready = true;
    prepareContent();
    if (m_firstOfApp) {
        m_fonts.wait();
        setUpTexts(*qGuiApp);
        inventory::registerInventoryPages();
        sales::registerSalesPages();
    }
    // Hands the window what its content needs; the content is made in the background from here on.
    m_window->setProperty("services", QVariant::fromValue(m_services.get()));
    m_window->setProperty("session", QVariant::fromValue(m_session.get()));
}

uintptr_t ViewController::nativeWindow() const {
    if (!m_window) {
        return 0;
    }
    const auto id = static_cast<uintptr_t>(m_window->winId());
#ifdef PELVORAN_X11
    // The host works on the window over a connection of its own: the window must exist on the X
    // server before the host has its id, and only an answer on this connection says it does.
    if (xcb_connection_t* connection = x11Connection(); connection && !m_x11Created) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        m_x11Created = true;
    }
#endif
    return id;
}

int ViewController::windowSystem() const {
#ifdef _WIN32
    return QGuiApplication::platformName() == QLatin1String("windows") ? PELVORAN_WINDOW_WIN32
                                                                       : PELVORAN_WINDOW_NONE;
#elif defined(PELVORAN_X11)
    return x11Connection() ? PELVORAN_WINDOW_X11 : PELVORAN_WINDOW_NONE;
#else
    return PELVORAN_WINDOW_NONE;
#endif
}

bool ViewController::embedded() const {
    return m_hostWindow || m_x11Host != 0;
}

void ViewController::show() {
    if (m_window) {
        m_window->show();
    }
}

void ViewController::followHostWindow() {
#ifdef _WIN32
    if (m_hostWindow || !m_window) {
        return;
    }
    const auto own = reinterpret_cast<HWND>(m_window->winId());
    HWND host = GetAncestor(own, GA_PARENT);
    if (!host || host == GetDesktopWindow()) {
        return;
    }
    // The host's SetParent alone leaves Qt with a hidden top-level window. With the host's window as
    // its parent Qt treats the view as a child: new flags restyle it as one (no caption, no frame), and
    // input, focus and DPI changes reach it as a child's.
    m_hostWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(host)));
    m_window->setParent(m_hostWindow.get());
    m_window->setFlags(m_window->flags() & ~Qt::FramelessWindowHint);
    m_window->setVisible(true);
    fitHostWindow();
#elif defined(PELVORAN_X11)
    // The answer may come before the host's move has reached the X server; the move's notice, which
    // follows it on this connection, then does the rest (followX11Parent).
    if (!m_x11Host && m_window && x11Connection()) {
        showInX11Host(x11Parent(static_cast<xcb_window_t>(m_window->winId())));
    }
#endif
}

void ViewController::followX11Parent(uint32_t window, uint32_t parent) {
#ifdef PELVORAN_X11
    xcb_connection_t* connection = x11Connection();
    if (m_x11Host || !m_window || !connection || window != static_cast<uint32_t>(m_window->winId()) ||
        isRoot(connection, parent)) {
        return;
    }
    showInX11Host(parent);
#else
    (void)window;
    (void)parent;
#endif
}

void ViewController::showInX11Host(uint32_t host) {
    if (!host || m_x11Host || !m_window) {
        return;
    }
    m_x11Host = host;
    // For Qt it stays a top-level window, as one inside a window manager's frame is: so it stays the
    // application's window on the accessibility bus. Mapped now, it shows with the launcher's window.
    m_window->setVisible(true);
    fitHostWindow();
}

void ViewController::fitHostWindow() {
#ifdef _WIN32
    // The view covers the host's client area exactly (completing the view resizes it).
    if (m_hostWindow && m_window) {
        RECT client{};
        GetClientRect(reinterpret_cast<HWND>(m_hostWindow->winId()), &client);
        MoveWindow(reinterpret_cast<HWND>(m_window->winId()), 0, 0, client.right - client.left,
                   client.bottom - client.top, TRUE);
    }
#elif defined(PELVORAN_X11)
    xcb_connection_t* connection = x11Connection();
    if (!m_x11Host || !m_window || !connection) {
        return;
    }
    xcb_get_geometry_reply_t* host =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_x11Host), nullptr);
    if (host) {
        const qreal ratio = m_window->devicePixelRatio();
        m_window->setGeometry(0, 0, qRound(host->width / ratio), qRound(host->height / ratio));
        std::free(host);
    }
#endif
}

void ViewController::forceRedraw() {
    if (!m_window) {
        return;
    }
    followHostWindow();
    if (m_window->isExposed()) {
        m_window->update();
    } else {
        QMetaObject::invokeMethod(this, &ViewController::drawHiddenFrame, Qt::QueuedConnection);
    }
}

void ViewController::drawHiddenFrame() {
    if (!m_window || !m_started) {
        return;
    }
    if (m_window->isExposed()) {
        m_window->update();  // it presents a frame of its own
        return;
    }
    // A window that is not on screen (the host shows its own only after this frame) presents nothing:
    // the scene graph draws the first frame off screen instead, and only a drawn frame counts.
    // Where the view is the window itself, the frame it presents once shown is drawn whole anyway:
    // this one is drawn at the smallest size, which spares drawing and copying out a whole window's
    // pixels that would only be dropped. An embedded view keeps the size its host gave it.
    const QSize size = m_window->size();
    const bool small = !embedded();
    if (small) {
        m_window->resize(1, 1);
    }
    const bool drawn = !m_window->grabWindow().isNull();
    if (small) {
        m_window->resize(size);
    }
    if (!drawn) {
        return;
    }
    deliverFrame();
    // The app goes on after the first frame the window presents once shown, and at the latest after a
    // short wait (a window shown minimised, or never, presents nothing).
    QTimer::singleShot(500, this, &ViewController::startApp);
}

void ViewController::setNextFrameCallback(PelvoranFrameCallback callback, void* user) {
    m_frameCallback = callback;
    m_frameUser = user;
}

void ViewController::deliverFrame() {
    if (!m_started || !m_frameCallback) {
        return;
    }
    const PelvoranFrameCallback callback = std::exchange(m_frameCallback, nullptr);
    callback(std::exchange(m_frameUser, nullptr));
}

void ViewController::reloadSystemFonts() {
    // Qt has no public call to re-read the system's font list; this is the notification it sends
    // when the fonts change, and text items lay themselves out again on it.
    QEvent changed(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(qGuiApp, &changed);
}

PelvoranPluginRegistrar* ViewController::registrar(const char* name) {
    if (!name) {
        return nullptr;
    }
    auto& slot = m_registrars[name];
    if (!slot) {
        slot = std::make_unique<PelvoranPluginRegistrar>();
        slot->name = m_registrars.find(name)->first.c_str();
        slot->engineData = this;
        slot->registerPlugin = &registerTable;
        slot->viewWindow = &registrarViewWindow;
    }
    return slot.get();
}

int ViewController::run() {
    return QGuiApplication::exec();
}

void ViewController::quit(int code) {
    QCoreApplication::exit(code);
}

void ViewController::watchDescriptor(int descriptor, PelvoranReadableCallback callback, void* user) {
    m_watch.reset();
    if (descriptor < 0 || !callback) {
        return;
    }
    m_watch = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(m_watch.get(), &QSocketNotifier::activated, this, [callback, user] { callback(user); });
}

PelvoranEngine* ViewController::engineHandle() {
    return reinterpret_cast<PelvoranEngine*>(this);
}

PelvoranView* ViewController::viewHandle() {
    return m_window ? reinterpret_cast<PelvoranView*>(this) : nullptr;
}

}  // namespace pelvoran
