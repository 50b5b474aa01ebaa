// The test engine. Its view is what the app module's is: a hidden top-level window with a caption
// and frame of its own, left to the host to embed. In a host program's own process (norvik_shop.exe)
// it reads its orders from the environment: PELVORAN_TESTENGINE_MODE "noview" (no view) or "close"
// (after the first frame, log the window's state and close it) and PELVORAN_TESTENGINE_LOG, a file
// that gets every log line.
#include "testengine.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hostinterface.h"
#include "viewstate.h"

namespace {

// Posted to the view to run the "close" sequence once the host asks for a redraw.
constexpr UINT kFrameMessage = WM_APP + 1;

// Heap-allocated and never moved, so registrar.name can point into name for the object's whole
// life.
struct Registration {
    std::string name;
    PelvoranPluginRegistrar registrar{};
};

// One engine per process: the view controller, engine and view handles given to the host are all
// this object's address.
struct Engine {
    TestEngineOptions options{};
    std::string log;
    HWND view = nullptr;
    PelvoranFrameCallback frame = nullptr;
    void* frameUser = nullptr;
    std::vector<Registration*> registrars;
    std::vector<PelvoranSecureStorage> storages;
    std::vector<PelvoranFileDialogs> dialogs;
};

// A function-local static, so every exported entry point shares one engine and it exists on first
// use.
Engine& state() {
    static Engine engine;
    return engine;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Each line goes to the in-memory log and, when PELVORAN_TESTENGINE_LOG is set, is appended to
// that file. The file is reopened per line, so a crash loses nothing already written.
void record(const std::string& line) {
    state().log += line + "\n";
    const std::string file = environment("PELVORAN_TESTENGINE_LOG");
    if (!file.empty()) {
        if (FILE* out = std::fopen(file.c_str(), "a")) {
            std::fprintf(out, "%s\n", line.c_str());
            std::fclose(out);
        }
    }
}

// Two lowercase hex digits per byte, so "ab" becomes "6162"; an empty argument is logged as "-" so
// it stays visible. digits has room for two digits and the terminator.
std::string hex(const char* text) {
    std::string out;
    char digits[3];
    for (const char* c = text; *c; ++c) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(*c));
        out += digits;
    }
    return out.empty() ? "-" : out;
}

// Whether this process has a console to write to.
const char* consoleState() {
    // CONOUT$ opens only when the process is attached to a console.
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return "0";
    }
    CloseHandle(console);
    return "1";
}

// The calling thread's COM apartment, as the host left it.
const char* apartment() {
    // Probes the apartment by trying to enter a single-threaded one. RPC_E_CHANGED_MODE means the
    // thread is already multithreaded.
    const HRESULT single = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (single == RPC_E_CHANGED_MODE) {
        return "mta";
    }
    // Both S_OK and S_FALSE add a reference, so it is undone to leave the host's state as it was.
    // S_OK means no apartment existed before this call, which is reported as "none".
    if (SUCCEEDED(single)) {
        CoUninitialize();
    }
    return single == S_FALSE ? "sta" : "none";
}

// How the view sits in its top-level window, with the focus and the window's icons.
std::string viewState(HWND view) {
    // GA_ROOT climbs to the top-level window holding the view; that is the view itself until a
    // host gives it a parent.
    HWND top = GetAncestor(view, GA_ROOT);
    auto flag = [](bool on) {
        return on ? "1" : "0";
    };
    return "view " + viewPlacement(top, view) + " focus=" + flag(GetFocus() == view) +
           " icon=" + flag(GetClassLongPtrW(top, GCLP_HICON) != 0) +
           " smallicon=" + flag(GetClassLongPtrW(top, GCLP_HICONSM) != 0);
}

