/*
 * Keeps a keyboard position in a list or grid in step with its row count, and turns key presses
 * into moves of it. Every change of the current row goes through setCurrent, which holds it at -1
 * (no row) or within 0 to count-1. The setters emit their signals only on a real change. handleKey
 * decides per key whether the list takes it, moves through the clamping moveTo, and emits
 * activated for Enter or Space.
 */
#include "core/forms/listcursor.h"

#include <algorithm>

namespace pelvoran {

void ListCursor::setCount(int count) {
    // countChanged is emitted before current is pulled back into range. Shrinking to 0 makes
    // current -1.
    count = std::max(0, count);
    if (count == m_count) {
        return;
    }
    m_count = count;
    Q_EMIT countChanged();
    if (m_current >= m_count) {
        setCurrent(m_count - 1);
    }
}

void ListCursor::setColumns(int columns) {
    columns = std::max(1, columns);
    if (columns != m_columns) {
        m_columns = columns;
        Q_EMIT columnsChanged();
    }
}

void ListCursor::setPageRows(int rows) {
    rows = std::max(1, rows);
    if (rows != m_pageRows) {
        m_pageRows = rows;
        Q_EMIT pageRowsChanged();
    }
}

void ListCursor::setHorizontal(bool horizontal) {
    if (horizontal != m_horizontal) {
        m_horizontal = horizontal;
        Q_EMIT horizontalChanged();
    }
}

void ListCursor::setCurrent(int current) {
    // A negative index or an empty list means no current row; an index past the end becomes the
    // last row.
    current = current < 0 || m_count == 0 ? -1 : std::min(current, m_count - 1);
    if (current != m_current) {
        m_current = current;
        Q_EMIT currentChanged();
    }
}

int ListCursor::clamped(int index) const {
    return std::clamp(index, 0, std::max(0, m_count - 1));
}

void ListCursor::moveTo(int index) {
    setCurrent(clamped(index));
}

void ListCursor::enter(int firstShown) {
    if (m_current < 0 && m_count > 0) {
        setCurrent(clamped(firstShown));
    }
}

bool ListCursor::handleKey(int key, int modifiers) {
    // Keys with Ctrl, Alt or Meta are the window's (shortcuts), not the list's.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 || m_count == 0) {
        return false;
    }
    // Without a current row, a movement key selects the first row instead of moving from it, and
    // Enter or Space does the same instead of activating.
    const bool started = m_current >= 0;
    const int at = started ? m_current : 0;
    // A line of 0 means Up and Down are not the list's. In a grid they step by one line of
    // columns. Left and Right belong to the list only in a grid or a horizontal row.
    const int line = m_horizontal ? 0 : m_columns;
    switch (key) {
        case Qt::Key_Up:
            if (line == 0) {
                return false;
            }
            moveTo(started ? at - line : 0);
            return true;
        case Qt::Key_Down:
            if (line == 0) {
                return false;
            }
            moveTo(started ? at + line : 0);
            return true;
        case Qt::Key_Left:
            if (!m_horizontal && m_columns == 1) {
                return false;
            }
            moveTo(started ? at - 1 : 0);
            return true;
        case Qt::Key_Right:
            if (!m_horizontal && m_columns == 1) {
                return false;
            }
            moveTo(started ? at + 1 : 0);
            return true;
        case Qt::Key_Home:
            moveTo(0);
            return true;
        case Qt::Key_End:
            moveTo(m_count - 1);
            return true;
        case Qt::Key_PageUp:
            // Page keys step pageRows lines and are clamped: with 3 columns and 10 page rows,
            // PageDown from 5 goes to 35, or to the last row if there are fewer.
            moveTo(at - m_pageRows * std::max(1, line));
            return true;
        case Qt::Key_PageDown:
            moveTo(at + m_pageRows * std::max(1, line));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!started) {
                moveTo(0);
                return true;
            }
            Q_EMIT activated(m_current);
            return true;
        default:
            return false;
    }
}

}  // namespace pelvoran
