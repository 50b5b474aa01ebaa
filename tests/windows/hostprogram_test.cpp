// norvik_shop.exe itself, started as shop staff start it, with the test engine as its app module
// (copied to "data\app.dll" beside it): arguments, exit codes, the console, COM, the first frame,
// the embedded view and DPI scaling.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The outcome of one host run: its exit code, and the test engine's log lines as the run wrote
// them.
struct HostRun {
    DWORD exitCode = 0;
    std::vector<std::string> log;
};

std::wstring besideThisProgram(const std::wstring& name) {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the length written, so the buffer is cut to it. Everything up to
    // and including the last separator is kept as the folder.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Starts the host with arguments from another working directory, so "data" must come from the
// program's own path.
// How the host is started: by a program without a console, from a console, or under a debugger.
enum class Start { Detached, FromConsole, Debugged };

// Runs a started process to its end as its debugger.
void debugToEnd(const PROCESS_INFORMATION& process) {
    // Each wait for a debug event is bounded at 60 seconds, so a silent process cannot hang the
    // test forever.
    for (DEBUG_EVENT event{}; WaitForDebugEvent(&event, 60000);) {
        DWORD status = DBG_CONTINUE;
        if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
            event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
            // Breakpoints, including the one the loader raises at start, are continued. Other
            // exceptions are passed back to the program as unhandled, so its own handlers run.
            status = DBG_EXCEPTION_NOT_HANDLED;
        }
        if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile) {
            // The debugger receives file handles with these events and closes them, so the image
            // files are not held open.
            CloseHandle(event.u.LoadDll.hFile);
        }
        if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile) {
            CloseHandle(event.u.CreateProcessInfo.hFile);
        }
        // The loop stops only after the exit event of the started process itself has been
        // continued.
        const bool last =
            event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT && event.dwProcessId == process.dwProcessId;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (last) {
            break;
        }
    }
}

HostRun runHost(const std::wstring& arguments, const char* mode, Start start = Start::Detached) {
    const std::wstring program = besideThisProgram(L"norvik_shop.exe");
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logPath = std::wstring(folder) + L"pelvoran-host-run.log";
    // Deleting the old log first keeps a previous run's lines from being read when the program
    // writes none.
    DeleteFileW(logPath.c_str());
    char logPathA[MAX_PATH];
    WideCharToMultiByte(CP_UTF8, 0, logPath.c_str(), -1, logPathA, MAX_PATH, nullptr, nullptr);
    // The child inherits these variables because CreateProcessW is given no environment block.
    // They tell the test engine where to log and how to behave.
    SetEnvironmentVariableA("PELVORAN_TESTENGINE_LOG", logPathA);
    SetEnvironmentVariableA("PELVORAN_TESTENGINE_MODE", mode);

    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HostRun run;
    // A console of the test's own for the program to attach to, or none at all.
    FreeConsole();
    if (start == Start::FromConsole) {
        AllocConsole();
    }
    const DWORD flags = start == Start::FromConsole ? 0
                        : start == Start::Debugged  ? DETACHED_PROCESS | DEBUG_ONLY_THIS_PROCESS
                                                    : DETACHED_PROCESS;
    // The working directory is the temp folder, so the program must find its data through its own
    // path.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, folder,
                        &startup, &process)) {
        // 0xffffffff marks a program that could not be started at all.
        run.exitCode = 0xffffffff;
        return run;
    }
    if (start == Start::Debugged) {
        debugToEnd(process);
    }
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(logPathA);
    for (std::string line; std::getline(in, line);) {
        run.log.push_back(line);
    }
    return run;
}

std::vector<std::string> argumentsOf(const HostRun& run) {
    std::vector<std::string> arguments;
    for (const auto& line : run.log) {
        // rfind with position 0 is a prefix test. Each "arg " line holds one argument's hex form.
        if (line.rfind("arg ", 0) == 0) {
            arguments.push_back(line.substr(4));
        }
    }
    return arguments;
}

// Returns the first log line with the prefix, or an empty string when no line has it.
std::string lineStarting(const HostRun& run, const std::string& prefix) {
    for (const auto& line : run.log) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return {};
}

// Sets or removes the per-user LogPixels DPI value that the host reads at start.
void setLogPixels(std::optional<DWORD> dpi) {
    if (dpi) {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &*dpi,
                        sizeof *dpi);
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
    }
}

}  // namespace

TEST(HostProgramTest, ArgumentsArriveAsUtf8TextsInTheirPlaces) {
    struct Case {
        std::wstring arguments;
        std::vector<std::string> hex;  // "-" for an empty text
    };
    // Each argument is logged as hex of its UTF-8 bytes. A lone surrogate becomes an empty
    // argument ("-"), and the quoted pair stays one argument with its space (20).
    const std::vector<Case> cases{
        {L"a b", {"61", "62"}},
        {L"x \xD800 y", {"78", "-", "79"}},
        {L"\"\u00e7 \u011f\"", {"c3a720c49f"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        const HostRun run = runHost(c.arguments, "close");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(argumentsOf(run), c.hex);
        EXPECT_EQ(
            lineStarting(run, "create ").find("args=" + std::to_string(c.hex.size())) != std::string::npos,
            true)
            << lineStarting(run, "create ");
    }
}

TEST(HostProgramTest, UsesTheParentsConsoleOrADebuggersAndASingleThreadedApartment) {
    struct Case {
        Start start;
        std::string process;
        std::string resync;  // the engine's streams follow a console the host made
    };
    // Under a debugger the program is expected to report a console and a "resync console=1" line,
    // which the other two starts do not produce.
    for (const Case& c : {Case{Start::Detached, "process console=0 apartment=sta", ""},
                          Case{Start::FromConsole, "process console=1 apartment=sta", ""},
                          Case{Start::Debugged, "process console=1 apartment=sta", "resync console=1"}}) {
        const HostRun run = runHost(L"", "close", c.start);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(lineStarting(run, "process "), c.process) << static_cast<int>(c.start);
        EXPECT_EQ(lineStarting(run, "resync"), c.resync) << static_cast<int>(c.start);
    }
}

TEST(HostProgramTest, GivesTheAppTheUsersTextSize) {
    const wchar_t* accessibility = L"Software\\Microsoft\\Accessibility";
    const DWORD percent = 150;
    // TextScaleFactor is a percentage, so 150 should reach the app as "text-scale 1.50".
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, accessibility, L"TextScaleFactor", REG_DWORD, &percent,
                              sizeof percent),
              ERROR_SUCCESS);
    const HostRun run = runHost(L"", "close");
    // The value is removed right after the run, before any expectation can end the test early.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, accessibility, L"TextScaleFactor");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(lineStarting(run, "text-scale"), "text-scale 1.50");
}

