// The product itself: norvik_shop.exe with the real app module, Qt and the DPAPI plugin, laid out
// as the install step lays it out (PELVORAN_REAL_PROGRAM_DIR, a Windows path), started as shop staff
// start it. The sign-in must show inside the host's window: one visible child without a caption or
// frame filling the client area, drawn with the sign-in card on the page colour (a black, empty or
// framed view fails). The device key the app keeps on its first start must come back on the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trustroot.h"
#include "viewstate.h"
#include "windowssecurestore.h"

namespace {

std::wstring wideEnvironment(const wchar_t* name) {
    std::wstring value(32767, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
};

// The client area as it is on screen.
Pixels capture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    Pixels pixels;
    pixels.width = client.right;
    pixels.height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    pixels.rgb.assign(source,
                      source + static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    for (uint32_t& p : pixels.rgb) {
        p &= 0xffffff;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A PNG of the pixels, with stored (uncompressed) deflate blocks: no library needed.
void savePng(const Pixels& pixels, const std::wstring& path) {
    auto crc = [](const std::string& data) {
        uint32_t c = 0xffffffffu;
        for (unsigned char byte : data) {
            c ^= byte;
            for (int k = 0; k < 8; ++k) {
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            }
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const char* type, const std::string& data) {
        const std::string body = std::string(type, 4) + data;
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc(body));
    };
    std::string raw;
    for (int y = 0; y < pixels.height; ++y) {
        raw += '\0';
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t p =
                pixels
                    .rgb[static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)];
            raw += static_cast<char>(p >> 16);
            raw += static_cast<char>(p >> 8);
            raw += static_cast<char>(p);
        }
    }
    std::string deflate = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        deflate += static_cast<char>(last ? 1 : 0);
        deflate += static_cast<char>(n & 0xff);
        deflate += static_cast<char>(n >> 8);
        deflate += static_cast<char>(~n & 0xff);
        deflate += static_cast<char>((~n >> 8) & 0xff);
        deflate.append(raw, at, n);
        at += n;
        if (last) {
            break;
        }
    }
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    deflate += be32((b << 16) | a);
    const std::string header = be32(static_cast<uint32_t>(pixels.width)) +
                               be32(static_cast<uint32_t>(pixels.height)) +
                               std::string("\x08\x02\x00\x00\x00", 5);
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << "\x89PNG\r\n\x1a\n" << chunk("IHDR", header) << chunk("IDAT", deflate) << chunk("IEND", "");
}

// How much of the client area is the sign-in card (white), how much its commonest colour (the page),
// and how much is dark (text; all of it for the black of a view that draws nothing).
struct Look {
    double white = 0;
    double page = 0;
    double dark = 0;
    bool edgesDrawn = false;  // the last row and column too: a view smaller than the area leaves them black
};

Look lookOf(const Pixels& pixels) {
    Look look;
    if (pixels.rgb.empty()) {
        return look;
    }
    std::map<uint32_t, size_t> counts;
    for (uint32_t p : pixels.rgb) {
        const int r = static_cast<int>(p >> 16);
        const int g = static_cast<int>((p >> 8) & 0xff);
        const int b = static_cast<int>(p & 0xff);
        look.white += p == 0xffffff ? 1 : 0;
        look.dark += r + g + b < 200 ? 1 : 0;
        ++counts[p];
    }
    look.edgesDrawn = true;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if ((y == pixels.height - 1 || x == pixels.width - 1) &&
                pixels.rgb[static_cast<size_t>(y) * static_cast<size_t>(pixels.width) +
                           static_cast<size_t>(x)] == 0) {
                look.edgesDrawn = false;
            }
        }
    }
    for (const auto& [colour, count] : counts) {
        if (colour != 0xffffff) {
            look.page = std::max(look.page, static_cast<double>(count));
        }
    }
    const double all = static_cast<double>(pixels.rgb.size());
    look.white /= all;
    look.page /= all;
    look.dark /= all;
    return look;
}

