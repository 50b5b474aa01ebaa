/*
 * Shows one message at a time and queues the rest, ending each after kDurationMs on a single-shot
 * timer that next restarts for the following message. The timer comes from the set clock or,
 * without one, from a SystemClock this object creates and owns. A message is showing exactly when
 * m_current is non-empty, so empty texts are refused.
 */
#include "core/forms/messagehost.h"

namespace pelvoran {

void MessageHost::setClock(Clock* clock) {
    if (m_clock == clock) {
        return;
    }
    m_clock = clock;
    // The timer was made by the previous clock, so it is dropped. A message that is showing gets a
    // full new duration on the new clock.
    delete m_timer;
    m_timer = nullptr;
    if (m_clock && showing()) {
        startTimer();
    }
    Q_EMIT clockChanged();
}

void MessageHost::setBottomOffset(qreal offset) {
    // Adding 1 to both sides lets the fuzzy compare work when an offset is zero.
    if (!qFuzzyCompare(offset + 1, m_bottomOffset + 1)) {
        m_bottomOffset = offset;
        Q_EMIT bottomOffsetChanged();
    }
}

void MessageHost::startTimer() {
    if (!m_timer) {
        Clock* clock = m_clock.data();
        if (!clock) {
            if (!m_systemClock) {
                m_systemClock = new SystemClock(this);
            }
            clock = m_systemClock;
        }
        m_timer = clock->createTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &Timer::timeout, this, &MessageHost::next);
    }
    m_timer->start(kDurationMs);
}

void MessageHost::show(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (showing()) {
        m_queue.enqueue(text);
        // queued uses currentChanged as its signal, so it is emitted although the shown text is
        // unchanged.
        Q_EMIT currentChanged();
        return;
    }
    m_current = text;
    startTimer();
    Q_EMIT currentChanged();
}

void MessageHost::dismiss() {
    if (!showing()) {
        return;
    }
    if (m_timer) {
        // The timer is stopped first so its pending timeout cannot end the next message early.
        m_timer->stop();
    }
    next();
}

void MessageHost::next() {
    m_current.clear();
    if (!m_queue.isEmpty()) {
        m_current = m_queue.dequeue();
        startTimer();
    }
    Q_EMIT currentChanged();
}

MessageHost* messageHostOf(QObject* context) {
    for (QObject* o = context; o; o = o->parent()) {
        if (auto* host = qobject_cast<MessageHost*>(o->property("messages").value<QObject*>())) {
            return host;
        }
    }
    return nullptr;
}

}  // namespace pelvoran
