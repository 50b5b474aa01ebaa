// Linux launcher: loads the app module from "data" beside this program and drives it through the
// same host interface as the Windows host; the app's view is the window itself here.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "hostinterface.h"
#include "nativeplugins.h"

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
    decltype(&pelvoran_view_show) show = nullptr;
    decltype(&pelvoran_engine_run) run = nullptr;

    bool load(void* handle) {
        return bind(handle, create, "pelvoran_view_controller_create") &&
               bind(handle, destroy, "pelvoran_view_controller_destroy") &&
               bind(handle, engine, "pelvoran_view_controller_get_engine") &&
               bind(handle, view, "pelvoran_view_controller_get_view") &&
               bind(handle, forceRedraw, "pelvoran_view_controller_force_redraw") &&
               bind(handle, setNextFrame, "pelvoran_engine_set_next_frame_callback") &&
               bind(handle, registrar, "pelvoran_engine_get_plugin_registrar") &&
               bind(handle, show, "pelvoran_view_show") && bind(handle, run, "pelvoran_engine_run");
    }

private:
    template <class F>
    static bool bind(void* handle, F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(handle, name));
        return function != nullptr;
    }
};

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
    // Plugins before the app starts: it reads its protected storage at once.
    pelvoran_file_dialogs_register_with_registrar(app.registrar(engine, "file_dialogs"));
    pelvoran_secure_storage_register_with_registrar(app.registrar(engine, "secure_storage"));
    struct Shown {
        AppModule* app;
        PelvoranView* view;
    } shown{&app, view};
    app.setNextFrame(
        engine, [](void* user) { static_cast<Shown*>(user)->app->show(static_cast<Shown*>(user)->view); },
        &shown);
    app.forceRedraw(controller);
    const int code = app.run(engine);
    app.destroy(controller);
    return code;
}