bool looksSignedOut(const Look& look) {
    // The card on the page, with its text: not a uniform, black or progress-only area.
    return look.edgesDrawn && look.white > 0.03 && look.white < 0.6 && look.page > 0.3 && look.page < 0.95 &&
           look.dark > 0.0005 && look.dark < 0.2;
}

struct Host {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
};

struct Found {
    DWORD process;
    HWND window;
};

HWND hostWindowOf(DWORD process) {
    Found found{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<Found*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == f->process && std::wstring(name) == L"HOST_RUNNER_WIN32_WINDOW" &&
                IsWindowVisible(window)) {
                f->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

std::optional<Host> startHost(const std::wstring& folder, const std::wstring& log) {
    SetEnvironmentVariableW(L"QT_QUICK_BACKEND", L"software");  // wine draws nothing else
    SetEnvironmentVariableW(L"QT_FORCE_STDERR_LOGGING", L"1");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out =
        CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    const std::wstring program = folder + L"\\norvik_shop.exe";
    std::wstring commandLine = L"\"" + program + L"\"";
    Host host;
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &host.process);
    CloseHandle(out);
    if (!started) {
        return std::nullopt;
    }
    return host;
}

// Waits for the shown host window and then for the sign-in in it; the last look counts.
HWND waitForSignIn(Host& host, Pixels& last, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < end) {
        if (WaitForSingleObject(host.process.hProcess, 0) == WAIT_OBJECT_0) {
            return nullptr;
        }
        if (!host.window) {
            host.window = hostWindowOf(host.process.dwProcessId);
        }
        if (host.window) {
            last = capture(host.window);
            if (looksSignedOut(lookOf(last))) {
                return host.window;
            }
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(500);
    }
    return host.window;
}

DWORD closeHost(Host& host) {
    if (!host.process.hProcess) {
        return 0xffffffff;
    }
    if (host.window) {
        PostMessageW(host.window, WM_CLOSE, 0, 0);
    }
    DWORD code = 0xffffffff;
    if (WaitForSingleObject(host.process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(host.process.hProcess, 0xfe);
        WaitForSingleObject(host.process.hProcess, 5000);
    }
    GetExitCodeProcess(host.process.hProcess, &code);
    CloseHandle(host.process.hThread);
    CloseHandle(host.process.hProcess);
    host.process = {};
    return code;
}

// Closes a host that a failed assertion left running.
struct HostCloser {
    Host& host;
    ~HostCloser() { closeHost(host); }
};

std::string childState(HWND window) {
    HWND view = GetWindow(window, GW_CHILD);
    return view ? viewPlacement(window, view) : "children=0";
}

std::string hostLog(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RealPairTest, TheSignInShowsInsideTheHostWindowAndTheDeviceKeyIsKept) {
    const std::wstring folder = wideEnvironment(L"PELVORAN_REAL_PROGRAM_DIR");
    if (folder.empty()) {
        GTEST_SKIP() << "PELVORAN_REAL_PROGRAM_DIR names no installed program folder";
    }
    const std::wstring shot = wideEnvironment(L"PELVORAN_REAL_SCREENSHOT");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"pelvoran-real-pair.log";
    const std::wstring store = pelvoran::host::WindowsSecureStore::defaultFile();
    ASSERT_FALSE(store.empty());
    DeleteFileW(store.c_str());

    std::optional<std::string> device;
    for (int run = 1; run <= 2; ++run) {
        std::optional<Host> host = startHost(folder, log);
        ASSERT_TRUE(host) << "norvik_shop.exe did not start";
        Pixels pixels;
        HWND window = waitForSignIn(*host, pixels, 180000);
        const std::string tree = window ? childState(window) : "no window";
        const Look look = lookOf(pixels);
        if (run == 1 && !shot.empty() && !pixels.rgb.empty()) {
            savePng(pixels, shot);
        }
        EXPECT_EQ(tree, "child=1 children=1 visible=1 caption=0 frame=0 fills=1") << "run " << run;
        EXPECT_TRUE(looksSignedOut(look))
            << "run " << run << ": white " << look.white << ", page " << look.page << ", dark " << look.dark
            << ", edges " << look.edgesDrawn;
        EXPECT_EQ(closeHost(*host), 0u) << "run " << run << "\n" << hostLog(log);

        // The app keeps its device key in the DPAPI store on its first start and reads it back after.
        pelvoran::host::WindowsSecureStore reader(store);
        const std::optional<std::string> kept = reader.read("norvik.device");
        ASSERT_TRUE(kept) << "run " << run << "\n" << hostLog(log);
        EXPECT_EQ(kept->size(), 36u) << *kept;
        if (device) {
            EXPECT_EQ(*kept, *device);
        }
        device = kept;
    }
}

namespace {

void sendKeys(const std::vector<INPUT>& inputs) {
    std::vector<INPUT> copy = inputs;
    SendInput(static_cast<UINT>(copy.size()), copy.data(), sizeof(INPUT));
    Sleep(100);
}

// A press and then its release, which differs from it only in its flags.
void pressAndRelease(const INPUT& press, DWORD releaseFlags) {
    INPUT release = press;
    (press.type == INPUT_MOUSE ? release.mi.dwFlags : release.ki.dwFlags) = releaseFlags;
    sendKeys({press, release});
}

void click(HWND window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    pressAndRelease(press, MOUSEEVENTF_LEFTUP);
}

void type(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT key{};
        key.type = INPUT_KEYBOARD;
        key.ki.wScan = c;
        key.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(key);
        key.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(key);
    }
    sendKeys(inputs);
}

void pressEnter() {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_RETURN;
    pressAndRelease(key, KEYEVENTF_KEYUP);
}

// The log's line of the first request to path, or "".
std::string requestTo(const std::wstring& log, const std::string& path) {
    std::ifstream in(std::filesystem::path(log), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"path\":\"" + path + "\"") != std::string::npos) {
            return line;
        }
    }
    return {};
}

