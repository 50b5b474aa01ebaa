#pragma once
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include "viewharness.h"

namespace pelvoran::test {

// Presses Tab (or Shift+Tab) until target holds the keyboard focus, itself or (a list) through its
// current row; false when it never comes.
inline bool tabTo(ViewHarness& view, QQuickItem* target, int most = 40, bool backwards = false) {
    for (int i = 0; i <= most; ++i) {
        if (target->hasActiveFocus()) {
            return true;
        }
        view.key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return false;
}

// Whether item lies inside the visible area of view (a scrolling view or any item around it).
inline bool insideView(const QQuickItem* item, const QQuickItem* view) {
    if (!item || !view || !item->isVisible()) {
        return false;
    }
    const QRectF at = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    // Along an axis where the item is longer than the view (a sheet's row), it must cover the view.
    const auto within = [](qreal low, qreal high, qreal extent) {
        return high - low > extent + 0.5 ? low <= 0.5 && high >= extent - 0.5
                                         : low >= -0.5 && high <= extent + 0.5;
    };
    return within(at.left(), at.right(), view->width()) && within(at.top(), at.bottom(), view->height());
}

}  // namespace pelvoran::test
