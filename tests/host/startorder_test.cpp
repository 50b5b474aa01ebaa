// The start as the launcher makes it on X11, its steps made to finish in each order: the launcher's move
// of the view into its window before or after the app's own look at the view's parent (each on its own
// connection to the X server), and the protected storage answering before the first frame, with it, or
// only once the view is on screen. Every order ends with the view shown inside the launcher's window and
// the sign-in form taking typed text. Each start is a process of its own (this program again), on an X
// server of the test's own; the app module is loaded as the launcher loads it, its window is the
// launcher's own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "hostinterface.h"
#include "x11window.h"

namespace {

// Protected storage whose search (the storage check) answers only once the test lets it.
struct GatedStorage {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }

    PelvoranSecureStorage table() {
        PelvoranSecureStorage t{};
        t.context = this;
        t.read = [](void*, const char*, PelvoranTextSink, void*) {
            return 0;
        };
        t.write = [](void*, const char*, const char*, size_t) {
            return 0;
        };
        t.remove = [](void*, const char*) {
            return 0;
        };
        t.readAll = [](void* c, PelvoranEntrySink, void*) {
            auto* self = static_cast<GatedStorage*>(c);
            std::unique_lock lock(self->mutex);
            self->opened.wait(lock, [self] { return self->open; });
            return 0;
        };
        t.release = [](void*) {
        };
        return t;
    }
};

template <class F>
F symbol(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

// Seen from a connection of the test's own: whether the window is on screen.
bool viewable(uint32_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    xcb_disconnect(connection);
    return shown;
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The sign-in form in the view's scene, shown and enabled, and taking what is typed into its first field.
bool signInUsable(QQuickWindow* view) {
    QQuickItem* submit = view ? findItem(view->contentItem(), QStringLiteral("login-submit")) : nullptr;
    QQuickItem* field = view ? findItem(view->contentItem(), QStringLiteral("login-user-name")) : nullptr;
    if (!submit || !field || !submit->isVisible() || !submit->isEnabled() || !field->isEnabled() ||
        !view->isExposed()) {
        return false;
    }
    field->forceActiveFocus();
    for (const QChar ch : QStringLiteral("ayse")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &release);
    }
    return field->property("text").toString() == QStringLiteral("ayse");
}

}  // namespace

