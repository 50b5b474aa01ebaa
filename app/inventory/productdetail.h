#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "inventory/catalogpagemodel.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

// What the detail dialog shows of one product for a user with the given grants.
struct ProductDetailContent {
    QString title;
    QString description;
    QString infoLine;      // position · model · features
    QString variantLabel;  // empty: not shown
    QString priceLine;
    QString vehiclesLine;
    QStringList balanceLines;  // empty: "Raf atanmadı · stok yok"
    bool canCreateSubVariant = false;
    bool canVerifyPrice = false;
    bool canShip = false;
    bool canAdjustStock = false;
    QString saleLabel;
    bool saleEnabled = false;
};

[[nodiscard]] ProductDetailContent productDetailContent(
    const Json& product, const std::function<bool(const QString&)>& hasPermission, bool priceAuthority);

// The list-price entry: whole kuruş of at least 1, else the form's refusal text.
[[nodiscard]] qint64 listPriceFromEntry(const QString& text);

// One loaded product, as its detail dialog shows it. It does not refresh while open; the dialog
// reports the action the user chose and closes.
class ProductDetail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made when a product has loaded")
    Q_PROPERTY(QString productId READ productId CONSTANT)
    Q_PROPERTY(QString olimpiaCode READ olimpiaCode CONSTANT)
    Q_PROPERTY(QVariantMap record READ record CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString infoLine READ infoLine NOTIFY changed)
    Q_PROPERTY(QString variantLabel READ variantLabel NOTIFY changed)
    Q_PROPERTY(QString priceLine READ priceLine NOTIFY changed)
    Q_PROPERTY(bool priceConflict READ priceConflict NOTIFY changed)
    Q_PROPERTY(QString vehiclesLine READ vehiclesLine NOTIFY changed)
    Q_PROPERTY(QStringList balanceLines READ balanceLines NOTIFY changed)
    Q_PROPERTY(bool canCreateSubVariant READ canCreateSubVariant NOTIFY changed)
    Q_PROPERTY(bool canVerifyPrice READ canVerifyPrice NOTIFY changed)
    Q_PROPERTY(bool canShip READ canShip NOTIFY changed)
    Q_PROPERTY(bool canAdjustStock READ canAdjustStock NOTIFY changed)
    Q_PROPERTY(QString saleLabel READ saleLabel NOTIFY changed)
    Q_PROPERTY(bool saleEnabled READ saleEnabled NOTIFY changed)
    Q_PROPERTY(QString chosenAction READ chosenAction NOTIFY chosenActionChanged)
public:
    ProductDetail(SessionController* session, Json product, QObject* parent = nullptr);

    [[nodiscard]] const Json& product() const { return m_product; }
    [[nodiscard]] const ProductVariant& variant() const { return m_variant; }
    [[nodiscard]] QString productId() const { return m_variant.id; }
    [[nodiscard]] QString olimpiaCode() const { return m_variant.olimpiaCode; }
    [[nodiscard]] QVariantMap record() const;
    [[nodiscard]] const ProductDetailContent& content() const { return m_content; }
    [[nodiscard]] QString title() const { return m_content.title; }
    [[nodiscard]] QString description() const { return m_content.description; }
    [[nodiscard]] QString infoLine() const { return m_content.infoLine; }
    [[nodiscard]] QString variantLabel() const { return m_content.variantLabel; }
    [[nodiscard]] QString priceLine() const { return m_content.priceLine; }
    [[nodiscard]] bool priceConflict() const { return m_variant.priceConflict; }
    [[nodiscard]] QString vehiclesLine() const { return m_content.vehiclesLine; }
    [[nodiscard]] QStringList balanceLines() const { return m_content.balanceLines; }
    [[nodiscard]] bool canCreateSubVariant() const { return m_content.canCreateSubVariant; }
    [[nodiscard]] bool canVerifyPrice() const { return m_content.canVerifyPrice; }
    [[nodiscard]] bool canShip() const { return m_content.canShip; }
    [[nodiscard]] bool canAdjustStock() const { return m_content.canAdjustStock; }
    [[nodiscard]] QString saleLabel() const { return m_content.saleLabel; }
    [[nodiscard]] bool saleEnabled() const { return m_content.saleEnabled; }
    [[nodiscard]] QString chosenAction() const { return m_chosenAction; }

    // Called by the dialog's buttons before it closes: "sub-variant", "verify-price", "shipment",
    // "stock" or "sale". Actions the user may not take are ignored.
    Q_INVOKABLE void choose(const QString& action);

Q_SIGNALS:
    void changed();
    void chosenActionChanged();

private:
    void rebuild();

    QPointer<SessionController> m_session;
    Json m_product;
    ProductVariant m_variant;
    ProductDetailContent m_content;
    QString m_chosenAction;
};

// The per-product actions of a catalogue page: opens the detail of a tapped row and every dialog
// that starts from it, each over the page that owns this object. After every write it asks the page
// to reload (reloadRequested); once the page is gone, nothing more happens.
class ProductActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(pelvoran::MessageHost* messages READ messages WRITE setMessages NOTIFY messagesChanged)
    // The catalogue page state it serves: its row taps open the detail, its detail-opening flag is the
    // one this object keeps, and its list reloads after each write.
    Q_PROPERTY(
        pelvoran::inventory::CatalogPageModel* catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    // The item the dialogs belong to; the QML parent when not set.
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
public:
    explicit ProductActions(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] MessageHost* messages() const { return m_messages; }
    void setMessages(MessageHost* messages);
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
    void sessionChanged();
    void messagesChanged();
    void catalogChanged();
    void contextChanged();
    void openingChanged();
    // reloadCatalog: the page reloads its list if it is still shown.
    void reloadRequested();
    // A product detail dialog is on screen (for the page's own bookkeeping and tests).
    void detailShown(pelvoran::inventory::ProductDetail* detail);

private:
    void setOpening(bool opening);
    void showMessage(const QString& text);
    void reloadCatalog();
    QCoro::Task<void> runAction(QPointer<ProductDetail> detail, QString action);
    // Shows a form; when it has closed, its failure (if any) as a message, then the catalogue reloads.
    QCoro::Task<void> runFormThenReload(RecordFormOptions options);

    QPointer<SessionController> m_session;
    QPointer<MessageHost> m_messages;
    QPointer<CatalogPageModel> m_catalog;
    QMetaObject::Connection m_catalogTaps;
    QPointer<QObject> m_context;
    bool m_opening = false;
    quint64 m_flow = 0;  // the latest detail flow, the one that owns the opening flag
};

}  // namespace pelvoran::inventory
