#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include "inventory/columnlayoutmodel.h"
#include "inventory/pagedrowcache.h"

namespace pelvoran::inventory {

// What a row of the cache is at the moment it is drawn.
enum class RowState { Loaded = 0, Loading = 1, Failed = 2 };

// The sheet table's cells: one row per cache row, one column per visible layout column. Reading a
// missing row asks the cache for its page. A page's change re-announces that page's rows only (and
// those of a page dropped at the limit, so they ask again); a change of the layout re-announces every
// cell. A change of total inserts or removes rows at the end and never resets the view.
class CatalogSheetModel : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result list")
    // The visible columns' labels, which a screen reader says of a cell besides its text.
    Q_PROPERTY(QStringList columnLabels READ columnLabels NOTIFY columnsChanged FINAL)
    // Where the grid line after each shown column lies, in the rows' coordinates (1 px between columns).
    Q_PROPERTY(QVariantList columnEdges READ columnEdges NOTIFY columnsChanged FINAL)
public:
    enum Role {
        // What the cell shows: its text, or on the first cell of a row not loaded the row's note.
        TextRole = Qt::UserRole + 1,
        LookRole,  // a CellLook
        // The column's own look whatever the row's state (Plain, Code or Price), so a view can keep
        // the cells of like columns together.
        KindRole
    };
    Q_ENUM(Role)

    // How a cell is drawn, one value so each of the cell's bindings reads one plain number.
    enum CellLook {
        Plain,
        Code,     // the "olimpiaCode" column: bold
        Price,    // a price column: aligned right
        Link,     // a price cell that opens its own variant
        Loading,  // a cell of a row whose page is on its way
        Failed    // a cell of a row whose page failed: the first one offers the retry
    };
    Q_ENUM(CellLook)

    CatalogSheetModel(PagedRowCache* cache, ColumnLayoutModel* layout, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The record a tap on the cell opens: its colour's variant on a price cell that has one, else the
    // row's primary variant; an empty map when the row has none.
    Q_INVOKABLE [[nodiscard]] QVariantMap recordAt(int row, int column) const;
    // A loaded cell's text, for its tooltip; empty while the row is not loaded.
    Q_INVOKABLE [[nodiscard]] QString tipText(int row, int column) const;
    Q_INVOKABLE void retry(int row);
    Q_INVOKABLE [[nodiscard]] double columnWidth(int column) const;
    Q_INVOKABLE [[nodiscard]] QString columnKey(int column) const;
    [[nodiscard]] QStringList columnLabels() const;
    [[nodiscard]] QVariantList columnEdges() const;

Q_SIGNALS:
    void columnsChanged();

private:
    void syncRows();
    void announcePages(const QList<int>& starts);
    void syncColumns();
    void keepLabels();
    PagedRowCache* m_cache;
    ColumnLayoutModel* m_layout;
    int m_rows = 0;
    QStringList m_columns;
    QStringList m_labels;  // every cell reads them
};

// The mobile list's cards, from the same cache.
class CatalogCardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result list")
public:
    enum Role {
        RowStateRole = Qt::UserRole + 1,
        EmptyGroupRole,  // a group without variants takes no space
        BadgeRole,
        VehiclesRole,
        DetailRole,
        PriceButtonsRole  // texts, one per variant in list order
    };

    explicit CatalogCardModel(PagedRowCache* cache, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The primary variant (variant < 0) or the variant at that position.
    Q_INVOKABLE [[nodiscard]] QVariantMap recordAt(int row, int variant = -1) const;
    Q_INVOKABLE void retry(int row);

private:
    void syncRows();
    void announcePages(const QList<int>& starts);
    PagedRowCache* m_cache;
    int m_rows = 0;
    // Rows seen to be groups without variants, for the cache generation they were seen in. They take
    // no space, so a list could hold all of them in view at once; known, they need no page again after
    // theirs was evicted, and the list stops asking.
    mutable QSet<int> m_emptyRows;
    mutable quint64 m_emptyGeneration = 0;
};

}  // namespace pelvoran::inventory
