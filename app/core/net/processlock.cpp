/*
 * Takes an exclusive operating-system lock on a file without blocking the caller. acquire resolves
 * the path, then a closure on the one-thread waiter pool creates the folder, opens the file and
 * polls a non-blocking lock with growing pauses until it succeeds or waitMs has passed. The open
 * handle goes back to the coroutine and is wrapped in Held, whose destructor unlocks and closes
 * it. The destructor waits until a pending wait has ended.
 */
#include "core/net/processlock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "core/net/errors.h"
#include "core/net/onpool.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace pelvoran {
namespace {

const QString kBusy = QStringLiteral(
    "Bekleyen işlemler başka bir Pelvoran penceresinde kaydediliyor. Biraz sonra yeniden deneyin.");
const QString kUnavailable = QStringLiteral("Bekleyen işlemlerin kilit dosyası açılamadı.");

constexpr qintptr kNone = -1;

// The file opened for locking, or kNone.
qintptr openLockFile(const QString& path) {
#ifdef Q_OS_WIN
    // The share flags let every other opener reach the same file, so the exclusion comes from
    // LockFileEx alone.
    HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? kNone : reinterpret_cast<qintptr>(file);
#else
    // O_CLOEXEC keeps the descriptor, and so the lock, out of started child processes; 0600
    // applies only when the file is created.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd < 0 ? kNone : fd;
#endif
}

bool tryLock(qintptr handle) {
#ifdef Q_OS_WIN
    // Every holder locks the same single byte at offset zero, which is enough for them to exclude
    // each other.
    OVERLAPPED whole{};
    return LockFileEx(reinterpret_cast<HANDLE>(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                      0, 1, 0, &whole) != FALSE;
#else
    // flock locks belong to the open file description, so two separate opens in one process also
    // exclude each other.
    return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0;
#endif
}

void closeLockFile(qintptr handle) {
#ifdef Q_OS_WIN
    OVERLAPPED whole{};
    UnlockFileEx(reinterpret_cast<HANDLE>(handle), 0, 1, 0, &whole);
    CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
    ::close(static_cast<int>(handle));  // drops the lock with it
#endif
}

}  // namespace

ProcessLock::Held::~Held() {
    closeLockFile(m_handle);
}

ProcessLock::ProcessLock(std::function<QString()> path) : m_path(std::move(path)) {
    m_waiter.setMaxThreadCount(1);
}

ProcessLock::~ProcessLock() {
    m_waiter.waitForDone();
}

QCoro::Task<std::shared_ptr<ProcessLock::Held>> ProcessLock::acquire(int waitMs) {
    const QString path = m_path();
    std::function<qintptr()> wait = [path, waitMs] {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            throw StateError(kUnavailable);
        }
        const qintptr handle = openLockFile(path);
        if (handle == kNone) {
            throw StateError(kUnavailable);
        }
        // Polled, not blocked on: a lock kept by a stuck window must end in an answer.
        QElapsedTimer waited;
        waited.start();
        // The pauses go 1, 2, 4, 8, 16, then 20 ms each. With a waitMs of 0, one failed try throws
        // at once.
        unsigned long pauseMs = 1;
        while (!tryLock(handle)) {
            if (waited.elapsed() >= waitMs) {
                // Closed before throwing, so a failed wait keeps no handle open.
                closeLockFile(handle);
                throw StateError(kBusy);
            }
            QThread::msleep(pauseMs);
            pauseMs = std::min(pauseMs * 2, 20UL);
        }
        return handle;
    };
    QCoro::Task<qintptr> waiting = onPool(m_waiter, std::move(wait));
    const qintptr handle = co_await std::move(waiting);
    co_return std::make_shared<Held>(handle);
}

}  // namespace pelvoran
