#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "nativestore.h"

namespace pelvoran::host {

// Protected storage for one Windows user: every key in one file in the user's application data
// folder, encrypted with DPAPI in the user's scope. A write replaces the whole file atomically, so
// a write that stops half-way leaves the previous file as it was. Every store on the file, in this
// process or another, takes a lock on "<file>.lock" first: shared to read, exclusive to change, so
// no read-modify-write ever overlaps another and no read meets a replacement under way.
class WindowsSecureStore final : public NativeStore {
public:
    explicit WindowsSecureStore(std::wstring file);

    // "%LOCALAPPDATA%\Pelvoran\secure_storage.dat"; empty when the folder is unknown.
    [[nodiscard]] static std::wstring defaultFile();
    // Whether DPAPI can protect and recover data for this user.
    [[nodiscard]] static bool available();
    // Tests: writes stop after this many bytes, as if the process had died there; nothing: no limit.
    static void stopWritesAfter(std::optional<size_t> bytes);

    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::map<std::string, std::string> readAll() override;
    // An unreadable file is renamed "<name>.unreadable-<UTC date and time>[-n]<extension>" beside
    // itself, never over another file.
    std::optional<std::string> startAfresh() override;

private:
    [[nodiscard]] std::map<std::string, std::string> load() const;
    void save(const std::map<std::string, std::string>& values) const;

    std::wstring m_file;
};

}  // namespace pelvoran::host