std::string pumpUntil(const std::function<std::string()>& probe, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    std::string found;
    while ((found = probe()).empty() && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(250);
    }
    return found;
}

// Colours of the theme as the product draws them: the top bar, the surface of menus and drop-down
// lists, and that of dialogs. Under the software renderer, which draws no shader effect, only plain
// items can draw the two surfaces.
constexpr uint32_t kNavBar = 0x0f172a;
constexpr uint32_t kSelectedPage = 0x312e81;
constexpr uint32_t kIconButton = 0x334155;
constexpr uint32_t kMenuSurface = 0xeeedf4;
constexpr uint32_t kDialogSurface = 0xe9e7ef;
constexpr uint32_t kFieldOutline = 0x787583;

uint32_t pixelAt(const Pixels& pixels, int x, int y) {
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) {
        return 0;
    }
    return pixels.rgb[static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)];
}

// Where pixels of one colour lie: their count and bounding box.
struct Patch {
    size_t count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    [[nodiscard]] int width() const { return right - left + 1; }
    [[nodiscard]] int height() const { return bottom - top + 1; }
};

Patch patchOf(const Pixels& pixels, uint32_t colour, RECT area) {
    Patch patch;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(pixels.height, area.bottom); ++y) {
        for (int x = std::max<int>(0, area.left); x < std::min<int>(pixels.width, area.right); ++x) {
            if (pixelAt(pixels, x, y) == colour) {
                ++patch.count;
                patch.left = std::min(patch.left, x);
                patch.right = std::max(patch.right, x);
                patch.top = std::min(patch.top, y);
                patch.bottom = std::max(patch.bottom, y);
            }
        }
    }
    return patch;
}

RECT whole(const Pixels& pixels) {
    return {0, 0, pixels.width, pixels.height};
}

// The longest run of one colour along a row of area: its row and its ends.
struct ColourRun {
    int y = -1, left = 0, right = -1;
    [[nodiscard]] int length() const { return right - left + 1; }
};

