#pragma once
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include "viewharness.h"

namespace pelvoran::test {

// Presses Tab (or Shift+Tab) until target holds the keyboard focus; false when it never comes.
inline bool tabTo(ViewHarness& view, QQuickItem* target, int most = 40, bool backwards = false) {
    for (int i = 0; i < most; ++i) {
        if (view.window()->activeFocusItem() == target) {
            return true;
        }
        view.key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return view.window()->activeFocusItem() == target;
}

// Whether item lies wholly inside the visible area of view (a scrolling view or any item around it).
inline bool insideView(const QQuickItem* item, const QQuickItem* view) {
    if (!item || !view || !item->isVisible()) {
        return false;
    }
    const QRectF at = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    return at.top() >= -0.5 && at.left() >= -0.5 && at.bottom() <= view->height() + 0.5 &&
           at.right() <= view->width() + 0.5;
}

}  // namespace pelvoran::test
