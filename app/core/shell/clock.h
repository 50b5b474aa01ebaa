#pragma once
#include <QDateTime>
#include <QObject>
#include <memory>

namespace pelvoran {

// A timer made by a Clock; parented to its owner so it dies with it.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
Q_SIGNALS:
    void timeout();
};

// Time and timers, injected so tests never wait for real seconds.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale (for "at least N seconds ago").
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    [[nodiscard]] virtual Timer* createTimer(QObject* parent) = 0;
};

class SystemClock final : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override;
    [[nodiscard]] Timer* createTimer(QObject* parent) override;
};

}  // namespace pelvoran
