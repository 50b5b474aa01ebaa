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

#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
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

}  // namespace pelvoran::inventory
