#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace pelvoran {

// Dialogs stacked one on another: only the top one stays modal, and the ones under it keep their dimming.
// Qt 6.4's overlay hands a wheel turned over the top dialog to a modal dialog lower in the stack, which
// eats it, so a dialog opened from another (a sale from a customer file) would not scroll. The top
// dialog alone already blocks everything under it, the lower dialogs included.
class ModalStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* popup READ popup WRITE setPopup NOTIFY popupChanged FINAL)
public:
    using QObject::QObject;
    ~ModalStack() override;

    [[nodiscard]] QObject* popup() const { return m_popup; }
    void setPopup(QObject* popup);

Q_SIGNALS:
    void popupChanged();

private Q_SLOTS:
    void visibilityChanged();

private:
    void leave();
    void lower();
    void raise();
    static void settle();

    QPointer<QObject> m_popup;
    bool m_modal = false;
    bool m_lowered = false;
};

}  // namespace pelvoran
