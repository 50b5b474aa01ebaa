#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include "inventory/columnlayout.h"

namespace pelvoran::inventory {

// The column dialog's working state: one entry per key of the working order.
class ColumnLayoutEditor : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the column layout")
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        ShownRole,
        AlwaysVisibleRole,
        WidthRole,
        FieldKeyRole,
        FieldTextRole,
        WidthLabelRole
    };

    explicit ColumnLayoutEditor(ColumnLayout layout, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const ColumnLayout& working() const { return m_working; }

    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void setShown(const QString& key, bool shown);
    // From the slider: redraws the entry, so its number field starts over.
    Q_INVOKABLE void setWidth(const QString& key, double width);
    // From the number field: digits only, at most 2000; takes the width without redrawing.
    Q_INVOKABLE void setWidthText(const QString& key, const QString& text);
    Q_INVOKABLE void compactSizes();
    Q_INVOKABLE void restoreDefaults();

    // "column-width-" + key + "-" + the width with at least one decimal digit (112 → "112.0").
    [[nodiscard]] static QString widthFieldKey(const QString& key, double width);

private:
    void entryChanged(const QString& key);
    ColumnLayout m_working;
};

}  // namespace pelvoran::inventory
