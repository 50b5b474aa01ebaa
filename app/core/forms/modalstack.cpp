/*
 * Keeps the showing modal popups in one process-wide stack so that only the top one stays modal.
 * Each ModalStack watches one popup's visible property. A shown modal popup is pushed, and it is
 * removed when hidden, destroyed or replaced. settle then lowers every popup below the top,
 * leaving it dimmed but not modal, and restores the top one's modal flag and default dim.
 */
#include "core/forms/modalstack.h"

#include <QList>
#include <QMetaProperty>

namespace pelvoran {

namespace {

// The modal dialogs showing, in the order they opened: the last is the top.
QList<QPointer<ModalStack>>& shown() {
    static QList<QPointer<ModalStack>> stack;
    return stack;
}

}  // namespace

ModalStack::~ModalStack() {
    leave();
}

void ModalStack::setPopup(QObject* popup) {
    if (popup == m_popup) {
        return;
    }
    // Leaving before disconnecting restores the old popup's modal and dim while m_popup still
    // points to it.
    leave();
    if (m_popup) {
        disconnect(m_popup, nullptr, this, nullptr);
    }
    m_popup = popup;
    if (m_popup) {
        // A string-based connect is used because the popup is known only as a QObject. The call to
        // visibilityChanged then registers a popup that is already visible.
        connect(m_popup, SIGNAL(visibleChanged()), this, SLOT(visibilityChanged()));
    }
    visibilityChanged();
    Q_EMIT popupChanged();
}

void ModalStack::visibilityChanged() {
    const bool visible = m_popup && m_popup->property("visible").toBool();
    if (!visible) {
        leave();
        return;
    }
    if (shown().contains(this)) {
        return;
    }
    // modal is recorded when the popup shows, before lower can clear it, so raise can restore it.
    m_modal = m_popup->property("modal").toBool();
    if (m_modal) {
        shown().append(this);
        settle();
    }
}

void ModalStack::leave() {
    if (shown().removeAll(this) > 0) {
        raise();
        settle();
    }
}

void ModalStack::lower() {
    if (m_lowered || !m_popup) {
        return;
    }
    m_lowered = true;
    m_popup->setProperty("dim", true);
    m_popup->setProperty("modal", false);
}

void ModalStack::raise() {
    if (!m_lowered || !m_popup) {
        return;
    }
    m_lowered = false;
    m_popup->setProperty("modal", m_modal);
    const QMetaObject* meta = m_popup->metaObject();
    const int dim = meta->indexOfProperty("dim");
    if (dim >= 0) {
        // Resetting dim, rather than writing false, gives back the popup's own default.
        meta->property(dim).reset(m_popup);
    }
}

void ModalStack::settle() {
    QList<QPointer<ModalStack>>& stack = shown();
    // Entries for destroyed objects have become null and are dropped before the loop uses them.
    stack.removeAll(nullptr);
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (i + 1 < stack.size()) {
            stack[i]->lower();
        } else {
            stack[i]->raise();
        }
    }
}

}  // namespace pelvoran
