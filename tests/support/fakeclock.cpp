/*
 * Implements a manual clock whose time is a millisecond offset from a fixed start and moves only
 * in advance, which fires the timers made by createTimer in order of their due moments. Timers are
 * held through guarded pointers, so deleted ones are skipped.
 */
#include "fakeclock.h"

#include <QCoreApplication>
#include <limits>

namespace pelvoran::test {

FakeClock::FakeClock(QDateTime start, QObject* parent) : Clock(parent), m_start(std::move(start)) {}

QDateTime FakeClock::now() const {
    return m_start.addMSecs(m_elapsedMs);
}

Timer* FakeClock::createTimer(QObject* parent) {
    auto* timer = new FakeTimer(this, parent);
    m_timers.emplace_back(timer);
    return timer;
}

void FakeTimer::start(int intervalMs) {
    m_interval = std::max(0, intervalMs);
    // For example, started at elapsed 500 with 200 it is due at 700; a negative interval counts as
    // 0.
    m_dueAt = m_clock->m_elapsedMs + m_interval;
    m_active = true;
}

int FakeClock::activeTimers() const {
    int n = 0;
    for (const auto& t : m_timers) {
        n += (t && t->m_active) ? 1 : 0;
    }
    return n;
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = m_elapsedMs + ms;
    for (;;) {
        QCoreApplication::processEvents();
        FakeTimer* next = nullptr;
        qint64 due = std::numeric_limits<qint64>::max();
        for (const auto& t : m_timers) {
            // The strict comparison lets the earliest-created timer win a tie; each pass rescans
            // because a timeout handler may start or stop timers.
            if (t && t->m_active && t->m_dueAt <= target && t->m_dueAt < due) {
                due = t->m_dueAt;
                next = t;
            }
        }
        if (!next) {
            break;
        }
        m_elapsedMs = std::max(m_elapsedMs, due);
        if (next->m_singleShot) {
            next->m_active = false;
        } else {
            // A repeating timer with interval 0 moves on by at least 1 ms, so it cannot fire
            // forever at one moment.
            next->m_dueAt = m_elapsedMs + std::max(1, next->m_interval);
        }
        Q_EMIT next->timeout();
    }
    m_elapsedMs = target;
    QCoreApplication::processEvents();
}

}  // namespace pelvoran::test
