/*
 * Loads the app's engine library, binds its C entry points into an EngineLibrary, and wraps one
 * view controller made through them. load caches one EngineLibrary per path for the life of the
 * process and records the latest as the one the static helpers use. A console resync asked for
 * before any load is remembered and run by the next successful load. ViewController forwards each
 * call to the bound functions and does nothing when its library, controller, engine or view is
 * missing.
 */
#include "enginelibrary.h"

#include <map>
#include <utility>

#include "hostutils.h"

namespace pelvoran::host {
namespace {

// The EngineLibrary that load returned last; null until a load succeeds.
EngineLibrary*& lastLoaded() {
    static EngineLibrary* library = nullptr;
    return library;
}

// The console is made before the engine is loaded: its streams are resynchronised once it is.
bool resyncPending = false;

template <class F>
bool bind(HMODULE module, F& function, const char* name) {
    // Cast through void* to turn GetProcAddress's result into the typed function pointer.
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

}  // namespace

EngineProject EngineProject::inFolder(const std::wstring& data) {
    return {data + L"\\assets", data + L"\\icudtl.dat", data + L"\\app.dll", {}};
}

EngineLibrary* EngineLibrary::load(const std::wstring& path) {
    // Cached libraries are never freed, so every pointer load returns stays valid for the process.
    static std::map<std::wstring, std::unique_ptr<EngineLibrary>> loaded;
    // A failed load leaves an empty slot, so the same path is tried again on the next call.
    auto& slot = loaded[path];
    if (!slot) {
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) {
            return nullptr;
        }
        auto library = std::make_unique<EngineLibrary>();
        // All thirteen entry points must be found; the && chain stops at the first one missing.
        const bool complete =
            bind(module, library->create, "pelvoran_view_controller_create") &&
            bind(module, library->destroy, "pelvoran_view_controller_destroy") &&
            bind(module, library->engine, "pelvoran_view_controller_get_engine") &&
            bind(module, library->view, "pelvoran_view_controller_get_view") &&
            bind(module, library->handleMessage, "pelvoran_view_controller_handle_top_level_message") &&
            bind(module, library->forceRedraw, "pelvoran_view_controller_force_redraw") &&
            bind(module, library->reloadSystemFonts, "pelvoran_engine_reload_system_fonts") &&
            bind(module, library->setNextFrameCallback, "pelvoran_engine_set_next_frame_callback") &&
            bind(module, library->registrar, "pelvoran_engine_get_plugin_registrar") &&
            bind(module, library->nativeWindow, "pelvoran_view_get_native_window") &&
            bind(module, library->dpi, "pelvoran_get_dpi_for_monitor") &&
            bind(module, library->resync, "pelvoran_resync_output_streams") &&
            bind(module, library->setTextScale, "pelvoran_engine_set_text_scale");
        if (!complete) {
            // An incomplete module is unloaded and nothing is cached.
            FreeLibrary(module);
            return nullptr;
        }
        slot = std::move(library);
    }
    // Set on cached hits too, so loading an earlier path again makes it the last loaded.
    lastLoaded() = slot.get();
    // The flag is cleared as it is tested, so a pending resync runs once.
    if (std::exchange(resyncPending, false)) {
        slot->resync();
    }
    return slot.get();
}

unsigned EngineLibrary::dpiForMonitor(HMONITOR monitor) {
    EngineLibrary* library = lastLoaded();
    return library ? library->dpi(reinterpret_cast<uintptr_t>(monitor)) : 96;
}

void EngineLibrary::resyncOutputStreams() {
    if (EngineLibrary* library = lastLoaded()) {
        library->resync();
    } else {
        resyncPending = true;
    }
}

ViewController::ViewController(int width, int height, const EngineProject& project)
    : m_library(EngineLibrary::load(project.appLibrary)) {
    // Without a library every pointer stays null and the other members do nothing.
    if (!m_library) {
        return;
    }
    const std::string assets = toUtf8(project.assetFolder.c_str());
    const std::string app = toUtf8(project.appLibrary.c_str());
    // The strings and the pointer array are locals and live until create returns.
    std::vector<const char*> arguments;
    for (const std::string& argument : project.arguments) {
        arguments.push_back(argument.c_str());
    }
    const PelvoranProject description{assets.c_str(), app.c_str(), static_cast<int>(arguments.size()),
                                      arguments.data()};
    m_controller = m_library->create(width, height, &description);
    if (m_controller) {
        m_engine = m_library->engine(m_controller);
        m_view = m_library->view(m_controller);
    }
}

ViewController::~ViewController() {
    if (m_controller) {
        m_library->destroy(m_controller);
    }
}

HWND ViewController::viewWindow() const {
    return m_view ? reinterpret_cast<HWND>(m_library->nativeWindow(m_view)) : nullptr;
}

std::optional<LRESULT> ViewController::handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                LPARAM lparam) {
    intptr_t result = 0;
    // handleMessage writes the answer into result and reports whether it handled the message.
    if (m_controller && m_library->handleMessage(m_controller, reinterpret_cast<uintptr_t>(window), message,
                                                 wparam, lparam, &result)) {
        return static_cast<LRESULT>(result);
    }
    return std::nullopt;
}

void ViewController::reloadSystemFonts() {
    if (m_engine) {
        m_library->reloadSystemFonts(m_engine);
    }
}

void ViewController::setTextScale(double scale) {
    if (m_engine) {
        m_library->setTextScale(m_engine, scale);
    }
}

void ViewController::setNextFrameCallback(std::function<void()> callback) {
    if (!m_engine) {
        return;
    }
    // The callback lives on the heap so the pointer given to the engine does not move; setting a
    // new one destroys the previous.
    m_nextFrame = std::make_unique<std::function<void()>>(std::move(callback));
    // The captureless lambda converts to a plain function pointer and calls the std::function
    // behind user.
    m_library->setNextFrameCallback(
        m_engine, [](void* user) { (*static_cast<std::function<void()>*>(user))(); }, m_nextFrame.get());
}

void ViewController::forceRedraw() {
    if (m_controller) {
        m_library->forceRedraw(m_controller);
    }
}

PelvoranPluginRegistrar* ViewController::registrarForPlugin(const char* name) {
    return m_engine ? m_library->registrar(m_engine, name) : nullptr;
}

}  // namespace pelvoran::host
