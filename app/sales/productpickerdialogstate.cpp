/*
 * Drives the product picker. Typed text waits kSearchDelayMs on a single-shot timer and then
 * becomes a query, fetched from "products" through a fresh AsyncLoader whose rows are copied into
 * the one RowListModel. start runs once, only after QML completion and with a session, and loads
 * the empty query first. pickProductVariant fetches the full product for a choosable row and emits
 * chosen. release stops the timer and turns later timeouts and picks into no-ops.
 */
#include "sales/productpickerdialogstate.h"

#include <QVariantList>

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "sales/records.h"

namespace pelvoran::sales {

QVariantMap productPickerRow(const Json& item) {
    const Json& conflict = memberOf(item, "priceConflict");
    // A row is choosable only when listPriceKurus is present and priceConflict is not true; a
    // missing or non-boolean conflict does not block it.
    const bool choosable =
        isPresent(item, "listPriceKurus") && !(conflict.is_boolean() && conflict.get<bool>());
    return {
        {QStringLiteral("id"), valueText(item, "id")},
        {QStringLiteral("title"),
         valueText(item, "olimpiaCode") + QStringLiteral(" · ") + valueText(item, "description")},
        {QStringLiteral("subtitle"), valueText(item, "colorKey") + QStringLiteral(" · ") +
                                         valueText(item, "position") + QStringLiteral(" · ") +
                                         valueText(item, "features")},
        {QStringLiteral("price"), formatMoney(memberOf(item, "listPriceKurus"))},
        {QStringLiteral("choosable"), choosable},
    };
}

ProductPickerDialogState::ProductPickerDialogState(QObject* parent)
    : PageModel(parent), m_rows(new RowListModel(this)) {
    // Both a session change and componentComplete call start, and whichever comes last finds both
    // conditions met.
    connect(this, &PageModel::sessionChanged, this, &ProductPickerDialogState::start);
}

void ProductPickerDialogState::componentComplete() {
    m_complete = true;
    start();
}

void ProductPickerDialogState::start() {
    // m_complete starts true and is cleared only by classBegin, so an object built outside QML
    // starts as soon as it has a session.
    if (m_started || !m_complete || !m_session) {
        return;
    }
    m_started = true;
    m_timer = m_session->clock()->createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        if (!m_released) {
            // The text is trimmed, so "ab " after "ab" gives the same query and showQuery skips
            // it.
            showQuery(m_searchText.trimmed());
        }
    });
    // The first list loads at once, for the empty query.
    showQuery(QString());
}

void ProductPickerDialogState::showQuery(const QString& query) {
    // m_loader is null before the first call, so the first, empty query is loaded even though
    // m_query already equals it.
    if (m_loader && query == m_query) {
        return;
    }
    m_query = query;
    // A fresh section per query: its own progress and error, and the old one's answer is dropped.
    if (m_loader) {
        m_loader->deleteLater();
    }
    m_loader = new AsyncLoader(this);
    QPointer<SessionController> session = m_session;
    // Captures the session pointer and the query by value rather than this, so a replaced loader's
    // running fetch never reads the picker's fields.
    m_loader->setLoader([session, query]() -> QCoro::Task<QVariant> {
        if (!session) {
            throw StateError(kSessionClosedText);
        }
        const ApiPath path{"products"};
        const Json parameters{{"q", toStd(query)}};
        auto task = session->apiClient().getJson(path, parameters);
        const Json answer = co_await std::move(task);
        const Json& items = memberOf(answer, "items");
        if (!items.is_array()) {
            throw FormatError(kBadAnswerText);
        }
        QVariantList rows;
        for (const Json& item : items) {
            rows.append(productPickerRow(item));
        }
        co_return QVariant(rows);
    });
    // Before the section sees the answer, so the rows it shows are already this query's.
    AsyncLoader* loader = m_loader;
    connect(loader, &AsyncLoader::outcomeChanged, this, [this, loader] {
        // Answers from a replaced loader are ignored; only the current loader's value fills the
        // rows.
        if (loader == m_loader && loader->hasValue()) {
            m_rows->setRows(loader->value().toList());
        }
    });
    m_loader->start();
    Q_EMIT queryChanged();
}

void ProductPickerDialogState::setSearchText(const QString& text) {
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Each change restarts the timer, so the query runs 250 ms after the last keystroke.
    if (m_timer && !m_released) {
        m_timer->stop();
        m_timer->start(kSearchDelayMs);
    }
}

void ProductPickerDialogState::pick(const QVariant& row) {
    pickProductVariant(row.toMap());
}

QCoro::Task<void> ProductPickerDialogState::pickProductVariant(QVariantMap row) {
    // Taps during a fetch, after release, without a session, or on a row that is not choosable do
    // nothing.
    if (m_busy || m_released || !m_session || !row.value(QStringLiteral("choosable")).toBool()) {
        co_return;
    }
    QPointer<ProductPickerDialogState> self(this);
    m_busy = true;
    Q_EMIT changed();
    auto task = m_session->apiClient().getJson({"products", row.value(QStringLiteral("id")).toString()});
    auto taskAttempt = attempt(std::move(task));
    Outcome<Json> outcome = co_await std::move(taskAttempt);
    if (!self || m_released) {
        co_return;
    }
    m_busy = false;
    if (outcome.ok() && outcome.value().is_object()) {
        Q_EMIT chosen(toVariant(outcome.value()));
    } else {
        // A success whose body is not an object is reported as kBadAnswerText.
        m_error = outcome.ok() ? kBadAnswerText : outcome.errorText();
    }
    Q_EMIT changed();
}

void ProductPickerDialogState::release() {
    m_released = true;
    if (m_timer) {
        m_timer->stop();
    }
}

}  // namespace pelvoran::sales
