// The app module as the Linux launcher drives it: through its exported host interface only, loaded
// with dlopen from "data" like the launcher does (so this test links none of the app itself).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>

#include <cmath>
#include <memory>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hostinterface.h"

namespace {

// Whether OpenSSL's libcrypto is in the process.
bool libcryptoLoaded() {
    void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_NOLOAD);
    if (library) {
        dlclose(library);
    }
    return library != nullptr;
}

// A storage table that keeps its values in memory and records what the app asked.
struct RecordingStorage {
    std::map<std::string, std::string> values;
    std::vector<std::string> calls;

    PelvoranSecureStorage table() {
        PelvoranSecureStorage t{};
        t.context = this;
        t.read = [](void* c, const char* key, PelvoranTextSink found, void* user) {
            auto* self = static_cast<RecordingStorage*>(c);
            self->calls.push_back(std::string("read ") + key);
            if (auto it = self->values.find(key); it != self->values.end()) {
                found(user, it->second.data(), it->second.size());
            }
            return 0;
        };
        t.write = [](void* c, const char* key, const char* value, size_t n) {
            auto* self = static_cast<RecordingStorage*>(c);
            self->calls.push_back(std::string("write ") + key);
            self->values[key] = std::string(value, n);
            return 0;
        };
        t.remove = [](void* c, const char* key) {
            static_cast<RecordingStorage*>(c)->calls.push_back(std::string("remove ") + key);
            return 0;
        };
        t.readAll = [](void* c, PelvoranEntrySink, void*) {
            static_cast<RecordingStorage*>(c)->calls.push_back("readAll");
            return 0;
        };
        t.release = [](void* c) {
            static_cast<RecordingStorage*>(c)->calls.push_back("release");
        };
        return t;
    }
};

// What Qt's control plugins say as they register: which style the controls resolve to, and whether a
// style module imported before the controls took the process over. Filled from the loader thread too.
std::mutex styleLogMutex;
QStringList styleLog;

void keepStyleMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category).startsWith("qt.quick.controls")) {
        const std::lock_guard lock(styleLogMutex);
        styleLog.append(message);
    }
}

bool styleLogHas(const QString& text) {
    const std::lock_guard lock(styleLogMutex);
    return std::any_of(styleLog.cbegin(), styleLog.cend(),
                       [&](const QString& line) { return line.contains(text); });
}

// The text scale the app's views lay out with, read in the engine of the app's window.
double shownTextScale() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (QQmlEngine* engine = qmlEngine(window)) {
            QQmlComponent component(engine);
            component.setData(
                "import QtQml\nimport Pelvoran.Core\n"
                "QtObject { readonly property real scale: Theme.textScale }",
                QUrl());
            const std::unique_ptr<QObject> probe(component.create());
            return probe ? probe->property("scale").toDouble() : -1;
        }
    }
    return -1;
}

