#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/apiclient.h"
#include "core/net/json.h"

namespace pelvoran::inventory {

// The stock mode's list: one page of 50 variants at a time, each as its card shows it, and the pager.
// The page hands it the search and the filter at every build; the offset is its own, and only an
// answer changes what it shows, so a page still loading keeps the last one on screen.
class StockResultList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue page")
    Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY stateChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stateChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY stateChanged)
public:
    static constexpr int kPageSize = 50;

    using QObject::QObject;

    // The page's fields at a build: loads the page at the current offset.
    void update(ApiClient* api, const QString& query, bool inStock);
    // The next update starts from the first page (a new search or filter).
    void toFirstPage() { m_offset = 0; }
    // Loads the shown page again ("Yeniden dene").
    Q_INVOKABLE void reload();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();

    // {"q", "offset", "inStock"}, as sent.
    [[nodiscard]] Json query() const;
    [[nodiscard]] int offset() const { return m_offset; }
    // Nothing to show yet: no answer and no failure.
    [[nodiscard]] bool initialLoading() const { return !m_value && !m_error; }
    [[nodiscard]] bool hasError() const { return m_error.has_value(); }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] bool empty() const { return m_value && m_rows.isEmpty(); }
    [[nodiscard]] QVariantList rows() const { return m_rows; }
    [[nodiscard]] QString pagerText() const;
    [[nodiscard]] bool canGoBack() const { return m_offset != 0; }
    [[nodiscard]] bool canGoForward() const;
    // The record a tap on the row opens; an empty map when there is none.
    Q_INVOKABLE [[nodiscard]] QVariantMap recordAt(int index) const;

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> load(quint64 generation, QPointer<ApiClient> api, Json query);
    // The rows of an answer; FormatError with the catalogue's inconsistent-answer text when its
    // figures cannot be counted.
    [[nodiscard]] static QVariantList rowsOf(const Json& answer);

    QPointer<ApiClient> m_api;
    QString m_query;
    bool m_inStock = false;
    int m_offset = 0;
    quint64 m_generation = 0;
    std::optional<Json> m_value;
    std::optional<QString> m_error;
    QVariantList m_rows;
};

// A stock row as its card shows it; FormatError when its balances do not add up in 64 bits.
[[nodiscard]] QVariantMap stockRowView(const Json& variant);

}  // namespace pelvoran::inventory
