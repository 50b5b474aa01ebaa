/*
 * A list model behind the column dialog, with one row per key of the working copy's order; the
 * owner reads the edited copy back through working(). Moves send move signals, and shown or width
 * changes send dataChanged for one row. compactSizes refreshes every row and restoreDefaults
 * resets the model. setWidthText alone stores a width without any notification.
 */
#include "inventory/columnlayouteditor.h"

#include <cmath>

namespace pelvoran::inventory {

ColumnLayoutEditor::ColumnLayoutEditor(ColumnLayout layout, QObject* parent)
    : QAbstractListModel(parent), m_working(std::move(layout)) {}

int ColumnLayoutEditor::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_working.order.size());
}

QVariant ColumnLayoutEditor::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_working.order.size()) {
        return {};
    }
    const QString key = m_working.order.at(index.row());
    const CatalogColumn* c = catalogColumn(key);
    // Displayed widths are clamped and rounded, while FieldKeyRole uses the stored value as it is.
    const double width = clampColumnWidth(m_working.widths.value(key));
    switch (role) {
        case KeyRole:
            return key;
        case LabelRole:
            return c ? c->label : key;
        case ShownRole:
            return m_working.visible.contains(key);
        case AlwaysVisibleRole:
            return c && c->alwaysVisible;
        case WidthRole:
            return width;
        case FieldKeyRole:
            // The key differs for every distinct stored width, e.g. hole at 62 gives
            // "column-width-hole-62.0".
            return widthFieldKey(key, m_working.widths.value(key));
        case FieldTextRole:
            // llround rounds halves away from zero, so 62.5 shows as "63".
            return QString::number(std::llround(width));
        case WidthLabelRole:
            return QString::number(std::llround(width)) + QStringLiteral(" px");
        default:
            return {};
    }
}

QHash<int, QByteArray> ColumnLayoutEditor::roleNames() const {
    return {{KeyRole, "key"},
            {LabelRole, "label"},
            {ShownRole, "shown"},
            {AlwaysVisibleRole, "alwaysVisible"},
            {WidthRole, "columnWidth"},
            {FieldKeyRole, "fieldKey"},
            {FieldTextRole, "fieldText"},
            {WidthLabelRole, "widthLabel"}};
}

void ColumnLayoutEditor::move(int from, int to) {
    const int n = static_cast<int>(m_working.order.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        return;
    }
    // Qt takes the destination as a row in the old numbering, before which the moved row lands. A
    // downward move therefore passes to+1: moving row 2 to 5 passes 6, while QList::move takes the
    // final index 5.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_working.order.move(from, to);
    endMoveRows();
}

void ColumnLayoutEditor::setShown(const QString& key, bool shown) {
    const CatalogColumn* c = catalogColumn(key);
    // Unknown keys are ignored, and always-visible columns cannot be hidden. Showing one of them
    // again changes nothing but still refreshes its row.
    if (!c || (c->alwaysVisible && !shown)) {
        return;
    }
    // The contains check keeps visible free of duplicates.
    if (shown && !m_working.visible.contains(key)) {
        m_working.visible.append(key);
    } else if (!shown) {
        m_working.visible.removeAll(key);
    }
    entryChanged(key);
}

void ColumnLayoutEditor::setWidth(const QString& key, double width) {
    if (!m_working.widths.contains(key) || !std::isfinite(width)) {
        return;
    }
    m_working.widths.insert(key, clampColumnWidth(width));
    entryChanged(key);
}

void ColumnLayoutEditor::setWidthText(const QString& key, const QString& text) {
    bool ok = false;
    // Empty or non-numeric text fails toInt and is ignored. No dataChanged is sent, so the row
    // keeps the text that is being typed.
    const int value = text.toInt(&ok);
    if (!ok || !m_working.widths.contains(key) || value < 0 || value > kMaxColumnWidth) {
        return;
    }
    m_working.widths.insert(key, value);
}

// Only widths go back to their defaults; order and visibility stay as edited, unlike in
// restoreDefaults.
void ColumnLayoutEditor::compactSizes() {
    for (const auto& c : catalogColumns()) {
        m_working.widths.insert(c.key, c.defaultWidth);
    }
    if (!m_working.order.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_working.order.size()) - 1));
    }
}

void ColumnLayoutEditor::restoreDefaults() {
    // A full reset is needed because the default order can move every row.
    beginResetModel();
    m_working = ColumnLayout::defaults();
    endResetModel();
}

QString ColumnLayoutEditor::widthFieldKey(const QString& key, double width) {
    QString number;
    // Whole numbers get ".0", so the same width always gives the same key. Other values use 17
    // significant digits, so different doubles give different keys.
    if (width == std::floor(width) && std::abs(width) < 1e15) {
        number = QString::number(static_cast<qint64>(width)) + QStringLiteral(".0");
    } else {
        number = QString::number(width, 'g', 17);
    }
    return QStringLiteral("column-width-") + key + QStringLiteral("-") + number;
}

void ColumnLayoutEditor::entryChanged(const QString& key) {
    // Nothing is sent when the key is not in the order.
    const auto row = m_working.order.indexOf(key);
    if (row >= 0) {
        Q_EMIT dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
    }
}

}  // namespace pelvoran::inventory