template <class F>
F symbol(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

TEST(ViewControllerTest, TheLauncherStartsTheAppThroughTheHostInterface) {
    ASSERT_FALSE(libcryptoLoaded());
    void* module = dlopen(PELVORAN_APP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // Opened when the crypto is first used, not with the module: the first frame does not wait for it.
    EXPECT_FALSE(libcryptoLoaded());
    auto create =
        symbol<decltype(&pelvoran_view_controller_create)>(module, "pelvoran_view_controller_create");
    auto destroy =
        symbol<decltype(&pelvoran_view_controller_destroy)>(module, "pelvoran_view_controller_destroy");
    auto engineOf =
        symbol<decltype(&pelvoran_view_controller_get_engine)>(module, "pelvoran_view_controller_get_engine");
    auto viewOf =
        symbol<decltype(&pelvoran_view_controller_get_view)>(module, "pelvoran_view_controller_get_view");
    auto window =
        symbol<decltype(&pelvoran_view_get_native_window)>(module, "pelvoran_view_get_native_window");
    auto windowSystem =
        symbol<decltype(&pelvoran_view_get_window_system)>(module, "pelvoran_view_get_window_system");
    auto registrar = symbol<decltype(&pelvoran_engine_get_plugin_registrar)>(
        module, "pelvoran_engine_get_plugin_registrar");
    auto nextFrame = symbol<decltype(&pelvoran_engine_set_next_frame_callback)>(
        module, "pelvoran_engine_set_next_frame_callback");
    auto redraw = symbol<decltype(&pelvoran_view_controller_force_redraw)>(
        module, "pelvoran_view_controller_force_redraw");
    auto fonts =
        symbol<decltype(&pelvoran_engine_reload_system_fonts)>(module, "pelvoran_engine_reload_system_fonts");
    auto textScale =
        symbol<decltype(&pelvoran_engine_set_text_scale)>(module, "pelvoran_engine_set_text_scale");
    ASSERT_TRUE(create && destroy && engineOf && viewOf && window && windowSystem && registrar && nextFrame &&
                redraw && fonts && textScale);

    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.quick.controls.qtquickcontrols2plugin.debug=true\n"
                       "qt.quick.controls.styleplugin.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(&keepStyleMessage);
    const char* arguments[] = {"a", "b"};
    const PelvoranProject project{"data", PELVORAN_APP_MODULE, 2, arguments};
    EXPECT_EQ(create(0, 720, &project), nullptr);
    PelvoranViewController* controller = create(1280, 720, &project);
    ASSERT_NE(controller, nullptr);
    PelvoranEngine* engine = engineOf(controller);
    PelvoranView* view = viewOf(controller);
    ASSERT_TRUE(engine && view);
    EXPECT_NE(window(view), 0u);
    // Offscreen the view is no window a launcher could put into its own: it shows itself.
    EXPECT_EQ(windowSystem(view), PELVORAN_WINDOW_NONE);

    RecordingStorage storage;
    storage.values["norvik.device"] = "{}";
    const PelvoranSecureStorage table = storage.table();
    PelvoranPluginRegistrar* storageRegistrar = registrar(engine, "secure_storage");
    ASSERT_NE(storageRegistrar, nullptr);
    EXPECT_EQ(storageRegistrar, registrar(engine, "secure_storage"));
    storageRegistrar->registerPlugin(storageRegistrar, &table);
    EXPECT_EQ(storageRegistrar->viewWindow(storageRegistrar), window(view));

    int frames = 0;
    nextFrame(
        engine, [](void* user) { ++*static_cast<int*>(user); }, &frames);
    redraw(controller);
    QDeadlineTimer deadline(10000);
    while (frames == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(libcryptoLoaded());
    // The first frame is drawn off screen while the window is hidden: the launcher shows it only then.
    ASSERT_FALSE(QGuiApplication::topLevelWindows().isEmpty());
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        EXPECT_FALSE(w->isVisible());
    }
    // The app uses the registered storage from its start.
    QDeadlineTimer reads(5000);
    while (storage.calls.empty() && !reads.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(storage.calls.empty());
    redraw(controller);
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1);  // once per callback set
    fonts(engine);

    // The user's text size as the launcher gives it: at least 1, and nothing that is no number.
    EXPECT_EQ(shownTextScale(), 1.0);
    for (const auto& [given, shown] : std::vector<std::pair<double, double>>{
             {1.5, 1.5}, {0.8, 1.0}, {2.25, 2.25}, {std::nan(""), 2.25}, {1.0, 1.0}}) {
        textScale(engine, given);
        EXPECT_EQ(shownTextScale(), shown) << given;
    }

    // Once the sign-in form shows, the controls load in the background, Material's colours among them:
    // the controls still take the project's style, as every view does.
    QDeadlineTimer controls(30000);
    while (!(styleLogHas(QStringLiteral("registerTypes() called")) &&
             styleLogHas(QStringLiteral("QtQuick.Controls.Material"))) &&
           !controls.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(styleLogHas(QStringLiteral("style: \"Pelvoran.Style\"")))
        << styleLog.join('\n').toStdString();
    EXPECT_FALSE(styleLogHas(QStringLiteral("compile-time style selection")))
        << styleLog.join('\n').toStdString();

    // The controller's end lets go of the storage, before the host's main returns.
    destroy(controller);
    ASSERT_FALSE(storage.calls.empty());
    EXPECT_EQ(storage.calls.back(), "release");
}
