// The app module's exports: the host interface of hostinterface.h over the ViewController.
#include <algorithm>
#include <cmath>

#include "core/look/theme.h"
#include "hostinterface.h"
#include "viewcontroller.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

using pelvoran::ViewController;

namespace {

// Engine and view handles are cast straight back to the ViewController, so they work only when
// they came from engineHandle or viewHandle of a controller that is still alive.
ViewController* controllerOf(void* handle) {
    return static_cast<ViewController*>(handle);
}

}  // namespace

extern "C" {

PelvoranViewController* pelvoran_view_controller_create(int width, int height,
                                                        const PelvoranProject* project) {
    // A null project or a width or height of zero or less gives null, as the header's contract
    // allows.
    if (!project || width <= 0 || height <= 0) {
        return nullptr;
    }
    return reinterpret_cast<PelvoranViewController*>(new ViewController(width, height, *project));
}

void pelvoran_view_controller_destroy(PelvoranViewController* controller) {
    // Deleting a null controller does nothing.
    delete reinterpret_cast<ViewController*>(controller);
}

PelvoranEngine* pelvoran_view_controller_get_engine(PelvoranViewController* controller) {
    return controller ? reinterpret_cast<ViewController*>(controller)->engineHandle() : nullptr;
}

PelvoranView* pelvoran_view_controller_get_view(PelvoranViewController* controller) {
    return controller ? reinterpret_cast<ViewController*>(controller)->viewHandle() : nullptr;
}

// The function always answers 0, so the host handles every message itself, and *result is never
// written.
int pelvoran_view_controller_handle_top_level_message(PelvoranViewController* controller, uintptr_t window,
                                                      uint32_t message, uintptr_t wparam, intptr_t lparam,
                                                      intptr_t* result) {
    // Qt handles the messages of its own window; the host's frame needs nothing from it.
    (void)controller;
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
    (void)result;
    return 0;
}

void pelvoran_view_controller_force_redraw(PelvoranViewController* controller) {
    if (controller) {
        reinterpret_cast<ViewController*>(controller)->forceRedraw();
    }
}

void pelvoran_engine_reload_system_fonts(PelvoranEngine* engine) {
    if (engine) {
        controllerOf(engine)->reloadSystemFonts();
    }
}

void pelvoran_engine_set_next_frame_callback(PelvoranEngine* engine, PelvoranFrameCallback callback,
                                             void* user) {
    if (engine) {
        controllerOf(engine)->setNextFrameCallback(callback, user);
    }
}

PelvoranPluginRegistrar* pelvoran_engine_get_plugin_registrar(PelvoranEngine* engine,
                                                              const char* pluginName) {
    return engine ? controllerOf(engine)->registrar(pluginName) : nullptr;
}

uintptr_t pelvoran_view_get_native_window(PelvoranView* view) {
    return view ? controllerOf(view)->nativeWindow() : 0;
}

int pelvoran_view_get_window_system(PelvoranView* view) {
    return view ? controllerOf(view)->windowSystem() : PELVORAN_WINDOW_NONE;
}

unsigned pelvoran_get_dpi_for_monitor(uintptr_t monitor) {
#ifdef _WIN32
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // The library is loaded at run time, so this module does not need shcore.dll at link time;
    // without it the 96 fallback applies.
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        auto getDpi =
            reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        // Type 0 asks for the effective DPI; only the horizontal value is used.
        const bool read = getDpi && SUCCEEDED(getDpi(reinterpret_cast<HMONITOR>(monitor), 0, &x, &y));
        // The library is freed right after the single call, since the function pointer is not
        // kept.
        FreeLibrary(shcore);
        // A reported DPI of 0 is treated like a failed read.
        if (read && x > 0) {
            return x;
        }
    }
#else
    (void)monitor;
#endif
    return 96;
}

void pelvoran_engine_set_text_scale(PelvoranEngine* engine, double scale) {
    // Every engine of the process shares the one theme.
    if (engine && std::isfinite(scale)) {
        // Values below 1 are raised to 1: 0.8 becomes 1.0, while 1.25 stays 1.25.
        pelvoran::Theme::setTextScale(std::max(1.0, scale));
    }
}

void pelvoran_resync_output_streams() {
#ifdef _WIN32
    // This module may have a C runtime of its own, whose streams still point at no console.
    if (GetConsoleWindow()) {
        FILE* unused = nullptr;
        // freopen_s needs an output pointer; the reopened stream itself is not used further.
        freopen_s(&unused, "CONOUT$", "w", stdout);
        freopen_s(&unused, "CONOUT$", "w", stderr);
    }
#endif
}

void pelvoran_view_show(PelvoranView* view) {
    if (view) {
        controllerOf(view)->show();
    }
}

int pelvoran_engine_run(PelvoranEngine* engine) {
    (void)engine;
    // The engine handle is ignored because the event loop is process-wide and run is static.
    return ViewController::run();
}

void pelvoran_engine_quit(PelvoranEngine* engine, int code) {
    (void)engine;
    // Like run, quit acts on the process-wide loop whichever engine is passed.
    ViewController::quit(code);
}

void pelvoran_engine_watch_descriptor(PelvoranEngine* engine, int descriptor,
                                      PelvoranReadableCallback callback, void* user) {
    if (engine) {
        controllerOf(engine)->watchDescriptor(descriptor, callback, user);
    }
}

}  // extern "C"
