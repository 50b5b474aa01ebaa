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
public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);

    // For an item the keyboard moves to without taking the focus (a list's current row).
    Q_INVOKABLE void bringIntoView(QQuickItem* item);
    // Scrolls the views around item, the scope included; margin is kept around it where the view has room.
    static void reveal(QQuickItem* item, QQuickItem* scope, qreal margin = 4);

Q_SIGNALS:
    void scopeChanged();

private:
    void watchWindow();
    void focusMoved();

    QPointer<QQuickItem> m_scope;
    QMetaObject::Connection m_windowChange;
    QMetaObject::Connection m_focusChange;
};

}  // namespace pelvoran