// Not a test of its own: one start, in the order the test below names (skipped when run directly).
TEST(StartOrderChild, AStart) {
    const std::string order = qEnvironmentVariable("PELVORAN_START_ORDER").toStdString();
    if (order.empty()) {
        GTEST_SKIP() << "started by the test below";
    }
    const bool moveFirst = order.find("move-first") != std::string::npos;
    const bool storageFirst = order.find("storage-first") != std::string::npos;
    const bool storageWithFrame = order.find("storage-with-frame") != std::string::npos;

    void* module = dlopen(PELVORAN_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto create =
        symbol<decltype(&pelvoran_view_controller_create)>(module, "pelvoran_view_controller_create");
    auto destroy =
        symbol<decltype(&pelvoran_view_controller_destroy)>(module, "pelvoran_view_controller_destroy");
    auto engineOf =
        symbol<decltype(&pelvoran_view_controller_get_engine)>(module, "pelvoran_view_controller_get_engine");
    auto viewOf =
        symbol<decltype(&pelvoran_view_controller_get_view)>(module, "pelvoran_view_controller_get_view");
    auto nativeWindow =
        symbol<decltype(&pelvoran_view_get_native_window)>(module, "pelvoran_view_get_native_window");
    auto windowSystem =
        symbol<decltype(&pelvoran_view_get_window_system)>(module, "pelvoran_view_get_window_system");
    auto registrar = symbol<decltype(&pelvoran_engine_get_plugin_registrar)>(
        module, "pelvoran_engine_get_plugin_registrar");
    auto nextFrame = symbol<decltype(&pelvoran_engine_set_next_frame_callback)>(
        module, "pelvoran_engine_set_next_frame_callback");
    auto redraw = symbol<decltype(&pelvoran_view_controller_force_redraw)>(
        module, "pelvoran_view_controller_force_redraw");
    auto watch =
        symbol<decltype(&pelvoran_engine_watch_descriptor)>(module, "pelvoran_engine_watch_descriptor");
    ASSERT_TRUE(create && destroy && engineOf && viewOf && nativeWindow && windowSystem && registrar &&
                nextFrame && redraw && watch);

    const PelvoranProject project{"data", PELVORAN_APP_MODULE, 0, nullptr};
    PelvoranViewController* controller = create(1280, 720, &project);
    ASSERT_NE(controller, nullptr);
    PelvoranEngine* engine = engineOf(controller);
    PelvoranView* view = viewOf(controller);
    ASSERT_TRUE(engine && view);
    ASSERT_EQ(windowSystem(view), PELVORAN_WINDOW_X11);

    GatedStorage storage;
    const PelvoranSecureStorage table = storage.table();
    PelvoranPluginRegistrar* storageRegistrar = registrar(engine, "secure_storage");
    storageRegistrar->registerPlugin(storageRegistrar, &table);
    if (storageFirst) {
        storage.release();
    }

    pelvoran::host::X11Window window;
    ASSERT_TRUE(window.create("Pelvoran", 10, 10, 1280, 720));
    const auto viewWindow = static_cast<uint32_t>(nativeWindow(view));
    struct Context {
        pelvoran::host::X11Window* window;
        GatedStorage* storage;
        bool releaseWithFrame;
        int frames = 0;
    } context{&window, &storage, storageWithFrame};
    nextFrame(
        engine,
        [](void* user) {
            auto* c = static_cast<Context*>(user);
            ++c->frames;
            c->window->show();
            if (c->releaseWithFrame) {
                c->storage->release();
            }
        },
        &context);
    watch(
        engine, window.descriptor(), [](void* user) { static_cast<Context*>(user)->window->dispatch(); },
        &context);
    if (moveFirst) {
        window.setContent(viewWindow);
        redraw(controller);  // the app finds its parent at once
    } else {
        redraw(controller);  // the app looks before the move: only the move's notice tells it
        window.setContent(viewWindow);
    }

    QQuickWindow* quickView = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (static_cast<uint32_t>(w->winId()) == viewWindow) {
            quickView = qobject_cast<QQuickWindow*>(w);
        }
    }
    ASSERT_NE(quickView, nullptr);
    bool shown = false;
    bool usable = false;
    const QDeadlineTimer deadline(90000);
    while (!(shown && usable) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        shown = context.frames == 1 && viewable(viewWindow);
        if (shown) {
            storage.release();  // the last of the orders: the storage answers only once the view shows
            usable = signInUsable(quickView);
        }
    }
    EXPECT_EQ(context.frames, 1);
    EXPECT_TRUE(shown) << "the view was never shown inside the launcher's window";
    EXPECT_TRUE(usable) << "the sign-in form never took typed text";
    storage.release();
    destroy(controller);
    if (shown && usable) {
        std::printf("shown\n");
        std::fflush(stdout);
    }
}

TEST(StartOrderTest, EveryOrderOfTheStartShowsTheViewWithItsSignInForm) {
    // This side makes no view: an application object only for starting processes.
    int argc = 1;
    char name[] = "startorder_test";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    // An X server of this test's own, which names its display once it listens.
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    server.start();
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    const QDeadlineTimer listening(30000);
    while (!display.endsWith('\n') && !listening.hasExpired()) {
        server.waitForReadyRead(100);
        display += server.readAllStandardOutput();
    }
    ASSERT_FALSE(display.trimmed().isEmpty()) << "Xvfb named no display";

    const char* orders[] = {
        "move-first storage-first", "move-first storage-with-frame", "move-first storage-when-shown",
        "move-later storage-first", "move-later storage-with-frame", "move-later storage-when-shown",
    };
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELVORAN_START_ORDER"), QString::fromLatin1(order));
        env.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(display.trimmed()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.filePath(QStringLiteral("none")));
        QProcess start;
        start.setProgram(QCoreApplication::applicationFilePath());
        start.setArguments({QStringLiteral("--gtest_filter=StartOrderChild.AStart")});
        start.setProcessEnvironment(env);
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start();
        ASSERT_TRUE(start.waitForStarted(10000));
        EXPECT_TRUE(start.waitForFinished(120000));
        const QByteArray said = start.readAllStandardOutput();
        EXPECT_TRUE(said.contains("\nshown\n")) << said.toStdString();
        EXPECT_EQ(start.exitCode(), 0) << said.toStdString();
    }
    server.terminate();
    server.waitForFinished(10000);
}

int main(int argc, char** argv) {
    // The app module makes the application object; this one only hands out the program's own path.
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
