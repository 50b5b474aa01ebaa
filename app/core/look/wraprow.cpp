/*
 * Lays out visible children left to right and starts a new line when the next child would pass the
 * row's width, with columnGap between items and rowGap between lines. place() does the work once
 * at componentComplete. After that it runs through polish() and updatePolish whenever a gap, the
 * row's width, or a child's width, height or visibility changes, so several changes in one frame
 * cost one pass.
 */
#include "core/look/wraprow.h"

#include <algorithm>

namespace pelvoran {

WrapRow::WrapRow(QQuickItem* parent) : QQuickItem(parent) {}

void WrapRow::setColumnGap(qreal gap) {
    if (gap != m_columnGap) {
        m_columnGap = gap;
        Q_EMIT gapsChanged();
        polish();
    }
}

void WrapRow::setRowGap(qreal gap) {
    if (gap != m_rowGap) {
        m_rowGap = gap;
        Q_EMIT gapsChanged();
        polish();
    }
}

void WrapRow::componentComplete() {
    QQuickItem::componentComplete();
    place();
}

void WrapRow::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange && value.item) {
        // Added children get their size and visibility signals wired to polish. On removal, every
        // connection from that child to this row is dropped, so a child moved elsewhere no longer
        // triggers layout here.
        connect(value.item, &QQuickItem::widthChanged, this, &QQuickItem::polish);
        connect(value.item, &QQuickItem::heightChanged, this, &QQuickItem::polish);
        connect(value.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && value.item) {
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void WrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a width change matters here, because wrap points depend on the width alone.
    if (newGeometry.width() != oldGeometry.width()) {
        polish();
    }
}

void WrapRow::updatePolish() {
    place();
}

void WrapRow::place() {
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    qreal widest = 0;
    // Without an explicit width the row never wraps, and its implicit width becomes the sum of the
    // children.
    const bool wraps = widthValid();
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        // Because of x > 0, a child wider than the row sits alone on its own line instead of
        // leaving an empty line above it.
        if (wraps && x > 0 && x + child->width() > width()) {
            y += lineHeight + m_rowGap;
            x = 0;
            lineHeight = 0;
        }
        child->setPosition(QPointF(x, y));
        // Neither the last column gap nor a trailing row gap is counted. For example, children 40
        // and 30 wide with a gap of 10 are placed at 0 and 50, and widest ends at 80.
        widest = std::max(widest, x + child->width());
        x += child->width() + m_columnGap;
        lineHeight = std::max(lineHeight, child->height());
    }
    setImplicitSize(widest, y + lineHeight);
}

}  // namespace pelvoran