void fireFrame() {
    // Cleared before the call, so a callback can register the next one and is never fired twice.
    if (PelvoranFrameCallback callback = state().frame) {
        state().frame = nullptr;
        callback(state().frameUser);
    }
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logs the window's state on the first frame, fires the pending frame callback, logs the state
    // it left, then closes the top-level window.
    if (message == kFrameMessage) {
        HWND top = GetAncestor(window, GA_ROOT);
        RECT rect{};
        GetWindowRect(top, &rect);
        char line[160];
        std::snprintf(line, sizeof line, "frame visible=%d rect=%ld,%ld,%ld,%ld",
                      IsWindowVisible(top) ? 1 : 0, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top);
        record(line);
        fireFrame();
        record(std::string("shown visible=") + (IsWindowVisible(top) ? "1" : "0") +
               (IsIconic(top) || IsZoomed(top) ? " state=other" : " state=normal"));
        record(viewState(window));
        PostMessageW(top, WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void registerTable(PelvoranPluginRegistrar* self, const void* table) {
    // The name is the one given to pelvoran_engine_get_plugin_registrar. Only the storage and
    // dialog tables are kept, because destroy releases them; other names are just logged.
    const std::string name = self->name;
    record("register " + name);
    if (name == "secure_storage") {
        state().storages.push_back(*static_cast<const PelvoranSecureStorage*>(table));
    } else if (name == "file_dialogs") {
        state().dialogs.push_back(*static_cast<const PelvoranFileDialogs*>(table));
    }
}

uintptr_t viewWindow(PelvoranPluginRegistrar*) {
    return reinterpret_cast<uintptr_t>(state().view);
}

}  // namespace

extern "C" {

void testengine_configure(const TestEngineOptions* options) {
    state().options = *options;
}

const char* testengine_log(void) {
    return state().log.c_str();
}

void testengine_clear_log(void) {
    state().log.clear();
}

const char* testengine_view_state(void) {
    // Static, so the returned pointer stays valid until the next call.
    static std::string line;
    line = state().view ? viewState(state().view) : "";
    return line.c_str();
}

int testengine_fire_next_frame(void) {
    // Returns 1 only when a callback was waiting and has now run.
    const bool pending = state().frame != nullptr;
    fireFrame();
    return pending ? 1 : 0;
}

PelvoranViewController* pelvoran_view_controller_create(int width, int height,
                                                        const PelvoranProject* project) {
    Engine& engine = state();
    const std::string mode = environment("PELVORAN_TESTENGINE_MODE");
    // The view can be turned off either by testengine_configure or by the environment; neither can
    // turn it back on.
    engine.options.noView = engine.options.noView || mode == "noview";
    record("create " + std::to_string(width) + "x" + std::to_string(height) + " app=" + project->appLibrary +
           " assets=" + project->assetFolder + " args=" + std::to_string(project->argumentCount));
    record(std::string("process console=") + consoleState() + " apartment=" + apartment());
    for (int i = 0; i < project->argumentCount; ++i) {
        record(std::string("arg ") + hex(project->arguments[i]));
    }
    if (!engine.options.noView) {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = &viewProc;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = L"PelvoranTestView";
        RegisterClassW(&viewClass);
        // A caption-and-frame top-level window with no parent, created hidden because WS_VISIBLE
        // is absent.
        engine.view = CreateWindowExW(0, L"PelvoranTestView", L"view", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    return reinterpret_cast<PelvoranViewController*>(&engine);
}

void pelvoran_view_controller_destroy(PelvoranViewController*) {
    Engine& engine = state();
    record("destroy");
    // Every stored table is released once and the lists are cleared, so a second destroy releases
    // nothing.
    for (const auto& table : engine.storages) {
        table.release(table.context);
    }
    for (const auto& table : engine.dialogs) {
        table.release(table.context);
    }
    engine.storages.clear();
    engine.dialogs.clear();
    if (engine.view) {
        DestroyWindow(engine.view);
        engine.view = nullptr;
    }
    engine.frame = nullptr;
}

PelvoranEngine* pelvoran_view_controller_get_engine(PelvoranViewController* controller) {
    // The engine is the same object as the controller unless noEngine asks the host to see a
    // failure.
    return state().options.noEngine ? nullptr : reinterpret_cast<PelvoranEngine*>(controller);
}

PelvoranView* pelvoran_view_controller_get_view(PelvoranViewController* controller) {
    return state().view ? reinterpret_cast<PelvoranView*>(controller) : nullptr;
}

int pelvoran_view_controller_handle_top_level_message(PelvoranViewController*, uintptr_t, uint32_t message,
                                                      uintptr_t, intptr_t, intptr_t* result) {
    // A handledMessage of zero turns this off, so message 0 is never claimed.
    if (state().options.handledMessage != 0 && message == state().options.handledMessage) {
        record("handled " + std::to_string(message));
        *result = state().options.handledResult;
        return 1;
    }
    return 0;
}

void pelvoran_view_controller_force_redraw(PelvoranViewController*) {
    record("redraw");
    // In "close" mode a redraw request triggers the first-frame sequence in viewProc.
    if (environment("PELVORAN_TESTENGINE_MODE") == "close" && state().view) {
        PostMessageW(state().view, kFrameMessage, 0, 0);
    }
}

void pelvoran_engine_reload_system_fonts(PelvoranEngine*) {
    record("fonts");
}

void pelvoran_engine_set_next_frame_callback(PelvoranEngine*, PelvoranFrameCallback callback, void* user) {
    record("next-frame");
    state().frame = callback;
    state().frameUser = user;
}

PelvoranPluginRegistrar* pelvoran_engine_get_plugin_registrar(PelvoranEngine*, const char* pluginName) {
    record(std::string("registrar ") + pluginName);
    // Each call allocates a new registrar and keeps it in the engine's list, so repeated requests
    // for one name get separate registrars.
    auto* registration = new Registration{pluginName, {}};
    registration->registrar.name = registration->name.c_str();
    registration->registrar.registerPlugin = &registerTable;
    registration->registrar.viewWindow = &viewWindow;
    state().registrars.push_back(registration);
    return &registration->registrar;
}

uintptr_t pelvoran_view_get_native_window(PelvoranView*) {
    return reinterpret_cast<uintptr_t>(state().view);
}

unsigned pelvoran_get_dpi_for_monitor(uintptr_t monitor) {
    // The monitor is ignored; the screen DC's horizontal DPI is reported for every monitor.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    (void)monitor;
    record("dpi " + std::to_string(dpi));
    return static_cast<unsigned>(dpi);
}

void pelvoran_engine_set_text_scale(PelvoranEngine*, double scale) {
    char line[48];
    // "text-scale " plus a two-decimal value fits the 48-byte buffer for any ordinary scale.
    std::snprintf(line, sizeof line, "text-scale %.2f", scale);
    record(line);
}

void pelvoran_resync_output_streams(void) {
    // Logs whether a console is attached at the moment the host asks for its streams to be
    // resynced.
    record(std::string("resync console=") + consoleState());
}

void pelvoran_view_show(PelvoranView*) {}

// Returns at once with success, so a host's run step finishes without a message loop here.
int pelvoran_engine_run(PelvoranEngine*) {
    return 0;
}
}
