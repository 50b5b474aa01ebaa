/*
 * Shows one message at a time. show makes the text current when idle and starts the single-shot
 * timer, and otherwise queues it. Both the timeout and dismiss run next, which clears the current
 * text and promotes the next queued one. Without a clock there is no timer, so messages stay until
 * they are dismissed.
 */
#include "core/messagehost.h"

namespace pelvoran {

void MessageHost::setClock(Clock* clock) {
    if (m_clock == clock) {
        return;
    }
    m_clock = clock;
    // Replacing the clock deletes the old timer, so a running countdown is lost.
    delete m_timer;
    m_timer = nullptr;
    if (m_clock) {
        m_timer = m_clock->createTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &Timer::timeout, this, &MessageHost::next);
    }
    Q_EMIT clockChanged();
}

void MessageHost::show(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (showing()) {
        m_queue.enqueue(text);
        return;
    }
    m_current = text;
    if (m_timer) {
        m_timer->start(kDurationMs);
    }
    Q_EMIT currentChanged();
}

void MessageHost::dismiss() {
    if (m_timer) {
        m_timer->stop();
    }
    next();
}

void MessageHost::next() {
    m_current.clear();
    if (!m_queue.isEmpty()) {
        m_current = m_queue.dequeue();
        if (m_timer) {
            m_timer->start(kDurationMs);
        }
    }
    Q_EMIT currentChanged();
}

}  // namespace pelvoran
