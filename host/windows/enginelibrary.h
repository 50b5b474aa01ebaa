#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostinterface.h"

namespace pelvoran::host {

// Where the engine finds the app: made from the folder "data" beside the program.
struct EngineProject {
    std::wstring assetFolder;
    std::wstring icuDataFile;
    std::wstring appLibrary;
    std::vector<std::string> arguments;  // UTF-8, without the program name

    [[nodiscard]] static EngineProject inFolder(const std::wstring& data);
};

// The app module's host interface, loaded from its library by full path (its own dependencies are
// looked up beside it). One per library for the life of the process.
class EngineLibrary {
public:
    [[nodiscard]] static EngineLibrary* load(const std::wstring& path);
    // The DPI of monitor as the last loaded engine reports it; 96 before any is loaded.
    [[nodiscard]] static unsigned dpiForMonitor(HMONITOR monitor);
    // Lets the last loaded engine reopen its own standard streams on a new console; before any engine
    // is loaded, the next one to load does so.
    static void resyncOutputStreams();

    decltype(&pelvoran_view_controller_create) create = nullptr;
    decltype(&pelvoran_view_controller_destroy) destroy = nullptr;
    decltype(&pelvoran_view_controller_get_engine) engine = nullptr;
    decltype(&pelvoran_view_controller_get_view) view = nullptr;
    decltype(&pelvoran_view_controller_handle_top_level_message) handleMessage = nullptr;
    decltype(&pelvoran_view_controller_force_redraw) forceRedraw = nullptr;
    decltype(&pelvoran_engine_reload_system_fonts) reloadSystemFonts = nullptr;
    decltype(&pelvoran_engine_set_next_frame_callback) setNextFrameCallback = nullptr;
    decltype(&pelvoran_engine_get_plugin_registrar) registrar = nullptr;
    decltype(&pelvoran_view_get_native_window) nativeWindow = nullptr;
    decltype(&pelvoran_get_dpi_for_monitor) dpi = nullptr;
    decltype(&pelvoran_resync_output_streams) resync = nullptr;
    decltype(&pelvoran_engine_set_text_scale) setTextScale = nullptr;
};

// The engine and view the host works with: made for a project and a size in physical pixels;
// destroying it shuts the engine and its view down.
class ViewController {
public:
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    [[nodiscard]] PelvoranEngine* engine() const { return m_engine; }
    [[nodiscard]] PelvoranView* view() const { return m_view; }
    [[nodiscard]] HWND viewWindow() const;
    // The engine's answer to a top-level window message; nothing when it did not handle it.
    [[nodiscard]] std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                  LPARAM lparam);
    void reloadSystemFonts();
    void setTextScale(double scale);
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();
    [[nodiscard]] PelvoranPluginRegistrar* registrarForPlugin(const char* name);

private:
    EngineLibrary* m_library = nullptr;
    PelvoranViewController* m_controller = nullptr;
    PelvoranEngine* m_engine = nullptr;
    PelvoranView* m_view = nullptr;
    std::unique_ptr<std::function<void()>> m_nextFrame;
};

}  // namespace pelvoran::host
