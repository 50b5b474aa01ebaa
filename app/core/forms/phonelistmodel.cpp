/*
 * Keeps a phone list field's rows and the comma-joined text the form stores in step, in both
 * directions. A text set from outside rebuilds every row through syncRows with a model reset. Row
 * edits and removals change the rows in place, then joinRows writes the normalised text back
 * without rebuilding them. Error texts live in two lists kept the same length as m_rows, and only
 * validate fills them.
 */
#include "core/forms/phonelistmodel.h"

namespace pelvoran {

PhoneListModel::PhoneListModel(QObject* parent) : QAbstractListModel(parent) {
    syncRows();
}

int PhoneListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PhoneListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const auto row = index.row();
    switch (role) {
        case CodeRole:
            return m_rows[row].code;
        case NumberRole:
            return m_rows[row].number;
        case CodeErrorRole:
            return m_codeErrors[row];
        case NumberErrorRole:
            return m_numberErrors[row];
        default:
            return {};
    }
}

QHash<int, QByteArray> PhoneListModel::roleNames() const {
    return {{CodeRole, "code"},
            {NumberRole, "number"},
            {CodeErrorRole, "codeError"},
            {NumberErrorRole, "numberError"}};
}

void PhoneListModel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    if (!m_syncing) {
        syncRows();
    }
    Q_EMIT textChanged();
}

// canAddRow depends on maxRows but is notified through countChanged, so this emits that signal
// too.
void PhoneListModel::setMaxRows(int maxRows) {
    if (maxRows == m_maxRows) {
        return;
    }
    m_maxRows = maxRows;
    Q_EMIT maxRowsChanged();
    Q_EMIT countChanged();
}

// A reset rather than row signals, since the new text may give any number of rows. The error lists
// restart empty at the new size, so earlier messages vanish.
void PhoneListModel::syncRows() {
    const int before = count();
    beginResetModel();
    m_rows = phoneRowsFromText(m_text);
    m_codeErrors = QList<QString>(m_rows.size());
    m_numberErrors = QList<QString>(m_rows.size());
    endResetModel();
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

void PhoneListModel::joinRows() {
    // The rows stay as they are: only the shared text follows them.
    m_syncing = true;
    // While m_syncing is set, setText stores the text and emits textChanged but skips syncRows. A
    // rebuild here would reset the model and clear the errors under the row being typed in.
    setText(joinPhoneRows(m_rows));
    m_syncing = false;
}

void PhoneListModel::setCode(int row, const QString& code) {
    if (row < 0 || row >= count() || m_rows[row].code == code) {
        return;
    }
    m_rows[row].code = code;
    Q_EMIT dataChanged(index(row), index(row), {CodeRole});
    joinRows();
}

void PhoneListModel::setNumber(int row, const QString& number) {
    if (row < 0 || row >= count() || m_rows[row].number == number) {
        return;
    }
    m_rows[row].number = number;
    Q_EMIT dataChanged(index(row), index(row), {NumberRole});
    joinRows();
}

void PhoneListModel::addRow() {
    const int row = count();
    beginInsertRows({}, row, row);
    m_rows.append({QStringLiteral("90"), QString()});
    m_codeErrors.append(QString());
    m_numberErrors.append(QString());
    endInsertRows();
    Q_EMIT countChanged();
}

void PhoneListModel::removeRow(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_codeErrors.removeAt(row);
    m_numberErrors.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
    joinRows();
}

bool PhoneListModel::validate() {
    bool valid = true;
    for (int row = 0; row < count(); ++row) {
        m_codeErrors[row] = phoneCodeError(m_rows[row]).value_or(QString());
        m_numberErrors[row] = phoneNumberError(m_rows[row]).value_or(QString());
        // The messages are written before the && chain, so every row gets its own message even
        // after an earlier row has failed.
        valid = valid && m_codeErrors[row].isEmpty() && m_numberErrors[row].isEmpty();
    }
    // One signal covers all rows. It is skipped when there are none, since index(count() - 1)
    // would then be -1.
    if (count() > 0) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {CodeErrorRole, NumberErrorRole});
    }
    return valid;
}

}  // namespace pelvoran
