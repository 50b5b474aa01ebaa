/*
 * Gives each host window a shared window class, registered on first use, a creation scaled by the
 * DPI of the origin's monitor, and message routing from one static window procedure to the virtual
 * handleMessage of the object whose pointer travels in the create parameters and then in
 * GWLP_USERDATA. The file-level liveWindows counts constructed objects, and the class is
 * unregistered only once that count is back to zero. create must come before show, setContent and
 * clientRect, which all act on the handle it stores. Two file-level pointers let tests replace the
 * dark-mode attribute call and the non-client DPI scaling call.
 */
#include "win32window.h"

#include <dwmapi.h>

#include "enginelibrary.h"

namespace pelvoran::host {
namespace {

constexpr const wchar_t* kWindowClassName = L"HOST_RUNNER_WIN32_WINDOW";
constexpr DWORD kDarkModeAttribute = 20;
constexpr int kIconResource = 101;

// Raised by each constructor and lowered by each destructor, so it counts Win32Window objects,
// whether or not they hold a window.
int liveWindows = 0;
// The call that sets the dark-mode title bar; setWindowAttributeCall(nullptr) puts
// DwmSetWindowAttribute back.
Win32Window::SetWindowAttribute setAttribute = &DwmSetWindowAttribute;
// Null means each WM_NCCREATE looks User32's function up by name.
Win32Window::EnableNonClientDpiScaling enableScaling = nullptr;

// Registers the window class on first use; a failed registration is tried again next time.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar& instance() {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    // Returns the name even when registration failed, so the failure shows up as a failed
    // CreateWindowExW. m_procedure must be set before the first successful call, because later
    // changes do not reach a class that is already registered.
    const wchar_t* className() {
        if (!m_registered) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = m_procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kWindowClassName;
            windowClass.hIconSm = static_cast<HICON>(
                LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
            // Stays false on failure, so the next create tries again.
            m_registered = RegisterClassExW(&windowClass) != 0;
        }
        return kWindowClassName;
    }

    // The flag is cleared whatever UnregisterClassW returns, so the next className registers the
    // class again.
    void unregisterClass() {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        m_registered = false;
    }

    WNDPROC m_procedure = nullptr;

private:
    bool m_registered = false;
};

// Runs inside WM_NCCREATE. The hook takes priority; otherwise the export is looked up by name, so
// a User32 without it is skipped, and FreeLibrary balances the count taken by LoadLibraryA.
void enableNonClientDpiScaling(HWND window) {
    if (enableScaling) {
        enableScaling(window);
        return;
    }
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32) {
        return;
    }
    if (auto enable = reinterpret_cast<Win32Window::EnableNonClientDpiScaling>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
        enable(window);
    }
    FreeLibrary(user32);
}

// Truncates toward zero: 10 at scale 1.25 gives 12, and 1280 at 1.5 gives 1920.
int scaled(unsigned value, double scale) {
    return static_cast<int>(value * scale);
}

}  // namespace

Win32Window::Win32Window() {
    ++liveWindows;
}

Win32Window::~Win32Window() {
    --liveWindows;
    // Runs after the count drops, so the last object's destroy unregisters the class; onDestroy
    // here is the base's empty one, since the derived part is already gone.
    destroy();
}

int Win32Window::activeWindowCount() {
    return liveWindows;
}

void Win32Window::setWindowAttributeCall(SetWindowAttribute call) {
    setAttribute = call ? call : &DwmSetWindowAttribute;
}

void Win32Window::setNonClientDpiScalingCall(EnableNonClientDpiScaling call) {
    enableScaling = call;
}

