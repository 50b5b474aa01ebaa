/*
 * Feeds two Qt views from one shared PagedRowCache: a table whose columns follow the layout's
 * visible keys, and a card list. Each keeps its own row count and moves it to the cache's total by
 * inserting or removing rows at the end. When pages change, each re-announces only the row ranges
 * of the page starts the cache lists. Reading a row the cache lacks returns a loading or failed
 * state and asks the cache for that page. For a loaded row, a ProductGroup built from the record
 * supplies the text, the look and the record a tap opens.
 */
#include "inventory/catalogrowmodels.h"

#include "core/forms/showntext.h"
#include "inventory/productgroup.h"

#include <algorithm>
#include <vector>

namespace pelvoran::inventory {

namespace {

// Moves a view's row count to the cache's total with inserts or removes at the end.
template <typename Model, typename Begin, typename End, typename BeginRemove, typename EndRemove>
void moveRowCount(Model* model, int& rows, int total, Begin beginInsert, End endInsert,
                  BeginRemove beginRemove, EndRemove endRemove) {
    // Example: with 100 rows and a total of 150 this inserts rows 100..149; with a total of 40 it
    // removes rows 40..99; an equal total does nothing.
    if (total > rows) {
        beginInsert(rows, total - 1);
        rows = total;
        endInsert();
    } else if (total < rows) {
        beginRemove(total, rows - 1);
        rows = total;
        endRemove();
    }
    (void)model;
}

// The row ranges a list of page starts covers in a view of rows rows, neighbouring pages joined.
std::vector<std::pair<int, int>> pageRanges(QList<int> starts, int rows) {
    // Sorting first lets each page join the range before it in one pass.
    std::sort(starts.begin(), starts.end());
    std::vector<std::pair<int, int>> ranges;
    for (int start : starts) {
        // The page's last row is clipped to the view. A start that is negative, or at or beyond
        // rows, gives last < start and is skipped.
        const int last = std::min(start + PagedRowCache::kPageSize, rows) - 1;
        if (start < 0 || start > last) {
            continue;
        }
        // With page size P, starts {P, 0} and 2P+10 rows: 0 gives 0..P-1, then P touches it (P <=
        // P-1+1) and widens it to 0..2P-1, so one range is emitted.
        if (!ranges.empty() && start <= ranges.back().second + 1) {
            ranges.back().second = std::max(ranges.back().second, last);
        } else {
            ranges.emplace_back(start, last);
        }
    }
    return ranges;
}

}  // namespace

CatalogSheetModel::CatalogSheetModel(PagedRowCache* cache, ColumnLayoutModel* layout, QObject* parent)
    : QAbstractTableModel(parent), m_cache(cache), m_layout(layout) {
    // Snapshots the columns and row count so the first counts a view reads match the cache and
    // layout before any signal arrives.
    m_columns = m_layout->layout().visibleKeys();
    keepLabels();
    m_rows = m_cache->total();
    connect(m_cache, &PagedRowCache::changed, this, &CatalogSheetModel::syncRows);
    connect(m_cache, &PagedRowCache::pagesChanged, this, &CatalogSheetModel::announcePages);
    connect(m_layout, &ColumnLayoutModel::changed, this, &CatalogSheetModel::syncColumns);
}

void CatalogSheetModel::keepLabels() {
    m_labels.clear();
    for (const QString& key : m_columns) {
        const CatalogColumn* c = catalogColumn(key);
        // An unknown key still gets an empty label, so m_labels stays index-aligned with
        // m_columns.
        m_labels.append(c ? c->label : QString());
    }
}

void CatalogSheetModel::syncRows() {
    moveRowCount(
        this, m_rows, m_cache->total(), [this](int a, int b) { beginInsertRows({}, a, b); },
        [this] { endInsertRows(); }, [this](int a, int b) { beginRemoveRows({}, a, b); },
        [this] { endRemoveRows(); });
}

void CatalogSheetModel::announcePages(const QList<int>& starts) {
    // With no columns there are no cells to announce.
    if (m_columns.isEmpty()) {
        return;
    }
    const int lastColumn = static_cast<int>(m_columns.size()) - 1;
    for (const auto& [first, last] : pageRanges(starts, m_rows)) {
        // KindRole is left out because it depends only on the column, not on the row's page.
        Q_EMIT dataChanged(index(first, 0), index(last, lastColumn), {TextRole, LookRole});
    }
}

void CatalogSheetModel::syncColumns() {
    const QStringList next = m_layout->layout().visibleKeys();
    const int before = static_cast<int>(m_columns.size());
    const int after = static_cast<int>(next.size());
    // Columns are only added or removed at the end; every cell is then re-announced, because the
    // keys at existing positions may have changed too.
    if (after > before) {
        beginInsertColumns({}, before, after - 1);
        m_columns = next;
        keepLabels();
        endInsertColumns();
    } else if (after < before) {
        beginRemoveColumns({}, after, before - 1);
        m_columns = next;
        keepLabels();
        endRemoveColumns();
    } else {
        // Same count but possibly different keys: the structure stays, and only the labels and the
        // cells below are refreshed.
        m_columns = next;
        keepLabels();
    }
    if (m_rows > 0 && !m_columns.isEmpty()) {
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_columns.size()) - 1));
    }
    // Tells the labels and edges properties to be read again.
    Q_EMIT columnsChanged();
}

int CatalogSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int CatalogSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CatalogSheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size() ||
        (role != TextRole && role != LookRole && role != KindRole)) {
        return {};
    }
    const int row = index.row();
    const QString& key = m_columns.at(index.column());
    const CatalogColumn* c = catalogColumn(key);
    // Price wins over Code, so a price column keyed "olimpiaCode" would still be drawn as a price.
    const CellLook kind = c && c->price ? Price : key == QLatin1String("olimpiaCode") ? Code : Plain;
    if (role == KindRole) {
        return kind;
    }
    const Json* record = m_cache->rowAt(row);
    if (!record) {
        // Asks for the page on every read of a missing cell, including a failed one; the cache
        // decides what a repeat request does.
        m_cache->requestPage(row);
        const bool failed = m_cache->pageErrorAt(row).has_value();
        if (role == LookRole) {
            return failed ? Failed : Loading;
        }
        // Only the first cell carries the row's note; e.g. row index 41 shows "42 · Yükleniyor…"
        // while loading.
        if (index.column() != 0) {
            return QString();
        }
        return failed ? QStringLiteral("Yüklenemedi · Yeniden dene")
                      : QString::number(row + 1) + QStringLiteral(" · Yükleniyor…");
    }
    const ProductGroup group(*record);
    if (role == TextRole) {
        return shownText(group.cellText(key));
    }
    // A price cell becomes a Link only when the group has a variant for that column's key.
    return kind == Price && group.cellVariant(key) ? Link : kind;
}

QHash<int, QByteArray> CatalogSheetModel::roleNames() const {
    return {{TextRole, "cellText"}, {LookRole, "look"}, {KindRole, "kind"}};
}

QVariantMap CatalogSheetModel::recordAt(int row, int column) const {
    const Json* record = m_cache->rowAt(row);
    if (!record) {
        return {};
    }
    const ProductGroup group(*record);
    // An out-of-range column, or a cell without its own variant, falls back to the row's primary
    // variant.
    const Json* v =
        column >= 0 && column < m_columns.size() ? group.cellVariant(m_columns.at(column)) : nullptr;
    if (!v) {
        v = group.primary();
    }
    return v ? toVariant(*v).toMap() : QVariantMap();
}

QString CatalogSheetModel::tipText(int row, int column) const {
    const Json* record = m_cache->rowAt(row);
    return record && column >= 0 && column < m_columns.size()
               ? shownText(ProductGroup(*record).cellText(m_columns.at(column)))
               : QString();
}

void CatalogSheetModel::retry(int row) {
    m_cache->retryPage(row);
}

double CatalogSheetModel::columnWidth(int column) const {
    return column >= 0 && column < m_columns.size() ? m_layout->width(m_columns.at(column)) : 0;
}

QString CatalogSheetModel::columnKey(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : QString();
}

QVariantList CatalogSheetModel::columnEdges() const {
    QVariantList edges;
    double x = 0;
    for (int column = 0; column < m_columns.size(); ++column) {
        const double width = columnWidth(column);
        // Zero-width columns take no edge and no gap. Widths 100, 0, 80 give edges [100, 181],
        // with 1 px after each shown column.
        if (width <= 0) {
            continue;
        }
        x += width;
        edges.append(x);
        x += 1;
    }
    return edges;
}

