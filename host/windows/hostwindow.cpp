#include "hostwindow.h"

#include <algorithm>

#include "nativeplugins.h"

namespace pelvoran::host {

double userTextScale() {
    DWORD percent = 0;
    DWORD size = sizeof percent;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &percent, &size) != ERROR_SUCCESS) {
        return 1;
    }
    // Windows offers 100 to 225; anything beyond would only break the layout.
    return std::clamp(static_cast<double>(percent) / 100.0, 1.0, 2.25);
}

void registerNativePlugins(ViewController& engine) {
    pelvoran_file_dialogs_register_with_registrar(engine.registrarForPlugin("file_dialogs"));
    pelvoran_secure_storage_register_with_registrar(engine.registrarForPlugin("secure_storage"));
}

HostWindow::HostWindow(const EngineProject& project) : m_project(project) {
    // Loaded now so the window's creation can ask the engine for the monitor's DPI.
    (void)EngineLibrary::load(m_project.appLibrary);
}

HostWindow::~HostWindow() {
    m_controller.reset();
}

bool HostWindow::onCreate() {
    if (!Win32Window::onCreate()) {
        return false;
    }
    const RECT frame = clientRect();
    m_controller.reset();
    m_controller =
        std::make_unique<ViewController>(frame.right - frame.left, frame.bottom - frame.top, m_project);
    if (!m_controller->engine() || !m_controller->view()) {
        return false;
    }
    registerNativePlugins(*m_controller);
    m_textScale = 0;
    followTextScale();
    setContent(m_controller->viewWindow());
    m_controller->setNextFrameCallback([this] { show(); });
    // A frame must follow the callback even when the first one was drawn before it was set.
    m_controller->forceRedraw();
    return true;
}

void HostWindow::onDestroy() {
    m_controller.reset();
    Win32Window::onDestroy();
}

void HostWindow::followTextScale() {
    const double scale = userTextScale();
    if (m_controller && scale != m_textScale) {
        m_textScale = scale;
        m_controller->setTextScale(scale);
    }
}

LRESULT HostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (m_controller) {
        if (const auto result = m_controller->handleTopLevelWindowProc(window, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && m_controller) {
        m_controller->reloadSystemFonts();
    }
    // Windows announces a new text size as a change of settings (without naming the setting).
    if (message == WM_SETTINGCHANGE) {
        followTextScale();
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

}  // namespace pelvoran::host
