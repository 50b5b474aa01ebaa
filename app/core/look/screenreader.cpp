/*
 * Tracks whether assistive technology is active and makes disabled Quick items read as disabled.
 * ScreenReader takes its first value from QAccessible::isActive() and stays an activation observer
 * from construction to destruction. reportDisabledControls adds a factory that wraps accessible
 * Quick items in an interface with its own state().
 */
#include "core/look/screenreader.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QQuickItem>

namespace pelvoran {

ScreenReader::ScreenReader(QObject* parent) : QObject(parent), m_active(QAccessible::isActive()) {
    QAccessible::installActivationObserver(this);
}

ScreenReader::~ScreenReader() {
    QAccessible::removeActivationObserver(this);
}

void ScreenReader::accessibilityActiveChanged(bool active) {
    // Only a real change emits, so a repeated call with the same value re-runs no bindings.
    if (active != m_active) {
        m_active = active;
        Q_EMIT activeChanged();
    }
}

namespace {

class QuickItemAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }
};

// Asked with the most derived class name first, so it answers before Qt's own factory, which only
// knows the plain item and the window.
QAccessibleInterface* quickItemAccessible(const QString& /*className*/, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    // Objects that are not Quick items, or items not flagged accessible, get nullptr so the next
    // factory in line decides.
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new QuickItemAccessible(item);
}

}  // namespace

void reportDisabledControls() {
    // The static initialiser runs the install once per process, so later calls add no second
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(&quickItemAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace pelvoran
