#pragma once
#include <QPointer>
#include <vector>

#include "core/shell/clock.h"

namespace pelvoran::test {

// Time that moves only when the test says so; advance() fires due timers in order.
class FakeClock final : public Clock {
    Q_OBJECT
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC),
                       QObject* parent = nullptr);
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override { return m_elapsedMs; }
    [[nodiscard]] Timer* createTimer(QObject* parent) override;

    // Moves time forward, firing each timer when its moment comes (events are processed between).
    void advance(qint64 ms);
    [[nodiscard]] int activeTimers() const;

private:
    friend class FakeTimer;
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    std::vector<QPointer<class FakeTimer>> m_timers;
};

class FakeTimer final : public Timer {
    Q_OBJECT
public:
    FakeTimer(FakeClock* clock, QObject* parent) : Timer(parent), m_clock(clock) {}
    void start(int intervalMs) override;
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    [[nodiscard]] qint64 dueAt() const { return m_dueAt; }
    [[nodiscard]] int interval() const { return m_interval; }

private:
    friend class FakeClock;
    FakeClock* m_clock;
    bool m_active = false;
    bool m_singleShot = false;
    int m_interval = 0;
    qint64 m_dueAt = 0;
};

}  // namespace pelvoran::test
