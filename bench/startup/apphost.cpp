// The app started the way the launcher starts it: the module loaded with dlopen and driven through
// its host interface, the launcher's native plugins registered (protected storage on the Secret
// Service the bench started), the view shown on its first ready frame.
#include <dlfcn.h>

#include <cstdio>

#include "firstframe.h"
#include "hostinterface.h"
#include "nativeplugins.h"

namespace {

template <class F>
F symbol(void* module, const char* name) {
    // The result is a null pointer when the module does not export the name, which the check in
    // main catches.
    return reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_app <path of the app module>\n");
        return 2;
    }
    // This runs before the module is even loaded, so the watcher is in place before anything can
    // create the application object. With true, the process ends only once a frame shows the
    // sign-in form.
    reportFirstFrame(true);
    // RTLD_NOW resolves every symbol at load time, so a module with an unresolvable dependency
    // fails here with dlerror. RTLD_LOCAL keeps its symbols out of the global namespace.
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "bench_startup_app: %s\n", dlerror());
        return 1;
    }
    auto create =
        symbol<decltype(&pelvoran_view_controller_create)>(module, "pelvoran_view_controller_create");
    auto engineOf =
        symbol<decltype(&pelvoran_view_controller_get_engine)>(module, "pelvoran_view_controller_get_engine");
    auto viewOf =
        symbol<decltype(&pelvoran_view_controller_get_view)>(module, "pelvoran_view_controller_get_view");
    auto nextFrame = symbol<decltype(&pelvoran_engine_set_next_frame_callback)>(
        module, "pelvoran_engine_set_next_frame_callback");
    auto registrar = symbol<decltype(&pelvoran_engine_get_plugin_registrar)>(
        module, "pelvoran_engine_get_plugin_registrar");
    auto redraw = symbol<decltype(&pelvoran_view_controller_force_redraw)>(
        module, "pelvoran_view_controller_force_redraw");
    // This is static so that the captureless lambda passed to nextFrame, which converts to a plain
    // function pointer, can call it.
    static auto show = symbol<decltype(&pelvoran_view_show)>(module, "pelvoran_view_show");
    auto run = symbol<decltype(&pelvoran_engine_run)>(module, "pelvoran_engine_run");
    if (!create || !engineOf || !viewOf || !nextFrame || !registrar || !redraw || !show || !run) {
        std::fprintf(stderr, "bench_startup_app: not an app module\n");
        return 1;
    }
    // The module path and every argument after it are passed through to the app.
    const PelvoranProject project{"data", argv[1], argc - 2, argv + 2};
    // The size is the same 1280 by 720 as the bare window it is compared against.
    PelvoranViewController* controller = create(1280, 720, &project);
    PelvoranEngine* engine = controller ? engineOf(controller) : nullptr;
    PelvoranView* view = controller ? viewOf(controller) : nullptr;
    if (!engine || !view) {
        return 1;
    }
    // Both plugins are registered on the engine before it runs, as the launcher does.
    pelvoran_file_dialogs_register_with_registrar(registrar(engine, "file_dialogs"));
    pelvoran_secure_storage_register_with_registrar(registrar(engine, "secure_storage"));
    // The view is handed over as the callback's user data, so it is shown on the first frame the
    // engine gets ready.
    nextFrame(
        engine, [](void* shown) { show(static_cast<PelvoranView*>(shown)); }, view);
    redraw(controller);
    // The watcher normally ends the process with _exit from inside this call, once the awaited
    // frame is presented.
    return run(engine);
}
