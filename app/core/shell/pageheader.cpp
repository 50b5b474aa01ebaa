/*
 * Chooses a page header's arrangement from its widths, text scale and actions. The object
 * recomputes it on every read and signals one changed for any input.
 */
#include "core/shell/pageheader.h"

namespace pelvoran {

PageHeaderLayout::Result PageHeaderLayout::compute(qreal windowWidth, qreal availableWidth, qreal textScale,
                                                   int actionCount, bool iconActionsOnly, bool hasSubtitle) {
    Result r;
    r.narrow = windowWidth < 600;
    r.titleSize = r.narrow ? 16 : 18;
    r.showSubtitle = hasSubtitle && !r.narrow;
    // At width 500, scale 1 and three icon-only actions, the result is SingleRow. Row otherwise
    // needs 640 per unit of scale, for example 832 at 1.3.
    if (r.narrow && textScale <= 1.3 && actionCount >= 1 && actionCount <= 5 && iconActionsOnly) {
        r.mode = SingleRow;
    } else if (availableWidth >= 640 * textScale) {
        r.mode = Row;
    } else {
        r.mode = Stacked;
        r.scrollActions = r.narrow;
    }
    return r;
}

void PageHeaderLayout::set(qreal& field, qreal v) {
    if (!qFuzzyCompare(field + 1, v + 1)) {
        field = v;
        Q_EMIT changed();
    }
}

}  // namespace pelvoran
