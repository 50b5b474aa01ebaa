/*
 * Keeps a string-to-string map for one Windows user in a single DPAPI-protected file. encode and
 * decode turn the map into a magic-prefixed, length-prefixed byte layout, protect and unprotect
 * seal and open it, and load and save move it between memory and disk, with save writing a
 * temporary file and renaming it over the old one. Each public operation first takes a FileLock,
 * shared to read and exclusive to change, and then does a whole load (and save) under it. File
 * calls that meet a sharing, lock or access error are repeated through retryingWhileShared.
 */
#include "windowssecurestore.h"

#include "windowstext.h"

#include <dpapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pelvoran::host {
namespace {

// The first four bytes of every payload; decode rejects data that does not start with them.
constexpr char kMagic[4] = {'P', 'V', 'S', '1'};
// Keeps these blobs apart from other programs' DPAPI data of the same user.
constexpr char kEntropy[] = "norvik.shop.SecureStore";

// Shared by every store in the process; set by stopWritesAfter and read by save.
std::optional<size_t> writeLimit;

using Bytes = std::vector<unsigned char>;

// The blob only borrows the vector's bytes (DPAPI wants non-const pointers), so it must not
// outlive them.
DATA_BLOB blobOf(const Bytes& bytes) {
    return {static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

DATA_BLOB entropy() {
    // The terminating zero is left out; protect and unprotect must pass the same entropy bytes.
    return {static_cast<DWORD>(sizeof kEntropy - 1), reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
}

// Seals under the current user with no prompt allowed; the output DPAPI allocates is copied and
// freed with LocalFree. Failure throws runtime_error, not StorageUnreadable.
Bytes protect(const Bytes& plain) {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB salt = entropy();
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"norvik", &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw std::runtime_error("protect");
    }
    Bytes sealed(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return sealed;
}

// A blob this user can no longer open (its DPAPI key is gone, or the file is not one of ours) is
// StorageUnreadable.
Bytes unprotect(const Bytes& sealed) {
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB salt = entropy();
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        throw StorageUnreadable{};
    }
    Bytes plain(out.pbData, out.pbData + out.cbData);
    // The recovered plain bytes are wiped before DPAPI's buffer is freed.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

// Appends a 4-byte length in the machine's byte order, then the bytes: "ab" becomes 02 00 00 00
// 'a' 'b'.
void putText(Bytes& out, const std::string& text) {
    const auto n = static_cast<uint32_t>(text.size());
    const auto* size = reinterpret_cast<const unsigned char*>(&n);
    out.insert(out.end(), size, size + 4);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads one length-prefixed text at offset; throws on a record running past the end.
std::string takeText(const Bytes& in, size_t& offset) {
    uint32_t n = 0;
    // offset only moves past bytes already checked to exist, so it never passes in.size() and the
    // subtraction cannot wrap.
    if (in.size() - offset < 4) {
        throw std::runtime_error("truncated");
    }
    std::memcpy(&n, in.data() + offset, 4);
    offset += 4;
    if (in.size() - offset < n) {
        throw std::runtime_error("truncated");
    }
    std::string text(reinterpret_cast<const char*>(in.data() + offset), n);
    offset += n;
    return text;
}

// Layout: magic, a 4-byte entry count, then key and value texts in map order; an empty map is 8
// bytes.
Bytes encode(const std::map<std::string, std::string>& values) {
    Bytes out(kMagic, kMagic + 4);
    const auto count = static_cast<uint32_t>(values.size());
    const auto* size = reinterpret_cast<const unsigned char*>(&count);
    out.insert(out.end(), size, size + 4);
    for (const auto& [key, value] : values) {
        putText(out, key);
        putText(out, value);
    }
    return out;
}

std::map<std::string, std::string> decode(const Bytes& in) {
    if (in.size() < 8 || std::memcmp(in.data(), kMagic, 4) != 0) {
        throw std::runtime_error("format");
    }
    uint32_t count = 0;
    std::memcpy(&count, in.data() + 4, 4);
    size_t offset = 8;
    std::map<std::string, std::string> values;
    // A count larger than the entries present ends in takeText's throw once the bytes run out;
    // bytes after the last entry are ignored, and a repeated key keeps its later value.
    for (uint32_t i = 0; i < count; ++i) {
        std::string key = takeText(in, offset);
        // The key is read in its own statement so it is always taken before the value.
        values[std::move(key)] = takeText(in, offset);
    }
    return values;
}

// Sharing violations come from anything else that has the file open for a moment (a virus scanner,
// a backup, the indexer): such calls are tried again for about two seconds before they fail.
template <class Call>
bool retryingWhileShared(Call&& call) {
    // Up to 101 calls with 20 ms sleeps between them, about two seconds in all; any other error
    // fails at once.
    for (int attempt = 0;; ++attempt) {
        if (call()) {
            return true;
        }
        const DWORD error = GetLastError();
        const bool shared =
            error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!shared || attempt == 100) {
            // Restores the failing call's error so the caller can still read it with GetLastError.
            SetLastError(error);
            return false;
        }
        Sleep(20);
    }
}

// Owns a CreateFileW handle and closes it unless it is INVALID_HANDLE_VALUE, which CreateFileW
// gives on failure.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

void createParentFolder(const std::wstring& file) {
    const auto slash = file.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        // Only the last folder level is made; if a higher one is missing this does nothing and the
        // following CreateFileW reports the error.
        CreateDirectoryW(file.substr(0, slash).c_str(), nullptr);  // already there is fine
    }
}

// The lock of every store on one file, across processes: a byte-range lock on "<file>.lock", held
// until the guard goes (the system drops it when a holder dies). Each guard has a handle of its
// own, so two guards exclude each other in one process too.
class FileLock {
public:
    enum Mode { Shared, Exclusive };
    FileLock(const std::wstring& file, Mode mode) {
        createParentFolder(file);
        const std::wstring path = file + L".lock";
        retryingWhileShared([&] {
            m_handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            return m_handle != INVALID_HANDLE_VALUE;
        });
        if (m_handle == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("lock file");
        }
        OVERLAPPED whole{};
        // Locks one byte at offset 0, waiting until granted since LOCKFILE_FAIL_IMMEDIATELY is not
        // set; shared holders coexist, an exclusive one excludes every other.
        if (!LockFileEx(m_handle, mode == Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &whole)) {
            // A constructor that throws gets no destructor call, so the handle is closed here.
            CloseHandle(m_handle);
            throw std::runtime_error("lock");
        }
    }
    ~FileLock() {
        OVERLAPPED whole{};
        UnlockFileEx(m_handle, 0, 1, 0, &whole);
        CloseHandle(m_handle);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// "secure_storage.dat" kept as "secure_storage.unreadable-20260105-093012.dat" (UTC), "-2" and on
// when that name is taken.
std::wstring keptName(const std::wstring& file, int attempt) {
    // UTC to the second, so two files kept within one second need the attempt number.
    SYSTEMTIME now{};
    GetSystemTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L".unreadable-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    std::wstring suffix = stamp;
    if (attempt > 1) {
        suffix += L"-" + std::to_wstring(attempt);
    }
    const auto slash = file.find_last_of(L"\\/");
    const auto dot = file.find_last_of(L'.');
    // A dot counts as the extension only after the last separator: "C:\a.b\store" gets the suffix
    // at its end.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) {
        return file + suffix;
    }
    return file.substr(0, dot) + suffix + file.substr(dot);
}

}  // namespace

WindowsSecureStore::WindowsSecureStore(std::wstring file) : m_file(std::move(file)) {}

std::wstring WindowsSecureStore::defaultFile() {
    PWSTR folder = nullptr;
    // KF_FLAG_CREATE makes the folder when it is missing.
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder))) {
        CoTaskMemFree(folder);
        return {};
    }
    std::wstring path = std::wstring(folder) + L"\\Pelvoran\\secure_storage.dat";
    CoTaskMemFree(folder);
    return path;
}

