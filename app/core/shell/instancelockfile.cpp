#include "core/shell/instancelockfile.h"

#include <cerrno>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace pelvoran {
namespace {

#ifdef _WIN32
// Far past the note, so a later start can still read the note while the range is locked.
constexpr DWORD kLockedOffset = 0x40000000;

OVERLAPPED lockedRange() {
    OVERLAPPED range{};
    range.Offset = kLockedOffset;
    return range;
}
#endif

}  // namespace

InstanceLockFile::~InstanceLockFile() {
    if (m_handle == kNone) {
        return;
    }
#ifdef _WIN32
    OVERLAPPED range = lockedRange();
    UnlockFileEx(reinterpret_cast<HANDLE>(m_handle), 0, 1, 0, &range);
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
#else
    ::close(static_cast<int>(m_handle));  // drops the lock with it
#endif
    // The file stays: removing it would let two starts lock two different files of one name.
}

InstanceLockFile::Result InstanceLockFile::take(const std::string& note) {
    if (held()) {
        return Result::Held;
    }
#ifdef _WIN32
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return Result::Unusable;
    }
    OVERLAPPED range = lockedRange();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Result::Busy : Result::Unusable;
    }
    DWORD written = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    WriteFile(file, note.data(), static_cast<DWORD>(note.size()), &written, nullptr);
    m_handle = reinterpret_cast<std::intptr_t>(file);
#else
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::Busy : Result::Unusable;
    }
    // Only a note: a failure to write it leaves the lock held all the same.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, note.data(), note.size(), 0);
    }
    m_handle = fd;
#endif
    return Result::Held;
}

std::int64_t InstanceLockFile::notedProcess(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line.empty() || line.size() > 18) {
        return 0;
    }
    std::int64_t id = 0;
    for (const char c : line) {
        if (c < '0' || c > '9') {
            return 0;
        }
        id = id * 10 + (c - '0');
    }
    return id;
}

}  // namespace pelvoran