ColourRun longestRun(const Pixels& pixels, uint32_t colour, RECT area) {
    ColourRun best;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(pixels.height, area.bottom); ++y) {
        int start = -1;
        for (int x = std::max<int>(0, area.left); x <= std::min<int>(pixels.width, area.right); ++x) {
            const bool on = x < std::min<int>(pixels.width, area.right) && pixelAt(pixels, x, y) == colour;
            if (on && start < 0) {
                start = x;
            } else if (!on && start >= 0) {
                if (x - start > best.length()) {
                    best = {y, start, x - 1};
                }
                start = -1;
            }
        }
    }
    return best;
}

// Rows of the top bar's colour from the top, in column x.
int barHeight(const Pixels& pixels, int x) {
    int y = 0;
    while (y < pixels.height && pixelAt(pixels, x, y) == kNavBar) {
        ++y;
    }
    return y;
}

// A popup's surface, drawn: a patch of its colour of at least the popup's size, at least a fifth of its
// box (its content covers the rest). Not drawn, the page shows through and the colour is nowhere.
std::string surfaceDrawn(const Pixels& pixels, uint32_t colour, int minWidth, int minHeight) {
    const Patch patch = patchOf(pixels, colour, whole(pixels));
    if (patch.count == 0) {
        return "none of its colour";
    }
    const double filled =
        static_cast<double>(patch.count) / (static_cast<double>(patch.width()) * patch.height());
    if (patch.width() < minWidth || patch.height() < minHeight || filled < 0.2) {
        return "a patch of " + std::to_string(patch.width()) + " x " + std::to_string(patch.height()) +
               ", filled " + std::to_string(filled);
    }
    return "drawn";
}

std::wstring besideShot(const std::wstring& shot, const wchar_t* suffix) {
    const size_t dot = shot.rfind(L'.');
    return (dot == std::wstring::npos ? shot : shot.substr(0, dot)) + suffix;
}

void pressEscape() {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_ESCAPE;
    pressAndRelease(key, KEYEVENTF_KEYUP);
}

void setTextSize(int percent) {
    const wchar_t* accessibility = L"Software\\Microsoft\\Accessibility";
    if (percent < 0) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, accessibility, L"TextScaleFactor");
        return;
    }
    const DWORD value = static_cast<DWORD>(percent);
    RegSetKeyValueW(HKEY_CURRENT_USER, accessibility, L"TextScaleFactor", REG_DWORD, &value, sizeof value);
}
}  // namespace

