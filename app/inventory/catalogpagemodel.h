#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/clock.h"
#include "inventory/catalogresultlist.h"
#include "inventory/columnlayout.h"

namespace pelvoran::inventory {

// The catalogue page in one of its three modes ("catalog", "stock", "best"): the search text with its
// 250 ms delay, the in-stock filter, the sort, the column layout, the reload counter every product
// action bumps, and the stock mode's own paged list.
class CatalogPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(pelvoran::MessageHost* messages READ messages WRITE setMessages NOTIFY messagesChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY viewChanged)
    Q_PROPERTY(bool tableOnCompact READ tableOnCompact NOTIFY viewChanged)
    Q_PROPERTY(bool mobileView READ mobileView NOTIFY viewChanged)
    Q_PROPERTY(bool showViewSwitch READ showViewSwitch NOTIFY viewChanged)
    Q_PROPERTY(bool showColumnsButton READ showColumnsButton NOTIFY viewChanged)
    Q_PROPERTY(QString viewSwitchText READ viewSwitchText NOTIFY viewChanged)
    Q_PROPERTY(QString viewSwitchIcon READ viewSwitchIcon NOTIFY viewChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY viewChanged)
    Q_PROPERTY(bool stockMode READ stockMode NOTIFY modeChanged)
    Q_PROPERTY(bool bestSellers READ bestSellers NOTIFY modeChanged)
    Q_PROPERTY(bool sortable READ sortable NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString query READ query NOTIFY listChanged)
    Q_PROPERTY(bool inStock READ inStock WRITE setInStock NOTIFY listChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY listChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY listChanged)
    Q_PROPERTY(int offset READ offset NOTIFY listChanged)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(bool detailOpening READ detailOpening WRITE setDetailOpening NOTIFY detailOpeningChanged)
    Q_PROPERTY(pelvoran::inventory::ColumnLayoutModel* layout READ layout NOTIFY startedChanged)
    Q_PROPERTY(pelvoran::inventory::CatalogResultList* results READ results NOTIFY startedChanged)
    // Stock mode.
    Q_PROPERTY(bool stockShowsProgress READ stockShowsProgress NOTIFY stockChanged)
    Q_PROPERTY(bool stockHasError READ stockHasError NOTIFY stockChanged)
    Q_PROPERTY(QString stockError READ stockError NOTIFY stockChanged)
    Q_PROPERTY(bool stockEmpty READ stockEmpty NOTIFY stockChanged)
    Q_PROPERTY(QVariantList stockRows READ stockRows NOTIFY stockChanged)
    Q_PROPERTY(QString pagerText READ pagerText NOTIFY stockChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stockChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY stockChanged)
public:
    static constexpr int kSearchDelayMs = 250;
    static constexpr int kStockPageSize = 50;

