// The host's window against the test engine, in this process: creation, plugins, content (the
// engine's view comes as a hidden top-level window, as the app module's does), the first frame,
// message forwarding, DPI changes and the title-bar theme.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "hostutils.h"
#include "hostwindow.h"
#include "testengine.h"

using namespace pelvoran::host;

namespace {

// The per-user keys where Windows stores the app theme and the text size, written by tests and
// removed afterwards.
const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t* kAccessibility = L"Software\\Microsoft\\Accessibility";

// The user's text size as Windows keeps it (a percentage); -1 removes it.
void setTextSize(int percent) {
    if (percent < 0) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kAccessibility, L"TextScaleFactor");
        return;
    }
    const DWORD value = static_cast<DWORD>(percent);
    RegSetKeyValueW(HKEY_CURRENT_USER, kAccessibility, L"TextScaleFactor", REG_DWORD, &value, sizeof value);
}

EngineProject testProject() {
    std::wstring path(MAX_PATH, L'\0');
    // The engine is whatever pelvoran_testengine.dll is loaded in this process. Its own path is
    // given as the app library.
    path.resize(GetModuleFileNameW(GetModuleHandleW(L"pelvoran_testengine.dll"), path.data(), MAX_PATH));
    EngineProject project = EngineProject::inFolder(L"data");
    project.appLibrary = path;
    // A single argument, "a", is passed to the engine.
    project.arguments = {"a"};
    return project;
}

std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::string all = testengine_log();
    size_t start = 0;
    // Splits on '\n' and keeps only complete lines; text after the last newline is dropped.
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(all.substr(start, end - start));
    }
    return lines;
}

// Requires an exact match with a whole log line, not a prefix.
bool logged(const std::string& line) {
    for (const auto& l : logLines()) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with default engine options and an empty log, so no earlier test's
        // setup or lines leak in.
        configure({});
        testengine_clear_log();
    }
    static void configure(TestEngineOptions options) { testengine_configure(&options); }
    // Every window in these tests is created at (10,10) with a 1280×720 size.
    static bool createIn(HostWindow& window) { return window.create(L"Pelvoran", {10, 10}, {1280, 720}); }
    static HWND child(HWND window) { return GetWindow(window, GW_CHILD); }
};

}  // namespace

TEST_F(HostWindowTest, StartsTheEngineRegistersPluginsAndShowsOnTheNextFrame) {
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    // The window stays hidden until the engine's next frame fires.
    EXPECT_FALSE(IsWindowVisible(window.handle()));

    // File dialogs first, then the protected storage; the frame callback is set before the redraw.
    std::vector<std::string> order;
    for (const auto& line : logLines()) {
        if (line.rfind("registr", 0) == 0 || line.rfind("register", 0) == 0 || line == "next-frame" ||
            line == "redraw") {
            order.push_back(line);
        }
    }
    const std::vector<std::string> expected{"registrar file_dialogs",
                                            "register file_dialogs",
                                            "registrar secure_storage",
                                            "register secure_storage",
                                            "next-frame",
                                            "redraw"};
    EXPECT_EQ(order, expected);

    // The view is the only child, a child window without caption or frame of its own, shown inside
    // the still hidden window, filling its client area.
    HWND view = child(window.handle());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VISIBLE, 0);
    // Only a prefix is compared, because the state line's tail, such as focus, is checked after
    // showing.
    EXPECT_EQ(std::string(testengine_view_state()).substr(0, 59),
              "view child=1 children=1 visible=0 caption=0 frame=0 fills=1");

    // Firing the frame callback reports 1 and makes the window visible, in its normal state.
    EXPECT_EQ(testengine_fire_next_frame(), 1);
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_FALSE(IsIconic(window.handle()) || IsZoomed(window.handle()));
    // Shown and active, the view has the keyboard focus.
    EXPECT_EQ(std::string(testengine_view_state()).substr(0, 67),
              "view child=1 children=1 visible=1 caption=0 frame=0 fills=1 focus=1");
    // And gets it back whenever the window is activated again.
    SetFocus(nullptr);
    // Focus is cleared first, so the check shows that activation itself gives the focus back to
    // the view.
    SendMessageW(window.handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), view);
}

