#pragma once
#include <array>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

namespace pelvoran {

// The client's own queue in front of Qt's: a request is handed to Qt (and its connect limit starts) only
// when one of the six connections is free for it. Shared with the waiting coroutines, which a closed
// queue (its client destroyed) still resumes, with a failure, from the event loop.
struct SendQueue {
    // Exchanges in flight at once, as many as Qt opens connections to one host; the rest wait untimed,
    // writes first and thumbnails last.
    static constexpr int maxInFlight = 6;
    enum class Priority { Write = 0, Read = 1, Thumbnail = 2 };

    int inFlight = 0;
    bool closed = false;
    std::array<std::deque<std::coroutine_handle<>>, 3> waiting;

    [[nodiscard]] bool anyWaiting() const;
    [[nodiscard]] int waitingCount() const;
    // Resumes every waiting coroutine, each to fail; no slot is handed out after.
    void close();

    // A free connection, held until destroyed; it then passes to the next in line.
    struct Slot {
        std::shared_ptr<SendQueue> queue;
        explicit Slot(std::shared_ptr<SendQueue> taken) : queue(std::move(taken)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();
    };

    // co_await it, then make a Slot: waits for a connection; on a closed queue it throws the
    // unreachable-server error.
    struct Acquire {
        std::shared_ptr<SendQueue> queue;
        Priority priority;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> h) {
            queue->waiting[static_cast<std::size_t>(priority)].push_back(h);
        }
        void await_resume() const;
    };
};

}  // namespace pelvoran
