// The instance lock under wine, as the app takes it on Windows: whatever an earlier run left in the
// lock's file, the start takes it; a live holder in another process still refuses the next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/instancelockfile.h"

using pelvoran::InstanceLockFile;

namespace {

std::filesystem::path scratchFolder(int row) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path folder =
        std::filesystem::path(temp) /
        (L"pelvoran-lock-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(row));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::wstring ownFolder() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\'));
}

// The other process, started on file; once it holds the lock (or ends) this returns.
struct Holder {
    explicit Holder(const std::filesystem::path& file) {
        const std::wstring event = L"pelvoran-lock-ready-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++started);
        ready = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
        const std::wstring program = ownFolder() + L"\\test_windows_lockholder.exe";
        std::wstring commandLine = L"\"" + program + L"\" \"" + file.wstring() + L"\" " + event;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &process)) {
            CloseHandle(process.hThread);
            const HANDLE either[] = {ready, process.hProcess};
            WaitForMultipleObjects(2, either, FALSE, 60000);
        }
    }
    ~Holder() {
        end();
        CloseHandle(ready);
    }
    // The holder's exit code once it has ended by itself, or none while it runs.
    std::optional<DWORD> ended() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code == STILL_ACTIVE ? std::nullopt : std::optional<DWORD>(code);
    }
    void end() {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 9);
            WaitForSingleObject(process.hProcess, 10000);
            CloseHandle(process.hProcess);
            process.hProcess = nullptr;
        }
    }
    static inline int started = 0;
    HANDLE ready = nullptr;
    PROCESS_INFORMATION process{};
};

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace

TEST(InstanceLockTest, NoLeftoverOfTheLockFileKeepsTheAppFromStarting) {
    const std::string own = std::to_string(GetCurrentProcessId());
    struct Row {
        const char* name;
        std::optional<std::string> text;  // none: no file
    };
    const std::vector<Row> rows = {
        {"none", std::nullopt},
        {"a dead holder", std::string("dead")},
        {"an empty file", std::string()},
        {"garbage", std::string("\x00\xff\x13garbage\r\n\r\n\xfe", 14)},
        {"another host name", own + "\nnorvik_shop\nESKI-KASA\n"},
        {"the starting process's own id", own + "\nnorvik_shop\nKASA-01\n"},
        {"a live unrelated process", std::string("live")},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path folder = scratchFolder(++index);
        const std::filesystem::path file = folder / L"instance.lock";
        std::optional<Holder> unrelated;
        if (row.text == "dead") {
            Holder holder(file);
            ASSERT_FALSE(holder.ended());
            holder.end();  // killed while holding it
            ASSERT_TRUE(std::filesystem::exists(file));
        } else if (row.text == "live") {
            // A process that runs on (and holds a lock of its own elsewhere), named in the file.
            unrelated.emplace(folder / L"elsewhere.lock");
            ASSERT_FALSE(unrelated->ended());
            writeFile(file, std::to_string(unrelated->process.dwProcessId) + "\nnorvik_shop\nKASA-01\n");
        } else if (row.text) {
            writeFile(file, *row.text);
        }

        auto first = std::make_unique<InstanceLockFile>(file);
        ASSERT_EQ(first->take(own + "\nnorvik_shop\nKASA-01\n"), InstanceLockFile::Result::Held);
        EXPECT_EQ(InstanceLockFile::notedProcess(file), GetCurrentProcessId());
        // While it is held another start is refused: in another process and in this one.
        Holder second(file);
        EXPECT_EQ(second.ended(), std::optional<DWORD>(2));
        EXPECT_EQ(InstanceLockFile(file).take("x"), InstanceLockFile::Result::Busy);
        first.reset();
        // Its holder gone, the file stays and refuses nobody.
        EXPECT_TRUE(std::filesystem::exists(file));
        InstanceLockFile again(file);
        EXPECT_EQ(again.take("y"), InstanceLockFile::Result::Held);
    }
}
