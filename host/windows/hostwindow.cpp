#include "hostwindow.h"

#include "nativeplugins.h"

namespace pelvoran::host {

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

LRESULT HostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (m_controller) {
        if (const auto result = m_controller->handleTopLevelWindowProc(window, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && m_controller) {
        m_controller->reloadSystemFonts();
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

}  // namespace pelvoran::host
