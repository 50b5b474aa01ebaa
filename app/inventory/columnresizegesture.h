#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace pelvoran::inventory {

// The drag on a column edge: the width follows the pointer, kept within 0 to 2000 at every step.
class ColumnResizeGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
public:
    using QObject::QObject;
    [[nodiscard]] bool dragging() const { return m_dragging; }
    Q_INVOKABLE void begin(double width);
    // Adds the horizontal movement since the last update; returns the new drag width.
    Q_INVOKABLE double update(double dx);
    Q_INVOKABLE void end();
Q_SIGNALS:
    void draggingChanged();

private:
    bool m_dragging = false;
    double m_dragWidth = 0;
};

}  // namespace pelvoran::inventory
