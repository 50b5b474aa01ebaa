// Linux launcher: loads the app module from "data" beside this program and drives it through the
// same host interface as the Windows host: a hidden window of its own, the app's view put into it as
// its only child, shown once the view has drawn a frame. Where the view is no X11 window (Qt's
// offscreen platform) or there is no X server, the view is the window itself.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "hostinterface.h"
#include "nativeplugins.h"
#include "x11window.h"

namespace {

std::string programFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buffer, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The module's exports this launcher uses.
struct AppModule {
    decltype(&pelvoran_view_controller_create) create = nullptr;
    decltype(&pelvoran_view_controller_destroy) destroy = nullptr;
    decltype(&pelvoran_view_controller_get_engine) engine = nullptr;
    decltype(&pelvoran_view_controller_get_view) view = nullptr;
    decltype(&pelvoran_view_controller_force_redraw) forceRedraw = nullptr;
    decltype(&pelvoran_engine_set_next_frame_callback) setNextFrame = nullptr;
    decltype(&pelvoran_engine_get_plugin_registrar) registrar = nullptr;
    decltype(&pelvoran_view_get_native_window) nativeWindow = nullptr;
    decltype(&pelvoran_view_get_window_system) windowSystem = nullptr;
    decltype(&pelvoran_view_show) show = nullptr;
    decltype(&pelvoran_engine_run) run = nullptr;
    decltype(&pelvoran_engine_quit) quit = nullptr;
    decltype(&pelvoran_engine_watch_descriptor) watch = nullptr;
    decltype(&pelvoran_engine_set_text_scale) setTextScale = nullptr;

    bool load(void* handle) {
        return bind(handle, create, "pelvoran_view_controller_create") &&
               bind(handle, destroy, "pelvoran_view_controller_destroy") &&
               bind(handle, engine, "pelvoran_view_controller_get_engine") &&
               bind(handle, view, "pelvoran_view_controller_get_view") &&
               bind(handle, forceRedraw, "pelvoran_view_controller_force_redraw") &&
               bind(handle, setNextFrame, "pelvoran_engine_set_next_frame_callback") &&
               bind(handle, registrar, "pelvoran_engine_get_plugin_registrar") &&
               bind(handle, nativeWindow, "pelvoran_view_get_native_window") &&
               bind(handle, windowSystem, "pelvoran_view_get_window_system") &&
               bind(handle, show, "pelvoran_view_show") && bind(handle, run, "pelvoran_engine_run") &&
               bind(handle, quit, "pelvoran_engine_quit") &&
               bind(handle, watch, "pelvoran_engine_watch_descriptor") &&
               bind(handle, setTextScale, "pelvoran_engine_set_text_scale");
    }

private:
    template <class F>
    static bool bind(void* handle, F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(handle, name));
        return function != nullptr;
    }
};

// The desktop's text scaling where it has one (GNOME's text scaling factor, read through GIO when the
// desktop has GIO and that setting), else 1. GIO is looked up, not linked: the launcher needs none.
double desktopTextScale() {
    void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!gio) {
        return 1;
    }
    using SourceDefault = void* (*)();
    using Lookup = void* (*)(void*, const char*, int);
    using HasKey = int (*)(void*, const char*);
    using Unref = void (*)(void*);
    using NewFull = void* (*)(void*, void*, const char*);
    using GetDouble = double (*)(void*, const char*);
    auto sourceDefault = reinterpret_cast<SourceDefault>(dlsym(gio, "g_settings_schema_source_get_default"));
    auto lookup = reinterpret_cast<Lookup>(dlsym(gio, "g_settings_schema_source_lookup"));
    auto hasKey = reinterpret_cast<HasKey>(dlsym(gio, "g_settings_schema_has_key"));
    auto schemaUnref = reinterpret_cast<Unref>(dlsym(gio, "g_settings_schema_unref"));
    auto settingsNew = reinterpret_cast<NewFull>(dlsym(gio, "g_settings_new_full"));
    auto getDouble = reinterpret_cast<GetDouble>(dlsym(gio, "g_settings_get_double"));
    auto objectUnref = reinterpret_cast<Unref>(dlsym(gio, "g_object_unref"));
    double scale = 1;
    void* source = sourceDefault ? sourceDefault() : nullptr;
    if (source && lookup && hasKey && schemaUnref && settingsNew && getDouble && objectUnref) {
        // Asking for a schema or key that is not installed would end the process.
        if (void* schema = lookup(source, "org.gnome.desktop.interface", 1)) {
            if (hasKey(schema, "text-scaling-factor")) {
                if (void* settings = settingsNew(schema, nullptr, nullptr)) {
                    scale = getDouble(settings, "text-scaling-factor");
                    objectUnref(settings);
                }
            }
            schemaUnref(schema);
        }
    }
    // GIO stays loaded: its types cannot be unloaded once registered.
    return scale;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string data = programFolder() + "/data";
    const std::string module = data + "/libapp.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    AppModule app;
    if (!handle || !app.load(handle)) {
        std::fprintf(stderr, "norvik_shop: %s\n", handle ? "not an app module" : dlerror());
        return 1;
    }
    // The app receives the arguments without the program name.
    std::vector<const char*> arguments(argv + 1, argv + argc);
    const PelvoranProject project{data.c_str(), module.c_str(), static_cast<int>(arguments.size()),
                                  arguments.data()};
    PelvoranViewController* controller = app.create(1280, 720, &project);
    PelvoranEngine* engine = controller ? app.engine(controller) : nullptr;
    PelvoranView* view = controller ? app.view(controller) : nullptr;
    if (!engine || !view) {
        app.destroy(controller);
        return 1;
    }
    app.setTextScale(engine, desktopTextScale());
    // Plugins before the app starts: it reads its protected storage at once.
    pelvoran_file_dialogs_register_with_registrar(app.registrar(engine, "file_dialogs"));
    pelvoran_secure_storage_register_with_registrar(app.registrar(engine, "secure_storage"));
    const uintptr_t viewWindow = app.windowSystem(view) == PELVORAN_WINDOW_X11 ? app.nativeWindow(view) : 0;
    pelvoran::host::X11Window window;
    struct Context {
        AppModule* app;
        PelvoranEngine* engine;
        PelvoranView* view;
        pelvoran::host::X11Window* window;
    } context{&app, engine, view, &window};
    if (viewWindow && window.create("Pelvoran", 10, 10, 1280, 720)) {
        window.setContent(static_cast<uint32_t>(viewWindow));
        app.setNextFrame(
            engine, [](void* user) { static_cast<Context*>(user)->window->show(); }, &context);
        app.watch(
            engine, window.descriptor(),
            [](void* user) {
                auto* c = static_cast<Context*>(user);
                if (!c->window->dispatch()) {
                    c->app->quit(c->engine, 0);  // closed
                }
            },
            &context);
    } else {
        app.setNextFrame(
            engine,
            [](void* user) { static_cast<Context*>(user)->app->show(static_cast<Context*>(user)->view); },
            &context);
    }
    app.forceRedraw(controller);
    const int code = app.run(engine);
    app.destroy(controller);
    return code;
}
