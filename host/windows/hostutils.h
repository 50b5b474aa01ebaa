#pragma once
#include <string>
#include <vector>

namespace pelvoran::host {

// Makes a new console and sends the standard output and error streams to it.
void openDebugConsole();
// The program's arguments as UTF-8, without the program path; empty when they cannot be split.
[[nodiscard]] std::vector<std::string> commandLineArguments();
// The UTF-8 of a UTF-16 text; empty for a null or invalid text (an unpaired surrogate).
[[nodiscard]] std::string toUtf8(const wchar_t* text);
// The folder "data" beside this program, whatever the working directory.
[[nodiscard]] std::wstring programDataFolder();

}  // namespace pelvoran::host
