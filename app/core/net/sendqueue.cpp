/*
 * Implements the slot accounting. await_ready takes a slot at once only when the queue is open,
 * fewer than six are in flight and nobody waits; otherwise the coroutine is queued under its
 * priority. A Slot's destructor hands its slot straight to the first waiter of the highest
 * priority, leaving inFlight unchanged, or else frees it.
 */
#include "core/net/sendqueue.h"
#include "core/net/errors.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace pelvoran {
namespace {

// Queued, so the waiter runs later from the event loop, not inside the destructor or close().
void resumeLater(std::coroutine_handle<> h) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
}

}  // namespace

bool SendQueue::anyWaiting() const {
    return std::any_of(waiting.begin(), waiting.end(), [](const auto& q) { return !q.empty(); });
}

int SendQueue::waitingCount() const {
    int n = 0;
    for (const auto& q : waiting) {
        n += static_cast<int>(q.size());
    }
    return n;
}

void SendQueue::close() {
    closed = true;
    for (auto& q : waiting) {
        for (auto h : q) {
            resumeLater(h);
        }
        q.clear();
    }
}

SendQueue::Slot::~Slot() {
    // After close(), slots are no longer handed on or counted.
    if (queue->closed) {
        return;
    }
    for (auto& q : queue->waiting) {
        if (!q.empty()) {
            // The slot passes to the next in line.
            const auto next = q.front();
            q.pop_front();
            resumeLater(next);
            return;
        }
    }
    --queue->inFlight;
}

bool SendQueue::Acquire::await_ready() const {
    // Checking the waiters keeps a newcomer from overtaking them. On a closed queue this returns
    // true, so await_resume throws without suspending.
    if (queue->closed || queue->inFlight >= maxInFlight || queue->anyWaiting()) {
        return queue->closed;
    }
    ++queue->inFlight;
    return true;
}

void SendQueue::Acquire::await_resume() const {
    if (queue->closed) {
        throw ApiError(kServerUnreachableText);
    }
}

}  // namespace pelvoran
