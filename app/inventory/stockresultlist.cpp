/*
 * Loads and shows one page of stock variants at a time. update and the pager moves store the
 * search, filter or offset, then call reload. reload numbers the request and starts load, which
 * fetches the products endpoint and drops any answer that is no longer the latest. A good answer
 * replaces the stored JSON and the rows built by stockRowView. A failure, or an answer whose rows
 * cannot be built, clears both and keeps the error text instead. pagerText and canGoForward read
 * the total from the stored answer.
 */
#include "inventory/stockresultlist.h"

#include <QStringList>
#include <algorithm>
#include <limits>

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "inventory/pagedrowcache.h"
#include "inventory/productgroup.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

namespace {

QString dashIfEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

void StockResultList::update(ApiClient* api, const QString& query, bool inStock) {
    m_api = api;
    m_query = query;
    m_inStock = inStock;
    reload();
}

Json StockResultList::query() const {
    Json query = Json::object();
    query["q"] = toStd(m_query);
    query["offset"] = m_offset;
    query["inStock"] = m_inStock;
    return query;
}

void StockResultList::reload() {
    // Each reload takes a new number. For example, if the pages at offsets 0 and 50 are requested
    // in quick succession and the answer for 0 arrives last, it is discarded.
    const quint64 generation = ++m_generation;
    load(generation, m_api, query());
}

void StockResultList::previousPage() {
    if (m_offset == 0) {
        return;
    }
    // Clamps at zero, so an offset of 30 would go to 0 rather than -20.
    m_offset = std::max(0, m_offset - kPageSize);
    reload();
}

void StockResultList::nextPage() {
    if (!canGoForward()) {
        return;
    }
    m_offset += kPageSize;
    reload();
}

QCoro::Task<void> StockResultList::load(quint64 generation, QPointer<ApiClient> api, Json query) {
    // Taken before the await, so a deleted list is noticed after the answer arrives.
    QPointer<StockResultList> self(this);
    if (!api) {
        co_return;
    }
    auto loading = api->getJson("products", std::move(query));
    auto loadingAttempt = attempt(std::move(loading));
    const Outcome<Json> answer = co_await std::move(loadingAttempt);
    if (!self || generation != m_generation) {
        co_return;
    }
    // rowsOf throws FormatError on inconsistent figures. attemptNow turns that into a failed
    // Outcome, so the bad answer is reported like a failed request.
    const Outcome<QVariantList> rows = answer.ok() ? attemptNow([&] { return rowsOf(answer.value()); })
                                                   : Outcome<QVariantList>(answer.failure());
    if (!rows.ok()) {
        m_error = rows.errorText();
        // The previous page is dropped on failure, so the error state shows instead of stale rows.
        m_value.reset();
        m_rows.clear();
    } else {
        m_error.reset();
        m_value = answer.value();
        m_rows = rows.value();
    }
    Q_EMIT stateChanged();
}

QVariantList StockResultList::rowsOf(const Json& answer) {
    QVariantList rows;
    const Json& items = memberOf(answer, "items");
    if (items.is_array()) {
        for (const auto& item : items) {
            // Items that are not objects are skipped without an error.
            if (item.is_object()) {
                rows.append(stockRowView(item));
            }
        }
    }
    return rows;
}

QString StockResultList::pagerText() const {
    if (!m_value) {
        return {};
    }
    // As received; a missing total reads as 0, as it does for the pager's buttons.
    const Json& total = memberOf(*m_value, "total");
    const QString totalText = total.is_null() ? QStringLiteral("0") : jsonText(total);
    // The range is 1-based. An offset of 50 with 20 rows reads "51–70"; an empty first page reads
    // "1–0".
    return totalText + QStringLiteral(" varyant · ") + QString::number(m_offset + 1) + QStringLiteral("–") +
           QString::number(m_offset + m_rows.size());
}

// Forward is possible only while the rows so far end before the total. For example, offset 50 with
// 50 rows and a total of 120 gives 100 < 120, so it is true.
bool StockResultList::canGoForward() const {
    if (!m_value || !m_value->is_object()) {
        return false;
    }
    // The next offset must still be a page index the list can hold.
    return m_offset <= std::numeric_limits<int>::max() - kPageSize &&
           m_offset + m_rows.size() < parseIntOrZero(m_value->value("total", Json()));
}

QVariantMap StockResultList::recordAt(int index) const {
    if (!m_value || index < 0 || index >= m_rows.size()) {
        return {};
    }
    // Each row map carries the record that a tap opens under "record".
    return m_rows.at(index).toMap().value(QStringLiteral("record")).toMap();
}

QVariantMap stockRowView(const Json& variant) {
    const ProductVariant p = ProductVariant::fromJson(variant);
    const std::optional<qint64> total = p.totalStock();
    // If the total cannot be computed, the whole page fails, since rowsOf lets this throw escape.
    if (!total) {
        throw FormatError(PagedRowCache::kInconsistentText);
    }
    const qint64 quantity = *total;
    QStringList racks;
    const Json balances = variant.value("balances", Json::array());
    if (balances.is_array()) {
        for (const auto& b : balances) {
            // A malformed balance counts as 0, so only positive balances reach the rack line.
            const qint64 q = parseIntOrZero(b.is_object() ? b.value("quantity", Json()) : Json());
            if (q > 0) {
                const Json rack = b.value("rack", Json::object());
                racks.append(rackLabel(rack) + QStringLiteral(": ") + valueText(b, "quantity"));
            }
        }
    }
    const QString info =
        QStringList{dashIfEmpty(p.position), dashIfEmpty(p.model), p.features}.join(QStringLiteral(" · "));
    return {
        {QStringLiteral("olimpiaCode"), dashIfEmpty(p.olimpiaCode)},
        {QStringLiteral("colorKey"), dashIfEmpty(p.colorKey)},
        {QStringLiteral("description"), dashIfEmpty(p.description)},
        {QStringLiteral("infoLine"), info},
        {QStringLiteral("variantLine"), formatVariantLabel(variant)},
        {QStringLiteral("rackLine"), racks.join(QStringLiteral(" · "))},
        {QStringLiteral("priceText"), p.priceConflict ? QStringLiteral("Fiyatı doğrula")
                                                      : formatMoney(variant.value("listPriceKurus", Json()))},
        {QStringLiteral("quantityText"), QString::number(quantity) + QStringLiteral(" adet")},
        {QStringLiteral("lowStock"), quantity < 1},
        {QStringLiteral("record"), p.toVariantMap()},
    };
}

}  // namespace pelvoran::inventory
