#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QVariantList>

namespace pelvoran {

// Rows (maps) a list view shows, each as its delegate's "row". New rows are taken in place: a row
// that differs is announced as changed, rows beyond the old count are inserted and those beyond the
// new one removed, so a view keeps its delegates and only their contents change.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] const QVariantList& rows() const { return m_rows; }
    void setRows(const QVariantList& rows);

Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_rows;
};

}  // namespace pelvoran
