#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include "core/shell/clock.h"

namespace pelvoran {

// Transient messages of one window: one shown at a time for 4 seconds, the rest queued.
class MessageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(pelvoran::Clock* clock READ clock WRITE setClock NOTIFY clockChanged)
    Q_PROPERTY(int queued READ queued NOTIFY currentChanged)
    // Space the snack bar keeps free at the window's bottom (a bottom navigation bar).
    Q_PROPERTY(qreal bottomOffset READ bottomOffset WRITE setBottomOffset NOTIFY bottomOffsetChanged)
public:
    static constexpr int kDurationMs = 4000;
    explicit MessageHost(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QString current() const { return m_current; }
    [[nodiscard]] bool showing() const { return !m_current.isEmpty(); }
    [[nodiscard]] Clock* clock() const { return m_clock; }
    // Without a clock the system's time is used.
    void setClock(Clock* clock);
    [[nodiscard]] int queued() const { return static_cast<int>(m_queue.size()); }
    [[nodiscard]] qreal bottomOffset() const { return m_bottomOffset; }
    void setBottomOffset(qreal offset);

    Q_INVOKABLE void show(const QString& text);
    // Ends the current message early (the snack bar's own dismiss).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void currentChanged();
    void clockChanged();
    void bottomOffsetChanged();

private:
    void next();
    void startTimer();
    QPointer<Clock> m_clock;
    SystemClock* m_systemClock = nullptr;
    qreal m_bottomOffset = 0;
    Timer* m_timer = nullptr;
    QString m_current;
    QQueue<QString> m_queue;
};

// The message host of the page that context belongs to: the first object up its parent chain with a
// "messages" property holding one (pages have it; a dialog is owned by what opened it). nullptr when
// there is none.
[[nodiscard]] MessageHost* messageHostOf(QObject* context);

}  // namespace pelvoran