    explicit CatalogPageModel(QObject* parent = nullptr);
    ~CatalogPageModel() override;

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] MessageHost* messages() const { return m_messages; }
    void setMessages(MessageHost* messages);
    [[nodiscard]] QString mode() const { return m_mode; }
    void setMode(const QString& mode);
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);
    [[nodiscard]] bool tableOnCompact() const { return m_tableOnCompact; }
    [[nodiscard]] bool mobileView() const { return m_compact && !m_tableOnCompact; }
    [[nodiscard]] bool showViewSwitch() const { return !stockMode() && m_compact; }
    [[nodiscard]] bool showColumnsButton() const { return !stockMode() && !mobileView(); }
    [[nodiscard]] QString viewSwitchText() const;
    [[nodiscard]] QString viewSwitchIcon() const;
    [[nodiscard]] QString filterLabel() const;
    [[nodiscard]] bool stockMode() const { return m_mode == QLatin1String("stock"); }
    [[nodiscard]] bool bestSellers() const { return m_mode == QLatin1String("best"); }
    [[nodiscard]] bool sortable() const { return m_mode == QLatin1String("catalog"); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    [[nodiscard]] QString query() const { return m_query; }
    [[nodiscard]] bool inStock() const { return m_inStock; }
    void setInStock(bool inStock);
    [[nodiscard]] QString sortKey() const { return m_sortKey; }
    [[nodiscard]] bool ascending() const { return m_ascending; }
    [[nodiscard]] int offset() const { return m_offset; }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool detailOpening() const { return m_detailOpening; }
    void setDetailOpening(bool opening);
    [[nodiscard]] ColumnLayoutModel* layout() const { return m_layout; }
    [[nodiscard]] CatalogResultList* results() const { return m_results; }

    [[nodiscard]] bool stockShowsProgress() const { return !m_stockValue && !m_stockError; }
    [[nodiscard]] bool stockHasError() const { return m_stockError.has_value(); }
    [[nodiscard]] QString stockError() const { return m_stockError.value_or(QString()); }
    [[nodiscard]] bool stockEmpty() const;
    [[nodiscard]] QVariantList stockRows() const { return m_stockRows; }
    [[nodiscard]] QString pagerText() const;
    [[nodiscard]] bool canGoBack() const { return m_offset != 0; }
    [[nodiscard]] bool canGoForward() const;

    // The query of the list as built now (without "offset" outside stock mode).
    [[nodiscard]] Json listQuery() const;
    [[nodiscard]] QString listPath() const;
    // "norvik.ui." + origin + "." + user id + ".catalog.columns"; none when the user id is not a text.
    [[nodiscard]] static std::optional<QString> layoutKey(SessionController* session);

    // Reloads the list when the page is still shown.
    Q_INVOKABLE void reloadCatalog();
    // A header tap: the other direction on the sort column, else ascending; nothing for best sellers.
    Q_INVOKABLE void tapSort(const QString& columnKey);
    Q_INVOKABLE void sort(const QString& columnKey, bool ascending);
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void retryStock();
    Q_INVOKABLE void toggleTableOnCompact();
    // Hands a row ({"id": …}) to the product detail, unless one is already loading.
    Q_INVOKABLE void openProductDetail(const QVariantMap& row);
    Q_INVOKABLE void openStockRow(int index);
    Q_INVOKABLE pelvoran::inventory::ColumnLayoutEditor* editColumns();
    Q_INVOKABLE void applyColumns(pelvoran::inventory::ColumnLayoutEditor* editor);
    // The dialog dismissed or "Vazgeç": every edit made in it is dropped.
    Q_INVOKABLE void discardColumns(pelvoran::inventory::ColumnLayoutEditor* editor);

    static const QString kSaveFailedText;

Q_SIGNALS:
    void sessionChanged();
    void messagesChanged();
    void modeChanged();
    void viewChanged();
    void searchTextChanged();
    void listChanged();
    void detailOpeningChanged();
    void startedChanged();
    void stockChanged();
    // The product detail connects here; the row is a record with at least "id".
    void productDetailRequested(const QVariantMap& row);

private:
    void start();
    void rebuild();
    void loadStock();
    QCoro::Task<void> runStockLoad(quint64 generation, Json query);
    // The rows of a stock answer; FormatError with the catalogue's inconsistent-answer text when its
    // figures cannot be counted.
    [[nodiscard]] static QVariantList stockRowsOf(const Json& answer);

    QPointer<SessionController> m_session;
    QPointer<MessageHost> m_messages;
    QString m_mode = QStringLiteral("catalog");
    bool m_complete = true;
    bool m_started = false;
    bool m_disposed = false;
    bool m_compact = false;
    bool m_tableOnCompact = false;
    QString m_searchText;
    Timer* m_searchTimer = nullptr;
    QString m_query;
    bool m_inStock = false;
    QString m_sortKey = QStringLiteral("olimpiaCode");
    bool m_ascending = true;
    int m_offset = 0;
    int m_reloadCounter = 0;
    bool m_detailOpening = false;
    ColumnLayoutModel* m_layout = nullptr;
    CatalogResultList* m_results = nullptr;

    quint64 m_stockGeneration = 0;
    std::optional<Json> m_stockValue;
    std::optional<QString> m_stockError;
    QVariantList m_stockRows;
};

// A stock-mode row as its card shows it; FormatError when its balances do not add up in 64 bits.
[[nodiscard]] QVariantMap stockRowView(const Json& variant);

}  // namespace pelvoran::inventory