// A sign-in through the product over TLS, certificate checks on, against the fake server run beside it
// (PELVORAN_REAL_SERVER_LOG, its request log, and PELVORAN_REAL_AUTHORITY, its authority; the product
// is built with that server, on localhost, as its own): the device registered and the user signed in,
// the sign-in form gone.
TEST(RealPairTest, SignsInOverTlsAgainstTheServer) {
    const std::wstring folder = wideEnvironment(L"PELVORAN_REAL_PROGRAM_DIR");
    const std::wstring requests = wideEnvironment(L"PELVORAN_REAL_SERVER_LOG");
    const std::wstring authority = wideEnvironment(L"PELVORAN_REAL_AUTHORITY");
    if (folder.empty() || requests.empty() || authority.empty()) {
        GTEST_SKIP()
            << "PELVORAN_REAL_PROGRAM_DIR, PELVORAN_REAL_SERVER_LOG and PELVORAN_REAL_AUTHORITY name "
               "no product, server and authority";
    }
    ASSERT_TRUE(trustAuthority(authority)) << "the authority could not be added to the trusted roots";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"pelvoran-real-sign-in.log";
    DeleteFileW(pelvoran::host::WindowsSecureStore::defaultFile().c_str());

    std::optional<Host> host = startHost(folder, log);
    ASSERT_TRUE(host) << "norvik_shop.exe did not start";
    const HostCloser closer{*host};
    Pixels pixels;
    HWND window = waitForSignIn(*host, pixels, 180000);
    ASSERT_TRUE(window && looksSignedOut(lookOf(pixels))) << hostLog(log);
    SetForegroundWindow(window);
    // The user name field: the card is centred, the field 52 px above the area's middle at 96 DPI.
    click(window, pixels.width / 2, pixels.height / 2 - 52);
    type(L"ayse");
    pressEnter();  // on to the password
    type(L"sifre");
    pressEnter();  // signs in

    const std::string login = pumpUntil([&] { return requestTo(requests, "/api/auth/login"); }, 60000);
    EXPECT_NE(requestTo(requests, "/api/devices/register"), "") << hostLog(log);
    ASSERT_NE(login, "") << hostLog(log);
    EXPECT_NE(login.find("\\\"username\\\":\\\"ayse\\\""), std::string::npos) << login;
    EXPECT_NE(login.find("\\\"password\\\":\\\"sifre\\\""), std::string::npos) << login;
    // Signed in: the workspace asks for the shop's context, and the form gives way to it.
    EXPECT_NE(pumpUntil([&] { return requestTo(requests, "/api/context"); }, 60000), "") << hostLog(log);
    const Pixels form = pixels;
    const std::string changed = pumpUntil(
        [&] {
            pixels = capture(window);
            size_t differing = 0;
            for (size_t i = 0; i < std::min(pixels.rgb.size(), form.rgb.size()); ++i) {
                differing += pixels.rgb[i] != form.rgb[i] ? 1 : 0;
            }
            return differing > form.rgb.size() / 10 ? std::string("changed") : std::string();
        },
        60000);
    EXPECT_EQ(changed, "changed") << hostLog(log);
    const std::wstring shot = wideEnvironment(L"PELVORAN_REAL_SIGNED_IN_SCREENSHOT");
    // The workspace's top bar, 56 high at the normal text size; its strip is empty at 80 % of the width,
    // left of the account button, at either text size.
    const int stripX = pixels.width * 8 / 10;
    const std::string bar = pumpUntil(
        [&] {
            pixels = capture(window);
            return barHeight(pixels, stripX) >= 50 ? std::string("bar") : std::string();
        },
        60000);
    if (!shot.empty()) {
        savePng(pixels, shot);
    }
    ASSERT_EQ(bar, "bar") << hostLog(log);
    EXPECT_EQ(barHeight(pixels, stripX), 56);
    // The account button's names, right of its icon.
    const RECT names{pixels.width - 170, 8, pixels.width - 60, 48};
    const auto namesShown = [&](const Pixels& p) {
        return patchOf(p, kNavBar, names).count <
               static_cast<size_t>((names.right - names.left) * (names.bottom - names.top));
    };
    EXPECT_TRUE(namesShown(pixels));

    // The account menu: its surface under the software renderer.
    EXPECT_EQ(patchOf(pixels, kMenuSurface, whole(pixels)).count, 0u);
    click(window, pixels.width - 40, 28);
    std::string menu = pumpUntil(
        [&] {
            pixels = capture(window);
            const std::string drawn = surfaceDrawn(pixels, kMenuSurface, 200, 100);
            return drawn == "drawn" ? drawn : std::string();
        },
        20000);
    if (!shot.empty()) {
        savePng(pixels, besideShot(shot, L"-menu.png"));
    }
    EXPECT_EQ(menu, "drawn") << surfaceDrawn(pixels, kMenuSurface, 200, 100);
    pressEscape();

    // A dialog: the catalogue's column dialog, from the button left of the header's refresh button.
    pumpUntil(
        [&] {
            pixels = capture(window);
            return patchOf(pixels, kMenuSurface, whole(pixels)).count == 0 &&
                           patchOf(pixels, kSelectedPage, {0, 0, pixels.width / 2, 56}).count > 0
                       ? std::string("closed")
                       : std::string();
        },
        10000);
    const Patch home = patchOf(pixels, kSelectedPage, {0, 0, pixels.width / 2, 56});
    ASSERT_GT(home.count, 0u);
    click(window, home.right + 34, 28);  // the next page button: at least 64 wide
    Patch refresh;
    const std::string catalogue = pumpUntil(
        [&] {
            pixels = capture(window);
            refresh = patchOf(pixels, kIconButton, {pixels.width - 60, 56, pixels.width, 220});
            return refresh.count > 20 ? std::string("shown") : std::string();
        },
        30000);
    ASSERT_EQ(catalogue, "shown") << hostLog(log);
    // The refresh button is 32 wide around its 18-pixel icon, 6 from the button before it.
    click(window, refresh.left - 7 - 6 - 30, (refresh.top + refresh.bottom) / 2);
    const std::string dialog = pumpUntil(
        [&] {
            pixels = capture(window);
            return surfaceDrawn(pixels, kDialogSurface, 300, 200) == "drawn" ? std::string("drawn")
                                                                             : std::string();
        },
        20000);
    if (!shot.empty()) {
        savePng(pixels, besideShot(shot, L"-dialog.png"));
    }
    EXPECT_EQ(dialog, "drawn") << surfaceDrawn(pixels, kDialogSurface, 300, 200);
    pressEscape();

    // A drop-down list: the status filter of the daily files, the next page; its closed field is the
    // page's one outlined field, 220 wide.
    pumpUntil(
        [&] {
            pixels = capture(window);
            // Gone with the dimming over the bar.
            return patchOf(pixels, kDialogSurface, whole(pixels)).count == 0 &&
                           patchOf(pixels, kSelectedPage, {0, 0, pixels.width / 2, 56}).count > 0
                       ? std::string("closed")
                       : std::string();
        },
        10000);
    const Patch catalogueButton = patchOf(pixels, kSelectedPage, {0, 0, pixels.width / 2, 56});
    ASSERT_GT(catalogueButton.count, 0u);
    click(window, catalogueButton.right + 34, 28);
    ColourRun field;
    const std::string files = pumpUntil(
        [&] {
            pixels = capture(window);
            // Once the next page button is the selected one (the catalogue's search field is outlined too).
            if (patchOf(pixels, kSelectedPage, {0, 0, pixels.width / 2, 56}).left <= catalogueButton.right) {
                return std::string();
            }
            field = longestRun(pixels, kFieldOutline, {0, 56, pixels.width, pixels.height / 2});
            return field.length() >= 180 && field.length() <= 260 ? std::string("shown") : std::string();
        },
        30000);
    ASSERT_EQ(files, "shown") << hostLog(log);
    EXPECT_EQ(patchOf(pixels, kMenuSurface, whole(pixels)).count, 0u);
    click(window, (field.left + field.right) / 2, field.y + 18);
    const std::string list = pumpUntil(
        [&] {
            pixels = capture(window);
            return surfaceDrawn(pixels, kMenuSurface, 180, 80) == "drawn" ? std::string("drawn")
                                                                          : std::string();
        },
        20000);
    if (!shot.empty()) {
        savePng(pixels, besideShot(shot, L"-drop-down.png"));
    }
    EXPECT_EQ(list, "drawn") << surfaceDrawn(pixels, kMenuSurface, 180, 80);
    pressEscape();

    // The user's text size at 150 %: Windows announces it as a settings change; the bar grows to
    // 11 x 1.5 x 1.2 + 42 = 61.8 and the account button shows its icon alone.
    setTextSize(150);
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"WindowMetrics"));
    const std::string scaled = pumpUntil(
        [&] {
            pixels = capture(window);
            return barHeight(pixels, stripX) > 56 && !namesShown(pixels) ? std::string("scaled")
                                                                         : std::string();
        },
        30000);
    setTextSize(-1);
    if (!shot.empty()) {
        savePng(pixels, besideShot(shot, L"-text-150.png"));
    }
    EXPECT_EQ(scaled, "scaled") << "bar " << barHeight(pixels, stripX);
    EXPECT_GE(barHeight(pixels, stripX), 61);
    EXPECT_EQ(closeHost(*host), 0u) << hostLog(log);
}
