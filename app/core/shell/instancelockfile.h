#pragma once
// Plain C++ and the system's own calls, no Qt: the Windows host's tests build it as it is.
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelvoran {

// The instance lock as the operating system keeps it: an exclusive lock on the open file (flock, or
// LockFileEx on a range past anything the file holds), held until this object or its process ends. A
// crash, a kill or a power cut therefore leave nothing that refuses the next start, and what the file
// says (the holder's id, for a person and for the front request on Windows) never decides who holds it.
class InstanceLockFile {
public:
    enum class Result {
        Held,     // this object holds it now
        Busy,     // another open of the file holds it: another instance runs
        Unusable  // no lock can be made there
    };

    explicit InstanceLockFile(std::filesystem::path path) : m_path(std::move(path)) {}
    ~InstanceLockFile();
    InstanceLockFile(const InstanceLockFile&) = delete;
    InstanceLockFile& operator=(const InstanceLockFile&) = delete;

    // Without waiting. Once held, the file's text becomes note.
    [[nodiscard]] Result take(const std::string& note);
    [[nodiscard]] bool held() const { return m_handle != kNone; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

    // The process id the file's first line names, 0 when it names none; only a hint.
    [[nodiscard]] static std::int64_t notedProcess(const std::filesystem::path& path);

private:
    static constexpr std::intptr_t kNone = -1;
    std::filesystem::path m_path;
    std::intptr_t m_handle = kNone;
};

}  // namespace pelvoran