TEST_F(HostWindowTest, TheViewKeepsFillingTheClientAreaOnResize) {
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    for (const auto& size : {SIZE{900, 600}, SIZE{1500, 1000}, SIZE{400, 300}}) {
        SetWindowPos(window.handle(), nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        RECT client = window.clientRect();
        RECT viewRect{};
        GetWindowRect(child(window.handle()), &viewRect);
        // The view's screen rectangle is mapped into client coordinates, so it can be compared
        // with clientRect.
        MapWindowPoints(HWND_DESKTOP, window.handle(), reinterpret_cast<POINT*>(&viewRect), 2);
        EXPECT_TRUE(sameRect(viewRect, client)) << size.cx << "x" << size.cy;
        EXPECT_NE(std::string(testengine_view_state()).find(" fills=1"), std::string::npos)
            << size.cx << "x" << size.cy;
    }
}

TEST_F(HostWindowTest, ADpiChangeAppliesTheSuggestedRectangleUnlessTheEngineHandlesIt) {
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    RECT suggested{100, 120, 1100, 820};
    EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    // Without the engine answering, the message returns 0 and the window takes the suggested
    // rectangle exactly.
    EXPECT_TRUE(sameRect(windowRect(window.handle()), suggested));

    // A message the engine answers never reaches the base handler.
    configure({0, 0, WM_DPICHANGED, 5});
    RECT elsewhere{300, 300, 900, 700};
    EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                           reinterpret_cast<LPARAM>(&elsewhere)),
              5);
    EXPECT_TRUE(sameRect(windowRect(window.handle()), suggested));
    EXPECT_TRUE(logged("handled " + std::to_string(WM_DPICHANGED)));
}

TEST_F(HostWindowTest, AFontChangeReloadsTheEnginesFonts) {
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    EXPECT_FALSE(logged("fonts"));
    SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0);
    EXPECT_TRUE(logged("fonts"));
}

TEST_F(HostWindowTest, TheEngineGetsTheUsersTextSizeAtStartAndWhenItChanges) {
    struct Case {
        int percent;  // -1: not set
        const char* given;
    };
    // Expectations show a clamp to 1.00–2.25. An unset value or 80 gives 1.00, and 400 gives 2.25.
    for (const Case& c :
         {Case{150, "text-scale 1.50"}, Case{-1, "text-scale 1.00"}, Case{100, "text-scale 1.00"},
          Case{225, "text-scale 2.25"}, Case{80, "text-scale 1.00"}, Case{400, "text-scale 2.25"}}) {
        // Each window is made after the registry change and a cleared log, so its startup logs
        // only this case's value.
        setTextSize(c.percent);
        testengine_clear_log();
        HostWindow window(testProject());
        ASSERT_TRUE(createIn(window));
        EXPECT_TRUE(logged(c.given)) << c.percent << "\n" << testengine_log();
    }

    // Windows announces a new size as a change of settings; another change gives nothing new.
    setTextSize(100);
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    setTextSize(175);
    testengine_clear_log();
    SendMessageW(window.handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"WindowMetrics"));
    // A "WindowMetrics" setting change re-reads the size and logs only the new scale.
    EXPECT_EQ(logLines(), std::vector<std::string>{"text-scale 1.75"});
    testengine_clear_log();
    // A change with no setting name, given as a null lParam, logs nothing.
    SendMessageW(window.handle(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_TRUE(logLines().empty()) << testengine_log();
    setTextSize(-1);
}

TEST_F(HostWindowTest, WithoutAnEngineOrAViewTheWindowIsNotCreated) {
    // Two engine configurations, one for no engine and one for no view, must each make create
    // fail.
    for (const TestEngineOptions options : {TestEngineOptions{1, 0, 0, 0}, TestEngineOptions{0, 1, 0, 0}}) {
        configure(options);
        HostWindow window(testProject());
        EXPECT_FALSE(createIn(window));
    }
    // Failed creations leave no window counted as active.
    EXPECT_EQ(Win32Window::activeWindowCount(), 0);
}

TEST_F(HostWindowTest, DestroyingTheWindowWithExitOnCloseEndsTheLoopWithZero) {
    HostWindow window(testProject());
    ASSERT_TRUE(createIn(window));
    window.setExitOnClose(true);
    DestroyWindow(window.handle());
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_TRUE(logged("destroy"));  // the view controller went with the window
    MSG message{};
    // With exit-on-close set, destroying the window posts WM_QUIT with exit code 0.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(HostWindowTest, TheWindowClassLivesAsLongAsAWindow) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    {
        HostWindow window(testProject());
        ASSERT_TRUE(createIn(window));
        // The window class is registered while a window exists and is unregistered once the count
        // drops back to 0.
        EXPECT_EQ(Win32Window::activeWindowCount(), 1);
        EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"HOST_RUNNER_WIN32_WINDOW", &info));
    }
    EXPECT_EQ(Win32Window::activeWindowCount(), 0);
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"HOST_RUNNER_WIN32_WINDOW", &info));
}