QStringList CatalogSheetModel::columnLabels() const {
    return m_labels;
}

CatalogCardModel::CatalogCardModel(PagedRowCache* cache, QObject* parent)
    : QAbstractListModel(parent), m_cache(cache) {
    m_rows = m_cache->total();
    connect(m_cache, &PagedRowCache::changed, this, &CatalogCardModel::syncRows);
    connect(m_cache, &PagedRowCache::pagesChanged, this, &CatalogCardModel::announcePages);
}

void CatalogCardModel::syncRows() {
    moveRowCount(
        this, m_rows, m_cache->total(), [this](int a, int b) { beginInsertRows({}, a, b); },
        [this] { endInsertRows(); }, [this](int a, int b) { beginRemoveRows({}, a, b); },
        [this] { endRemoveRows(); });
}

void CatalogCardModel::announcePages(const QList<int>& starts) {
    for (const auto& [first, last] : pageRanges(starts, m_rows)) {
        Q_EMIT dataChanged(index(first), index(last));
    }
}

int CatalogCardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant CatalogCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) {
        return {};
    }
    const int row = index.row();
    // Empty-row memory is only valid for one cache generation, so it is dropped as soon as the
    // cache has been reset.
    if (m_emptyGeneration != m_cache->generation()) {
        m_emptyRows.clear();
        m_emptyGeneration = m_cache->generation();
    }
    // Known empty groups are answered without touching the cache, so scrolling over them never
    // requests their evicted page again.
    if (m_emptyRows.contains(row)) {
        switch (role) {
            case RowStateRole:
                return static_cast<int>(RowState::Loaded);
            case EmptyGroupRole:
                return true;
            case PriceButtonsRole:
                return QStringList();
            default:
                return QString();
        }
    }
    const Json* record = m_cache->rowAt(row);
    if (!record) {
        const bool failed = m_cache->pageErrorAt(row).has_value();
        // A failed page waits for the user's retry.
        if (!failed) {
            m_cache->requestPage(row);
        }
        switch (role) {
            case RowStateRole:
                return static_cast<int>(failed ? RowState::Failed : RowState::Loading);
            case EmptyGroupRole:
                return false;
            case PriceButtonsRole:
                return QStringList();
            default:
                return QString();
        }
    }
    const ProductGroup group(*record);
    // The row is remembered under the generation set above, so later reads skip the cache.
    if (group.isEmpty()) {
        m_emptyRows.insert(row);
    }
    switch (role) {
        case RowStateRole:
            return static_cast<int>(RowState::Loaded);
        case EmptyGroupRole:
            return group.isEmpty();
        case BadgeRole:
            return group.badgeText();
        case VehiclesRole:
            return group.vehicles().join(QStringLiteral(" / "));
        case DetailRole:
            return group.detailLine();
        case PriceButtonsRole: {
            QStringList texts;
            // One text per variant, in the group's variant order, matching the index recordAt
            // accepts.
            for (const auto& v : group.variants()) {
                texts.append(ProductGroup::priceButtonText(v));
            }
            return texts;
        }
        default:
            return {};
    }
}

QHash<int, QByteArray> CatalogCardModel::roleNames() const {
    return {{RowStateRole, "rowState"}, {EmptyGroupRole, "emptyGroup"}, {BadgeRole, "badge"},
            {VehiclesRole, "vehicles"}, {DetailRole, "detail"},         {PriceButtonsRole, "priceButtons"}};
}

QVariantMap CatalogCardModel::recordAt(int row, int variant) const {
    const Json* record = m_cache->rowAt(row);
    if (!record) {
        return {};
    }
    const ProductGroup group(*record);
    const Json* v = group.primary();
    // Only an in-range index replaces the primary; anything else, -1 included, keeps the primary.
    if (variant >= 0 && static_cast<size_t>(variant) < group.variants().size()) {
        v = &group.variants()[static_cast<size_t>(variant)];
    }
    // A missing or non-object variant yields an empty map.
    return v && v->is_object() ? toVariant(*v).toMap() : QVariantMap();
}

void CatalogCardModel::retry(int row) {
    m_cache->retryPage(row);
}

}  // namespace pelvoran::inventory
