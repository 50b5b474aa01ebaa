/*
 * Holds the rows a list view shows and applies a new list with the fewest remove, change and
 * insert signals.
 */
#include "core/forms/rowlistmodel.h"

#include <algorithm>

namespace pelvoran {

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (role != RowRole || !index.isValid() || index.row() >= count()) {
        return {};
    }
    return m_rows.at(index.row());
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    return {{RowRole, QByteArrayLiteral("row")}};
}

// Example: old [a,b,c,d] to new [a,x,y]. Row 3 is removed and common is 3; rows 1 and 2 differ and
// form one run, so a single dataChanged(1, 2) goes out.
void RowListModel::setRows(const QVariantList& rows) {
    const int before = count();
    const int after = static_cast<int>(rows.size());
    const int common = std::min(before, after);
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.erase(m_rows.begin() + after, m_rows.end());
        endRemoveRows();
    }
    // Runs of changed rows, each announced once.
    for (int i = 0; i < common;) {
        if (m_rows.at(i) == rows.at(i)) {
            ++i;
            continue;
        }
        const int first = i;
        // Rows are compared by QVariant equality. A run ends at the first equal row or at common.
        for (; i < common && m_rows.at(i) != rows.at(i); ++i) {
            m_rows[i] = rows.at(i);
        }
        Q_EMIT dataChanged(index(first), index(i - 1), {RowRole});
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows.append(rows.mid(before));
        endInsertRows();
    }
    if (after != before) {
        Q_EMIT countChanged();
    }
}

}  // namespace pelvoran
