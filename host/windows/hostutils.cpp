/*
 * Small Win32 helpers for the host: a debug console, the command line as UTF-8, wide-to-UTF-8
 * conversion, and the "data" folder beside the program.
 */
#include "hostutils.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iostream>

#include "enginelibrary.h"

namespace pelvoran::host {

void openDebugConsole() {
    // Fails when the process already has a console, and nothing is changed then.
    if (!AllocConsole()) {
        return;
    }
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    // The engine reopens its own streams too, or the next engine to load does.
    EngineLibrary::resyncOutputStreams();
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) {
        return {};
    }
    std::vector<std::string> texts;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < count; ++i) {
        texts.push_back(toUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return texts;
}

std::string toUtf8(const wchar_t* text) {
    if (!text) {
        return {};
    }
    // At most 32767 characters are converted.
    const int length = static_cast<int>(wcsnlen(text, 32767));
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
    // Empty or ill-formed input gives an empty string.
    if (size == 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), size, nullptr,
                            nullptr) == 0) {
        return {};
    }
    return utf8;
}

std::wstring programDataFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return L"data";
        }
        // n equal to the buffer size means the path was cut, so the buffer doubles and the call
        // repeats.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    // "C:\App\app.exe" gives "C:\App\data"; without a module path the relative "data" is returned.
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"data";
}

}  // namespace pelvoran::host
