/*
 * SystemClock gives UTC wall time, monotonic milliseconds from one process-wide QElapsedTimer, and
 * timers that wrap a QTimer and forward its timeout.
 */
#include "core/shell/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace pelvoran {
namespace {

class SystemTimer final : public Timer {
public:
    explicit SystemTimer(QObject* parent) : Timer(parent) {
        // Asks Qt for millisecond accuracy instead of the coarse type's allowed slack.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }

private:
    QTimer m_timer;
};

QElapsedTimer& processTimer() {
    // Started on the first call, so monotonicMs counts from that moment; static initialisation
    // makes the start happen once.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

}  // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}
qint64 SystemClock::monotonicMs() const {
    return processTimer().elapsed();
}
Timer* SystemClock::createTimer(QObject* parent) {
    return new SystemTimer(parent);
}

}  // namespace pelvoran
