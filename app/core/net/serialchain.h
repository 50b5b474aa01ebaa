#pragma once
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <coroutine>
#include <vector>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace pelvoran {

// Runs asynchronous steps strictly one after another. A step starts when the previous one has
// finished; a failed step does not block the next, and its caller still receives the failure.
class SerialChain {
public:
    template <typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> step) {
        auto previous = m_tail;
        auto mine = std::make_shared<Link>();
        m_tail = mine;
        if (previous && !previous->done) {
            co_await previous->wait();
        }
        struct Finish {
            std::shared_ptr<Link> link;
            ~Finish() { link->finish(); }
        } finish{mine};
        auto running = step();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
        } else {
            co_return co_await std::move(running);
        }
    }

    // Completes when every step queued so far has finished.
    QCoro::Task<void> drain();

    [[nodiscard]] bool idle() const { return !m_tail || m_tail->done; }

private:
    struct Link {
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
        void finish() {
            done = true;
            auto pending = std::move(waiters);
            // Resumed from the event loop, so a long queue of quick steps never nests on the stack.
            for (auto h : pending) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
            }
        }
        auto wait() {
            struct Awaiter {
                Link* link;
                bool await_ready() const noexcept { return link->done; }
                void await_suspend(std::coroutine_handle<> h) { link->waiters.push_back(h); }
                void await_resume() const noexcept {}
            };
            return Awaiter{this};
        }
    };
    std::shared_ptr<Link> m_tail;
};

// Out of the class: Link::wait's type is known only once the class is complete.
inline QCoro::Task<void> SerialChain::drain() {
    auto tail = m_tail;
    if (tail && !tail->done) {
        co_await tail->wait();
    }
}

}  // namespace pelvoran
