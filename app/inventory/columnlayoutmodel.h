#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/net/serialchain.h"
#include "inventory/columnlayout.h"
#include "inventory/columnlayouteditor.h"

namespace pelvoran::inventory {

class ColumnLayoutModel;

// The shown columns for the header: a width change updates its rows in place (a drag in progress
// keeps its handle); only a change of which columns show, or their order, rebuilds them.
class VisibleColumnsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the column layout")
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, WidthRole, DefaultWidthRole, PriceRole };
    explicit VisibleColumnsModel(ColumnLayoutModel* layout);
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();
    ColumnLayoutModel* m_layout;
    QStringList m_keys;
};

// The catalogue's column arrangement: loaded once from protected storage, saved on its own chain
// after every change the user finishes (a dialog applied, a column edge released or reset).
class ColumnLayoutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue page")
    Q_PROPERTY(QVariantList visibleColumns READ visibleColumns NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(pelvoran::inventory::VisibleColumnsModel* columns READ columns CONSTANT)
public:
    using Reader = std::function<QCoro::Task<std::optional<QString>>()>;
    using Writer = std::function<QCoro::Task<void>(QString text)>;

    explicit ColumnLayoutModel(Reader reader = nullptr, Writer writer = nullptr,
                               std::function<void()> onSaveFailed = nullptr, QObject* parent = nullptr);

    [[nodiscard]] const ColumnLayout& layout() const { return m_layout; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool disposed() const { return m_disposed; }
    // The shown columns in display order.
    [[nodiscard]] std::vector<const CatalogColumn*> visibleDefinitions() const;
    [[nodiscard]] QVariantList visibleColumns() const;
    [[nodiscard]] VisibleColumnsModel* columns() const { return m_columns; }
    Q_INVOKABLE [[nodiscard]] double width(const QString& key) const { return m_layout.widths.value(key); }

    // Reads and applies the stored layout, unless the user changed something meanwhile. Never fails.
    QCoro::Task<void> loadColumnLayout();
    // Changes one width in memory only (a drag in progress).
    Q_INVOKABLE void setColumnWidth(const QString& key, double width);
    // Queues a write of the layout as it is now.
    QCoro::Task<void> saveColumnLayout();
    Q_INVOKABLE void save();

    // Working copies for the column dialog; applyEdits takes them and saves.
    Q_INVOKABLE pelvoran::inventory::ColumnLayoutEditor* createEditor();
    Q_INVOKABLE void applyEdits(pelvoran::inventory::ColumnLayoutEditor* editor);
    QCoro::Task<void> applyEditsAndSave(ColumnLayout edited);

    void dispose();

Q_SIGNALS:
    void changed();

private:
    Reader m_reader;
    Writer m_writer;
    std::function<void()> m_onSaveFailed;
    ColumnLayout m_layout = ColumnLayout::defaults();
    int m_revision = 0;
    bool m_disposed = false;
    SerialChain m_saves;
    VisibleColumnsModel* m_columns;
};

}  // namespace pelvoran::inventory
