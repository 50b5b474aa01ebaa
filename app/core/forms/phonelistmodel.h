#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include "core/forms/inputformatters.h"

namespace pelvoran {

// The rows of a phone list field. text is the stored list the form shares: set from outside it
// rebuilds the rows; every edit of a row writes it back normalised ("+905321234567,+442079460958").
class PhoneListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int maxRows READ maxRows WRITE setMaxRows NOTIFY maxRowsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool canAddRow READ canAddRow NOTIFY countChanged)
public:
    enum Role { CodeRole = Qt::UserRole + 1, NumberRole, CodeErrorRole, NumberErrorRole };

    explicit PhoneListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] int maxRows() const { return m_maxRows; }
    void setMaxRows(int maxRows);
    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] bool canAddRow() const { return count() < m_maxRows; }
    [[nodiscard]] const QList<PhoneRow>& rows() const { return m_rows; }

    // A box of row changed; the stored list follows.
    Q_INVOKABLE void setCode(int row, const QString& code);
    Q_INVOKABLE void setNumber(int row, const QString& number);
    // "Telefon Ekle": an empty number with code 90; the stored list is unchanged until something is typed.
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void removeRow(int row);
    // The enclosing form's check on save: every row's messages shown, true when all rows pass.
    Q_INVOKABLE bool validate();

Q_SIGNALS:
    void textChanged();
    void maxRowsChanged();
    void countChanged();

private:
    void syncRows();
    void joinRows();

    QList<PhoneRow> m_rows;
    QList<QString> m_codeErrors;
    QList<QString> m_numberErrors;
    QString m_text;
    int m_maxRows = 1;
    bool m_syncing = false;
};

}  // namespace pelvoran
