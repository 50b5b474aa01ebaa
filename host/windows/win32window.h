#pragma once
#include <windows.h>

#include <string>

namespace pelvoran::host {

// The host's top-level window: a DPI-scaled, initially hidden overlapped window with one child
// filling its client area, a title bar following the user's app theme, and, when asked, the end of
// the message loop when it is destroyed.
class Win32Window {
public:
    struct Point {
        unsigned x;
        unsigned y;
    };
    struct Size {
        unsigned width;
        unsigned height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // origin and size in logical pixels, scaled by the DPI of the origin's monitor.
    bool create(const std::wstring& title, const Point& origin, const Size& size);
    bool show();
    void destroy();
    void setContent(HWND content);
    [[nodiscard]] HWND handle() const { return m_window; }
    [[nodiscard]] RECT clientRect() const;
    void setExitOnClose(bool exitOnClose) { m_exitOnClose = exitOnClose; }

    // The live windows of the process.
    [[nodiscard]] static int activeWindowCount();
    // The call that sets the title bar's dark-mode attribute; tests observe it here.
    using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static void setWindowAttributeCall(SetWindowAttribute call);
    // A call made in place of User32's EnableNonClientDpiScaling (which wine does not implement);
    // tests observe it here. Null gives User32's back.
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    static void setNonClientDpiScalingCall(EnableNonClientDpiScaling call);

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreate();
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static void applyTitleBarTheme(HWND window);

    bool m_exitOnClose = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};

}  // namespace pelvoran::host
