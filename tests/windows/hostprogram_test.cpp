// norvik_shop.exe itself, started as shop staff start it, with the test engine as its app module
// (copied to "data\app.so" beside it): arguments, exit codes, the first frame and DPI scaling.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct HostRun {
    DWORD exitCode = 0;
    std::vector<std::string> log;
};

std::wstring besideThisProgram(const std::wstring& name) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Starts the host with arguments from another working directory, so "data" must come from the
// program's own path.
HostRun runHost(const std::wstring& arguments, const char* mode) {
    const std::wstring program = besideThisProgram(L"norvik_shop.exe");
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring logPath = std::wstring(folder) + L"pelvoran-host-run.log";
    DeleteFileW(logPath.c_str());
    char logPathA[MAX_PATH];
    WideCharToMultiByte(CP_UTF8, 0, logPath.c_str(), -1, logPathA, MAX_PATH, nullptr, nullptr);
    SetEnvironmentVariableA("PELVORAN_TESTENGINE_LOG", logPathA);
    SetEnvironmentVariableA("PELVORAN_TESTENGINE_MODE", mode);

    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    HostRun run;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &process)) {
        run.exitCode = 0xffffffff;
        return run;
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
        if (line.rfind("arg ", 0) == 0) {
            arguments.push_back(line.substr(4));
        }
    }
    return arguments;
}

std::string lineStarting(const HostRun& run, const std::string& prefix) {
    for (const auto& line : run.log) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return {};
}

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
    for (const Case& c :
         {Case{96, "frame visible=0 rect=10,10,1280,720"}, Case{120, "frame visible=0 rect=12,12,1600,900"},
          Case{144, "frame visible=0 rect=15,15,1920,1080"}}) {
        setLogPixels(c.dpi);
        const HostRun run = runHost(L"", "close");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(lineStarting(run, "frame"), c.frame) << c.dpi;
        EXPECT_EQ(lineStarting(run, "shown"), "shown visible=1 state=normal") << c.dpi;
        const std::string create = lineStarting(run, "create ");
        EXPECT_NE(create.find("app.so"), std::string::npos) << create;
        EXPECT_NE(create.find("data\\assets"), std::string::npos) << create;
    }
    setLogPixels(std::nullopt);
}
