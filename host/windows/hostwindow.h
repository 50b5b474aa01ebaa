#pragma once
#include <memory>

#include "enginelibrary.h"
#include "win32window.h"

namespace pelvoran::host {

// The main window: its only child is the engine's view of the app module; shown once the engine
// has its first frame. Every window message goes to the engine first.
class HostWindow : public Win32Window {
public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool onCreate() override;
    void onDestroy() override;

private:
    void followTextScale();

    EngineProject m_project;
    std::unique_ptr<ViewController> m_controller;
    double m_textScale = 0;  // as last given to the engine; 0 before
};

// The user's text size as a factor: Windows' accessibility text scale (100 to 225 %) over 100,
// 1 when it is not set.
[[nodiscard]] double userTextScale();

// Registers the file dialogs, then the protected storage, each with the engine's registrar for it.
void registerNativePlugins(ViewController& engine);

}  // namespace pelvoran::host
