/*
 * Scrolls Flickables so a focused or requested item ends up visible. setScope follows the scope
 * item's window, watchWindow follows that window's active focus item, and focusMoved passes a
 * focus item inside the scope to reveal; bringIntoView does the same for items that never take
 * focus. reveal climbs from the item's parent up to the scope and, for each Flickable met,
 * computes per axis the least shift that fits the item and its margin, then moves contentX or
 * contentY within the scrollable range.
 */
#include "core/forms/focusinview.h"

#include <QQuickWindow>
#include <algorithm>

namespace pelvoran {

namespace {

// The least offset that brings [low, high] inside [0, extent]; a span longer than the view is
// brought to cover it.
qreal shiftInto(qreal low, qreal high, qreal extent) {
    if (high - low > extent) {
        // Too long to fit: a start inside the view is moved to its top, an end inside the view to
        // its bottom, and a span already covering the view stays put.
        return low > 0 ? low : high < extent ? high - extent : 0;
    }
    // With extent 100, [-10, 30] gives -10 and [90, 120] gives 20.
    if (low < 0) {
        return low;
    }
    if (high > extent) {
        return high - extent;
    }
    return 0;
}

void scrollAxis(QQuickItem* flickable, const char* position, const char* origin, const char* content,
                qreal extent, qreal shift) {
    // A zero shift writes no property, so no scroll animation or change signal starts.
    if (qFuzzyIsNull(shift)) {
        return;
    }
    const qreal start = flickable->property(origin).toReal();
    // The scrollable range starts at the origin: origin 0, content 500 and view 200 allow
    // positions 0 to 300.
    const qreal last = start + std::max<qreal>(0, flickable->property(content).toReal() - extent);
    const qreal now = flickable->property(position).toReal();
    const qreal next = std::clamp(now + shift, start, last);
    // Adding 1 keeps qFuzzyCompare meaningful near zero, where it would otherwise fail for equal
    // values.
    if (!qFuzzyCompare(next + 1, now + 1)) {
        flickable->setProperty(position, next);
    }
}

}  // namespace

void FocusInView::setScope(QQuickItem* scope) {
    if (scope == m_scope) {
        return;
    }
    // The old scope's window signal is dropped before a new scope is watched.
    QObject::disconnect(m_windowChange);
    m_scope = scope;
    if (m_scope) {
        m_windowChange = connect(m_scope, &QQuickItem::windowChanged, this, &FocusInView::watchWindow);
    }
    // Also called with no scope, which just drops the focus connection.
    watchWindow();
    Q_EMIT scopeChanged();
}

void FocusInView::setMargin(qreal margin) {
    if (!qFuzzyCompare(margin + 1, m_margin + 1)) {
        m_margin = margin;
        Q_EMIT marginChanged();
    }
}

void FocusInView::watchWindow() {
    QObject::disconnect(m_focusChange);
    // With no window yet, the focus connection waits until windowChanged fires.
    if (QQuickWindow* window = m_scope ? m_scope->window() : nullptr) {
        m_focusChange =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::focusMoved);
    }
}

void FocusInView::focusMoved() {
    QQuickWindow* window = m_scope ? m_scope->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (focus && m_scope->isAncestorOf(focus)) {
        reveal(focus, m_scope, m_margin);
    }
}

void FocusInView::bringIntoView(QQuickItem* item) {
    // Hidden items and items outside the scope are ignored.
    if (item && item->isVisible() && m_scope && (item == m_scope || m_scope->isAncestorOf(item))) {
        reveal(item, m_scope, m_margin);
    }
}

void FocusInView::reveal(QQuickItem* item, QQuickItem* scope, qreal margin) {
    if (!item) {
        return;
    }
    // The item's own rectangle grown by margin on every side, in its own coordinates.
    const QRectF own(-margin, -margin, item->width() + 2 * margin, item->height() + 2 * margin);
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        // Checked by class name, so any QML type built on Flickable counts.
        if (!view->inherits("QQuickFlickable")) {
            // The scope ends the climb whether or not it is a Flickable; without it, the climb
            // would reach the root item.
            if (view == scope) {
                break;
            }
            continue;
        }
        // Mapped afresh for each view, since scrolling an inner view moves the item relative to
        // the outer ones.
        const QRectF at = item->mapRectToItem(view, own);
        scrollAxis(view, "contentX", "originX", "contentWidth", view->width(),
                   shiftInto(at.left(), at.right(), view->width()));
        scrollAxis(view, "contentY", "originY", "contentHeight", view->height(),
                   shiftInto(at.top(), at.bottom(), view->height()));
        if (view == scope) {
            break;
        }
    }
}

}  // namespace pelvoran
