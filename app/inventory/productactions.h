#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/productdetail.h"

namespace pelvoran::inventory {

// The per-product actions of a catalogue page: opens the detail of a tapped row and every dialog
// that starts from it, each over the page that owns this object. After every write it asks the page
// to reload (reloadRequested); once the page is gone, nothing more happens.
class ProductActions : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    // The catalogue page state it serves: its detail-opening flag is the one this object keeps, and its
    // list reloads after each write. Its row taps reach openProductDetail through the page.
    Q_PROPERTY(
        pelvoran::inventory::CatalogPageModel* catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    // The item the dialogs belong to; the QML parent when not set.
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
public:
    explicit ProductActions(QObject* parent = nullptr) : PageModel(parent) {}

    [[nodiscard]] CatalogPageModel* catalog() const { return m_catalog; }
    void setCatalog(CatalogPageModel* catalog);
    [[nodiscard]] QObject* context() const;
    void setContext(QObject* context);
    [[nodiscard]] bool opening() const { return m_opening || (m_catalog && m_catalog->detailOpening()); }

    // A catalogue row (any record with "id"). Ignored, returning false, while a product loads.
    Q_INVOKABLE bool openProductDetail(const QVariant& row);
    bool openProductDetail(const Json& row);

    // The dialog flows, also started on their own by tests; each completes when its last dialog
    // has closed.
    QCoro::Task<void> showProductDetail(QString productId);
    QCoro::Task<void> verifyListPrice(QPointer<ProductDetail> detail);
    QCoro::Task<void> createSubVariant(QPointer<ProductDetail> detail);
    QCoro::Task<void> openStockOperation(QPointer<ProductDetail> detail);
    QCoro::Task<void> openShipmentFromCatalog(QPointer<ProductDetail> detail);
    QCoro::Task<void> sellFromCatalog(QPointer<ProductDetail> detail);

Q_SIGNALS:
    void catalogChanged();
    void contextChanged();
    void openingChanged();
    // reloadCatalog: the page reloads its list if it is still shown.
    void reloadRequested();

private:
    void setOpening(bool opening);
    void reloadCatalog();
    QCoro::Task<void> runAction(QPointer<ProductDetail> detail, QString action);
    // Once an action's dialog is up (running just started): waits until it has closed; its value, or
    // nothing when it failed (said in a message) or this object has gone.
    template <typename T>
    QCoro::Task<std::optional<T>> whenClosed(QCoro::Task<T> running);
    // Shows a form; when it has closed, its failure (if any) as a message, then the catalogue reloads.
    QCoro::Task<void> runFormThenReload(RecordFormOptions options);

    QPointer<CatalogPageModel> m_catalog;
    QPointer<QObject> m_context;
    bool m_opening = false;
    quint64 m_flow = 0;  // the latest detail flow, the one that owns the opening flag
};

}  // namespace pelvoran::inventory
