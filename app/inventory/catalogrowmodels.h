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
// missing row asks the cache for its page; every change of the cache or the layout re-announces the
// cells, so rows whose request was dropped ask again. A change of total inserts or removes rows at
// the end and never resets the view.
class CatalogSheetModel : public QAbstractTableModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result list")
public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        RowStateRole,  // RowState
        PriceRole,     // a price column: aligned right
        OpensRole,     // the cell opens its own variant
        BoldRole,      // the "olimpiaCode" column
        OddRole,
        PlaceholderRole,  // the first cell of a row not loaded: its text
        // Everything a drawn cell needs but its text, in one value, so a reused cell reads three roles:
        // RowState in bits 0–1, then price (4), bold (8), opens (16), odd (32).
        FlagsRole
    };
    static constexpr int kPriceFlag = 4;
    static constexpr int kBoldFlag = 8;
    static constexpr int kOpensFlag = 16;
    static constexpr int kOddFlag = 32;
    Q_ENUM(Role)

    CatalogSheetModel(PagedRowCache* cache, ColumnLayoutModel* layout, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The record a tap on the cell opens: its colour's variant on a price cell that has one, else the
    // row's primary variant; an empty map when the row has none.
    Q_INVOKABLE [[nodiscard]] QVariantMap recordAt(int row, int column) const;
    Q_INVOKABLE void retry(int row);
    Q_INVOKABLE [[nodiscard]] double columnWidth(int column) const;
    Q_INVOKABLE [[nodiscard]] QString columnKey(int column) const;

Q_SIGNALS:
    void columnsChanged();

private:
    void syncRows();
    void syncColumns();
    PagedRowCache* m_cache;
    ColumnLayoutModel* m_layout;
    int m_rows = 0;
    QStringList m_columns;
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
    PagedRowCache* m_cache;
    int m_rows = 0;
    // Rows seen to be groups without variants, for the cache generation they were seen in. They take
    // no space, so a list could hold all of them in view at once; known, they need no page again after
    // theirs was evicted, and the list stops asking.
    mutable QSet<int> m_emptyRows;
    mutable quint64 m_emptyGeneration = 0;
};

}  // namespace pelvoran::inventory