bool WindowsSecureStore::available() {
    try {
        const Bytes probe{'n', 'o', 'r', 'v', 'i', 'k'};
        // A round trip of a small probe; a throw from either side means unavailable.
        return unprotect(protect(probe)) == probe;
    } catch (...) {
        return false;
    }
}

void WindowsSecureStore::stopWritesAfter(std::optional<size_t> bytes) {
    writeLimit = bytes;
}

std::map<std::string, std::string> WindowsSecureStore::load() const {
    // Shared for deleting: a replacement may rename over the name while this handle is open.
    HANDLE opened = INVALID_HANDLE_VALUE;
    const bool found = retryingWhileShared([&] {
        opened = CreateFileW(m_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    // The handle is closed on every return, including the throws below.
    Handle file(opened);
    if (!found) {
        // A missing file or folder is an empty store, not an error.
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) {
            return {};
        }
        throw std::runtime_error("open");
    }
    LARGE_INTEGER size{};
    // Files over 64 MiB are refused before any buffer is made.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 64 * 1024 * 1024) {
        throw std::runtime_error("size");
    }
    Bytes sealed(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // ReadFile is skipped for an empty file, and the empty buffer goes straight to unprotect.
    if (!sealed.empty() &&
        (!ReadFile(file.get(), sealed.data(), static_cast<DWORD>(sealed.size()), &read, nullptr) ||
         read != sealed.size())) {
        throw std::runtime_error("read");
    }
    // A payload DPAPI opens but decode rejects also becomes StorageUnreadable, so callers see one
    // kind of unreadable file.
    const Bytes plain = unprotect(sealed);
    try {
        return decode(plain);
    } catch (const std::exception&) {
        throw StorageUnreadable{};
    }
}

void WindowsSecureStore::save(const std::map<std::string, std::string>& values) const {
    // Sealing comes before any file is touched, so a DPAPI failure leaves the disk as it was.
    const Bytes sealed = protect(encode(values));
    createParentFolder(m_file);
    // Only the holder of the exclusive lock writes it, so one name serves every writer.
    const std::wstring partial = m_file + L".tmp";
    {
        HANDLE created = INVALID_HANDLE_VALUE;
        retryingWhileShared([&] {
            created = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            return created != INVALID_HANDLE_VALUE;
        });
        Handle file(created);
        if (file.get() == INVALID_HANDLE_VALUE) {
            throw std::runtime_error("create");
        }
        // With a limit of 10 and a 300-byte payload, 10 bytes are written and the call throws
        // "write".
        const size_t length = writeLimit ? std::min(*writeLimit, sealed.size()) : sealed.size();
        DWORD written = 0;
        if (!WriteFile(file.get(), sealed.data(), static_cast<DWORD>(length), &written, nullptr) ||
            written != length || length != sealed.size()) {
            throw std::runtime_error("write");  // the partial file stays, as after a crash
        }
        // Flushed before the rename so the renamed file has its contents on disk.
        if (!FlushFileBuffers(file.get())) {
            throw std::runtime_error("flush");
        }
    }
    // The handle was closed when the scope ended; opened with no sharing, the temporary could not
    // be renamed while open.
    const bool replaced = retryingWhileShared([&] {
        return MoveFileExW(partial.c_str(), m_file.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
    if (!replaced) {
        // The old file stays as it was; only the temporary is removed.
        DeleteFileW(partial.c_str());
        throw std::runtime_error("replace");
    }
}

std::optional<std::string> WindowsSecureStore::read(const std::string& key) {
    FileLock lock(m_file, FileLock::Shared);
    const auto values = load();
    const auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void WindowsSecureStore::write(const std::string& key, const std::string& value) {
    FileLock lock(m_file, FileLock::Exclusive);
    // The exclusive lock spans both load and save, so no other change lands between them.
    auto values = load();
    values[key] = value;
    save(values);
}

void WindowsSecureStore::remove(const std::string& key) {
    FileLock lock(m_file, FileLock::Exclusive);
    auto values = load();
    // Nothing is written when the key was absent, so removing from a missing file creates none.
    if (values.erase(key) > 0) {
        save(values);
    }
}

std::map<std::string, std::string> WindowsSecureStore::readAll() {
    FileLock lock(m_file, FileLock::Shared);
    return load();
}

std::optional<std::string> WindowsSecureStore::startAfresh() {
    FileLock lock(m_file, FileLock::Exclusive);
    try {
        (void)load();
        return std::nullopt;  // readable (or gone) by now: another instance may have started afresh
    } catch (const StorageUnreadable&) {
    }
    // Attempts 1 to 99; without MOVEFILE_REPLACE_EXISTING the move fails on a taken name and the
    // next attempt number is tried.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::wstring kept = keptName(m_file, attempt);
        const bool moved = retryingWhileShared(
            [&] { return MoveFileExW(m_file.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; });
        if (moved) {
            // The original name is now free, so the next load gives an empty store.
            return utf8Text(kept);
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    throw std::runtime_error("keep aside");
}

}  // namespace pelvoran::host
