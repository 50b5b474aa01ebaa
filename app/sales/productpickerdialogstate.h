#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/forms/rowlistmodel.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/clock.h"
#include "core/shell/pagemodel.h"

namespace pelvoran::sales {

// One catalogue item as the picker lists it: title, subtitle, price and whether it can be chosen (a
// list price and no price conflict).
[[nodiscard]] QVariantMap productPickerRow(const Json& item);

// One showing of the product picker: the search text with its 250 ms delay, one list section per
// query, and the fetch of the chosen variant in full. After release() nothing is searched or handed
// back any more. The rows shown are those of the last query answered, taken in place, so a new answer
// changes the texts of the rows on screen instead of making the list anew.
class ProductPickerDialogState : public pelvoran::PageModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader NOTIFY queryChanged)
    Q_PROPERTY(pelvoran::RowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    static constexpr int kSearchDelayMs = 250;

    explicit ProductPickerDialogState(QObject* parent = nullptr);

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    [[nodiscard]] QString query() const { return m_query; }
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] RowListModel* rows() const { return m_rows; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }

    // A row's tap: fetches its variant unless busy or the row cannot be chosen.
    Q_INVOKABLE void pick(const QVariant& row);
    QCoro::Task<void> pickProductVariant(QVariantMap row);
    // The dialog has closed.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void searchTextChanged();
    void queryChanged();
    void changed();
    // The full variant of the chosen row; the dialog closes with it.
    void chosen(const QVariant& variant);

private:
    void start();
    void showQuery(const QString& query);

    Timer* m_timer = nullptr;
    AsyncLoader* m_loader = nullptr;
    RowListModel* m_rows;
    QString m_searchText;
    QString m_query;
    QString m_error;
    bool m_busy = false;
    bool m_complete = true;
    bool m_started = false;
    bool m_released = false;
};

}  // namespace pelvoran::sales
