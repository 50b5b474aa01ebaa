#pragma once
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

namespace pelvoran {

// An exclusive lock on a file that every process of this user (and every holder in this process)
// takes: two windows of the app then never interleave a read-modify-write of what they share. It is
// waited for on a thread of its own, never the caller's; the system drops it when the holder's process
// ends, so a crashed window leaves nothing to clear.
class ProcessLock {
public:
    // path is asked at every acquire, so a test (or the host) may set the folder late.
    explicit ProcessLock(std::function<QString()> path);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Held until released; releasing it is dropping it.
    class Held {
    public:
        explicit Held(qintptr handle) : m_handle(handle) {}
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        qintptr m_handle;
    };

    // StateError when the file cannot be made, or another holder keeps it for longer than waitMs.
    [[nodiscard]] QCoro::Task<std::shared_ptr<Held>> acquire(int waitMs = 30000);

private:
    std::function<QString()> m_path;
    QThreadPool m_waiter;
};

}  // namespace pelvoran