bool Win32Window::create(const std::wstring& title, const Point& origin, const Size& size) {
    // A repeated create first tears down the earlier window; the object still counts itself, so
    // the class stays registered.
    destroy();
    WindowClassRegistrar& registrar = WindowClassRegistrar::instance();
    // Set before className, so a first registration uses windowProc.
    registrar.m_procedure = &Win32Window::windowProc;
    const wchar_t* className = registrar.className();

    const POINT point{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    // 96 DPI gives scale 1, and a 144 DPI monitor gives 1.5.
    const double scale = EngineLibrary::dpiForMonitor(monitor) / 96.0;

    // No WS_VISIBLE, so the window stays hidden until show; this is passed in the create
    // parameters for WM_NCCREATE.
    HWND window =
        CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                        scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        return false;
    }
    applyTitleBarTheme(window);
    // When onCreate returns false, the created window stays in place.
    return onCreate();
}

bool Win32Window::show() {
    // ShowWindow reports whether the window was visible before, so a first show returns false.
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // This is the first message that carries the create parameters. The pointer is stored and
    // m_window is set here, so handleMessage can already use clientRect during CreateWindowExW;
    // messages that come before it, or when no pointer is stored, go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        enableNonClientDpiScaling(window);
        static_cast<Win32Window*>(create->lpCreateParams)->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
        case WM_DESTROY:
            // Cleared first so the nested destroy does not call DestroyWindow on a window that is
            // already being destroyed.
            m_window = nullptr;
            destroy();
            if (m_exitOnClose) {
                // Ends the GetMessageW loop of the program's message pump.
                PostQuitMessage(0);
            }
            return 0;
        case WM_SIZE:
            if (m_content) {
                const RECT rect = clientRect();
                MoveWindow(m_content, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (m_content) {
                // Focus goes to the child on activation and deactivation alike, because wparam is
                // not read.
                SetFocus(m_content);
            }
            return 0;
        case WM_DPICHANGED: {
            // lparam is the rectangle suggested for the new DPI.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            applyTitleBarTheme(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::onCreate() {
    return true;
}

void Win32Window::onDestroy() {}

// onDestroy can run twice per teardown: once here, and again from the WM_DESTROY that
// DestroyWindow sends, so overrides must tolerate being called again.
void Win32Window::destroy() {
    onDestroy();
    if (m_window) {
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
    // While this object lives the count includes it, so with one object left only the destructor's
    // call reaches zero.
    if (liveWindows == 0) {
        WindowClassRegistrar::instance().unregisterClass();
    }
}

void Win32Window::setContent(HWND content) {
    m_content = content;
    // The view may come as a hidden top-level window with a caption and frame of its own: it becomes
    // a plain child first (a popup merely re-parented keeps all of that), then shows inside.
    constexpr LONG_PTR kTopLevelStyles =
        WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    constexpr LONG_PTR kTopLevelExtendedStyles =
        WS_EX_APPWINDOW | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    SetWindowLongPtrW(
        content, GWL_STYLE,
        (GetWindowLongPtrW(content, GWL_STYLE) & ~kTopLevelStyles) | WS_CHILD | WS_CLIPSIBLINGS);
    SetWindowLongPtrW(content, GWL_EXSTYLE,
                      GetWindowLongPtrW(content, GWL_EXSTYLE) & ~kTopLevelExtendedStyles);
    SetParent(content, m_window);
    const RECT rect = clientRect();
    // SWP_FRAMECHANGED makes the new styles take effect, and the child is sized to fill the client
    // area.
    SetWindowPos(content, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Shows the child without activating it.
    ShowWindow(content, SW_SHOWNA);
    SetFocus(content);
}

RECT Win32Window::clientRect() const {
    // Client coordinates, so left and top are 0 and right and bottom are the width and height.
    RECT rect{};
    GetClientRect(m_window, &rect);
    return rect;
}

void Win32Window::applyTitleBarTheme(HWND window) {
    // Defaults to light. When the value is missing the attribute is left untouched, and a stored 0
    // gives a dark title bar.
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read == ERROR_SUCCESS) {
        const BOOL dark = light == 0 ? TRUE : FALSE;
        setAttribute(window, kDarkModeAttribute, &dark, sizeof dark);
    }
}

}  // namespace pelvoran::host