TEST(HostProgramTest, WithoutAViewTheProgramEndsWithOne) {
    const HostRun run = runHost(L"", "noview");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(lineStarting(run, "frame"), "");
}

TEST(HostProgramTest, TheWindowIsScaledByTheMonitorsDpiAndShownOnItsFirstFrame) {
    struct Case {
        DWORD dpi;
        std::string frame;
    };
    // Sizes and offsets scale by dpi/96. For 120 that is 1.25: 1280×720 becomes 1600×900, and 10
    // becomes 12. For 144 that is 1.5, giving 1920×1080 at 15,15. The first frame is logged while
    // the window is still hidden.
    for (const Case& c :
         {Case{96, "frame visible=0 rect=10,10,1280,720"}, Case{120, "frame visible=0 rect=12,12,1600,900"},
          Case{144, "frame visible=0 rect=15,15,1920,1080"}}) {
        setLogPixels(c.dpi);
        const HostRun run = runHost(L"", "close");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(lineStarting(run, "frame"), c.frame) << c.dpi;
        EXPECT_EQ(lineStarting(run, "shown"), "shown visible=1 state=normal") << c.dpi;
        // The view: the one child, shown, without a caption or frame, filling the client area and
        // holding the focus; the window carries the program's icons.
        EXPECT_EQ(lineStarting(run, "view "),
                  "view child=1 children=1 visible=1 caption=0 frame=0 fills=1 focus=1 icon=1 smallicon=1")
            << c.dpi;
        const std::string create = lineStarting(run, "create ");
        EXPECT_NE(create.find("app.dll"), std::string::npos) << create;
        EXPECT_NE(create.find("data\\assets"), std::string::npos) << create;
    }
    // The registry value is removed only after all cases have run.
    setLogPixels(std::nullopt);
}

namespace {

#pragma pack(push, 2)
// Mirrors one entry of an icon group resource. Packing at 2 keeps the 14-byte layout that the
// resource stores.
struct IconDirectoryEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory {
    WORD reserved;
    WORD type;
    WORD count;
    // Declared with one element as a variable-length tail; count gives the real number of entries.
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

std::string versionValue(const std::vector<char>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    // A missing value, or one of zero length, yields an empty string.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    std::string text;
    for (const wchar_t* c = static_cast<const wchar_t*>(value); *c; ++c) {
        // Each wide character is narrowed by a plain cast, which preserves only ASCII text.
        text += static_cast<char>(*c);
    }
    return text;
}

}  // namespace

TEST(HostProgramTest, CarriesItsIconManifestAndVersion) {
    const std::wstring program = besideThisProgram(L"norvik_shop.exe");
    HMODULE image =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);

    HRSRC group = FindResourceW(image, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_NE(group, nullptr);
    const auto* icons = static_cast<const IconDirectory*>(LockResource(LoadResource(image, group)));
    std::vector<int> sizes;
    for (WORD i = 0; i < icons->count; ++i) {
        const IconDirectoryEntry& entry = icons->entries[i];
        // A stored width of 0 means 256 pixels.
        sizes.push_back(entry.width == 0 ? 256 : entry.width);
        EXPECT_EQ(entry.bitCount, 32);
    }
    // Exactly seven sizes, listed in the order the group stores them.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(LockResource(LoadResource(image, manifest))),
                           SizeofResource(image, manifest));
    for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    FreeLibrary(image);

    DWORD unused = 0;
    // GetFileVersionInfoSizeW returns 0 when the program has no version resource, which the next
    // assertion catches.
    std::vector<char> block(GetFileVersionInfoSizeW(program.c_str(), &unused));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    EXPECT_EQ(versionValue(block, L"ProductName"), "Pelvoran");
    EXPECT_EQ(versionValue(block, L"FileDescription"), "Pelvoran");
    EXPECT_EQ(versionValue(block, L"InternalName"), "norvik_shop");
    EXPECT_EQ(versionValue(block, L"OriginalFilename"), "norvik_shop.exe");
    EXPECT_EQ(versionValue(block, L"FileVersion"), PELVORAN_VERSION_TEXT);
    EXPECT_EQ(versionValue(block, L"ProductVersion"), PELVORAN_VERSION_TEXT);
    EXPECT_EQ(versionValue(block, L"CompanyName"), PELVORAN_COMPANY_NAME);
    EXPECT_EQ(versionValue(block, L"LegalCopyright"), PELVORAN_LEGAL_COPYRIGHT);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" gives the fixed numeric version block.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, PELVORAN_VERSION_MS);
    EXPECT_EQ(fixed->dwFileVersionLS, PELVORAN_VERSION_LS);
}
