#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include "core/clock.h"

namespace pelvoran {

// Transient messages of one window: one shown at a time for 4 seconds, the rest queued.
class MessageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(pelvoran::Clock* clock READ clock WRITE setClock NOTIFY clockChanged)
public:
    static constexpr int kDurationMs = 4000;
    explicit MessageHost(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QString current() const { return m_current; }
    [[nodiscard]] bool showing() const { return !m_current.isEmpty(); }
    [[nodiscard]] Clock* clock() const { return m_clock; }
    void setClock(Clock* clock);

    Q_INVOKABLE void show(const QString& text);
    // Ends the current message early (the snack bar's own dismiss).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void currentChanged();
    void clockChanged();

private:
    void next();
    QPointer<Clock> m_clock;
    Timer* m_timer = nullptr;
    QString m_current;
    QQueue<QString> m_queue;
};

}  // namespace pelvoran
