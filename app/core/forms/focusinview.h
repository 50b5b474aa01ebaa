#pragma once
#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace pelvoran {

// Keeps the keyboard focus where the clerk can see it: when the focus moves to an item inside `scope`,
// every scrolling view between the item and the scope scrolls, innermost first, just far enough for
// the item to lie inside its visible area.
class FocusInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged FINAL)
    // Kept free around the item where the view has room (more where a scroll bar lies over the view).
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged FINAL)
public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);
    [[nodiscard]] qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    // For an item the keyboard moves to without taking the focus (a list's current row).
    Q_INVOKABLE void bringIntoView(QQuickItem* item);
    // Scrolls the views around item, the scope included; margin is kept around it where the view has room.
    static void reveal(QQuickItem* item, QQuickItem* scope, qreal margin = 4);

Q_SIGNALS:
    void scopeChanged();
    void marginChanged();

private:
    void watchWindow();
    void focusMoved();

    QPointer<QQuickItem> m_scope;
    qreal m_margin = 4;
    QMetaObject::Connection m_windowChange;
    QMetaObject::Connection m_focusChange;
};

}  // namespace pelvoran
