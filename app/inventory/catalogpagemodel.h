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
#include "core/net/apipath.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/clock.h"
#include "core/shell/pagemodel.h"
#include "inventory/catalogresultlist.h"
#include "inventory/columnlayoutmodel.h"
#include "inventory/stockresultlist.h"

namespace pelvoran::inventory {

// The catalogue page in one of its three modes ("catalog", "stock", "best"): the search text with its
// 250 ms delay, the in-stock filter, the sort, the column layout and the reload counter every product
// action bumps. Its lists are the sheet's (results) and the stock mode's (stock); every row view hands
// a tapped record to openProductDetail, the one way to the product actions.
class CatalogPageModel : public pelvoran::PageModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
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
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(bool detailOpening READ detailOpening WRITE setDetailOpening NOTIFY detailOpeningChanged)
    Q_PROPERTY(pelvoran::inventory::ColumnLayoutModel* layout READ layout NOTIFY startedChanged)
    Q_PROPERTY(pelvoran::inventory::CatalogResultList* results READ results NOTIFY startedChanged)
    Q_PROPERTY(pelvoran::inventory::StockResultList* stock READ stock NOTIFY startedChanged)
public:
    static constexpr int kSearchDelayMs = 250;

    explicit CatalogPageModel(QObject* parent = nullptr);
    ~CatalogPageModel() override;

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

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
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool detailOpening() const { return m_detailOpening; }
    void setDetailOpening(bool opening);
    [[nodiscard]] ColumnLayoutModel* layout() const { return m_layout; }
    [[nodiscard]] CatalogResultList* results() const { return m_results; }
    [[nodiscard]] StockResultList* stock() const { return m_stock; }

    // The sheet list's query as built now (the stock list builds its own, with its offset).
    [[nodiscard]] Json listQuery() const;
    [[nodiscard]] ApiPath listPath() const;
    // "norvik.ui." + origin + "." + user id + ".catalog.columns"; none when the user id is not a text.
    [[nodiscard]] static std::optional<QString> layoutKey(SessionController* session);

    // Reloads the list when the page is still shown.
    Q_INVOKABLE void reloadCatalog();
    // A header tap: the other direction on the sort column, else ascending; nothing for best sellers.
    Q_INVOKABLE void tapSort(const QString& columnKey);
    Q_INVOKABLE void sort(const QString& columnKey, bool ascending);
    Q_INVOKABLE void toggleTableOnCompact();
    // Hands a row ({"id": …}) to the product detail (productDetailRequested), unless one is already
    // loading.
    Q_INVOKABLE void openProductDetail(const QVariantMap& row);
    Q_INVOKABLE pelvoran::inventory::ColumnLayoutEditor* editColumns();
    Q_INVOKABLE void applyColumns(pelvoran::inventory::ColumnLayoutEditor* editor);
    // The dialog dismissed or "Vazgeç": every edit made in it is dropped.
    Q_INVOKABLE void discardColumns(pelvoran::inventory::ColumnLayoutEditor* editor);

    static const QString kSaveFailedText;

Q_SIGNALS:
    void modeChanged();
    void viewChanged();
    void searchTextChanged();
    void listChanged();
    void detailOpeningChanged();
    void startedChanged();
    // The page hands this to its product actions; the row is a record with at least "id".
    void productDetailRequested(const QVariantMap& row);

private:
    void start();
    void rebuild();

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
    int m_reloadCounter = 0;
    bool m_detailOpening = false;
    ColumnLayoutModel* m_layout = nullptr;
    CatalogResultList* m_results = nullptr;
    StockResultList* m_stock = nullptr;
};

}  // namespace pelvoran::inventory
