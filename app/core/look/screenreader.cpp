#include "core/look/screenreader.h"

namespace pelvoran {

ScreenReader::ScreenReader(QObject* parent) : QObject(parent), m_active(QAccessible::isActive()) {
    QAccessible::installActivationObserver(this);
}

ScreenReader::~ScreenReader() {
    QAccessible::removeActivationObserver(this);
}

void ScreenReader::accessibilityActiveChanged(bool active) {
    if (active != m_active) {
        m_active = active;
        Q_EMIT activeChanged();
    }
}

}  // namespace pelvoran
