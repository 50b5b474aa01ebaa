/*
 * Follows one drag on a column edge: begin seeds the width, each update adds the pointer delta,
 * and end stops the drag.
 */
#include "inventory/columnresizegesture.h"

#include "inventory/columnlayout.h"

namespace pelvoran::inventory {

void ColumnResizeGesture::begin(double width) {
    m_dragWidth = width;
    m_dragging = true;
    Q_EMIT draggingChanged();
}

double ColumnResizeGesture::update(double dx) {
    // Clamping at every step means 50 with -80 gives 0, and a following +30 gives 30.
    m_dragWidth = clampColumnWidth(m_dragWidth + dx);
    return m_dragWidth;
}

void ColumnResizeGesture::end() {
    if (m_dragging) {
        m_dragging = false;
        Q_EMIT draggingChanged();
    }
}

}  // namespace pelvoran::inventory