// Wine does not implement non-client DPI scaling, so the call itself is observed.
std::vector<HWND> scaledWindows;
// Stands in for the non-client DPI scaling call and records each window it is applied to.
BOOL WINAPI recordScaling(HWND window) {
    scaledWindows.push_back(window);
    return TRUE;
}

TEST(NonClientDpiScalingTest, IsTurnedOnForTheWindowAsItIsMade) {
    Win32Window::setNonClientDpiScalingCall(&recordScaling);
    scaledWindows.clear();
    Win32Window window;
    ASSERT_TRUE(window.create(L"Pelvoran", {10, 10}, {640, 480}));
    // The call is expected exactly once, for the window being created.
    EXPECT_EQ(scaledWindows, std::vector<HWND>{window.handle()});
    // The hook is reset, so later windows use the real call again.
    Win32Window::setNonClientDpiScalingCall(nullptr);
}

// Wine accepts the dark-mode attribute and does nothing with it, so the call itself is observed.
std::vector<BOOL> darkModeCalls;
HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    // Only calls with attribute 20 and a BOOL-sized value are recorded. Other attributes are
    // accepted and ignored.
    if (attribute == 20 && size == sizeof(BOOL)) {
        darkModeCalls.push_back(*static_cast<const BOOL*>(value));
    }
    return S_OK;
}

TEST(TitleBarThemeTest, FollowsTheUsersAppTheme) {
    Win32Window::setWindowAttributeCall(&recordAttribute);
    struct Case {
        int lightTheme;  // -1: no value
        std::vector<BOOL> calls;
    };
    // AppsUseLightTheme 0 requests a dark title bar (TRUE) and 1 a light one (FALSE). Without the
    // value, no call is made at all.
    for (const Case& c : {Case{0, {TRUE}}, Case{1, {FALSE}}, Case{-1, {}}}) {
        if (c.lightTheme < 0) {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
        } else {
            const DWORD value = static_cast<DWORD>(c.lightTheme);
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD,
                                      &value, sizeof value),
                      ERROR_SUCCESS);
        }
        darkModeCalls.clear();
        Win32Window window;
        ASSERT_TRUE(window.create(L"Pelvoran", {10, 10}, {640, 480}));
        EXPECT_EQ(darkModeCalls, c.calls) << c.lightTheme;
        // And again when the desktop reports a colour change.
        darkModeCalls.clear();
        // The same decision is made again on a colourization change, with the same result.
        SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        EXPECT_EQ(darkModeCalls, c.calls) << c.lightTheme;
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    Win32Window::setWindowAttributeCall(nullptr);
}

TEST(ToUtf8Test, ConvertsValidTextAndEmptiesInvalidText) {
    struct Case {
        const wchar_t* text;
        std::string utf8;
    };
    const std::wstring capped(40000, L'x');
    // Null and empty input give "". Any lone surrogate empties the whole result, and a character
    // outside the BMP becomes four UTF-8 bytes.
    for (const Case& c : {Case{nullptr, ""}, Case{L"", ""}, Case{L"a", "a"},
                          Case{L"\u00c7a\u011fr\u0131",
                               "\xc3\x87"
                               "a"
                               "\xc4\x9f"
                               "r"
                               "\xc4\xb1"},
                          Case{L"\U0001F600", "\xf0\x9f\x98\x80"},
                          Case{L"a\xD800"
                               L"b",
                               ""},
                          Case{L"\xDC00", ""}}) {
        EXPECT_EQ(toUtf8(c.text), c.utf8);
    }
    // The output is capped at 32767 bytes: 40000 ASCII characters come back as 32767.
    EXPECT_EQ(toUtf8(capped.c_str()).size(), 32767u);
}
