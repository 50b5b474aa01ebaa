/*
 * Turns one product record into the texts and action flags of its detail dialog, and keeps a
 * ProductDetail whose content is rebuilt from the session's current grants. productDetailContent
 * depends only on the record, a permission test and the price-authority flag. ProductDetail calls
 * it at construction and on every session change, emitting changed each time. choose accepts an
 * action only when the latest content allows it, so a grant lost after the dialog opened also
 * blocks that action.
 */
#include "inventory/productdetail.h"

#include "core/forms/formatters.h"
#include "core/forms/showntext.h"
#include "core/net/errors.h"

namespace pelvoran::inventory {

ProductDetailContent productDetailContent(const Json& product,
                                          const std::function<bool(const QString&)>& hasPermission,
                                          bool priceAuthority) {
    const ProductVariant v = ProductVariant::fromJson(product);
    ProductDetailContent c;
    c.title = v.olimpiaCode + QStringLiteral(" · ") + v.colorKey;
    c.description = v.description;
    // All three parts are joined, empty ones included.
    c.infoLine = QStringList{v.position, v.model, v.features}.join(QStringLiteral(" · "));
    c.variantLabel = formatVariantLabel(product);
    // A price conflict replaces the price line entirely; otherwise the raw listPriceKurus goes to
    // formatMoney, or a null Json when the record is not an object or has no price.
    c.priceLine =
        v.priceConflict
            ? QStringLiteral("Fiyat çakışması — onay gerekli")
            : QStringLiteral("Liste fiyatı: ") +
                  formatMoney(product.is_object() ? product.value("listPriceKurus", Json()) : Json());
    c.vehiclesLine = QStringLiteral("Uyumlu araçlar: ") + v.vehicleNames.join(QStringLiteral(" / "));
    // Quantities are shown as sent, so they are read from the record itself.
    const Json balances = product.is_object() ? product.value("balances", Json::array()) : Json::array();
    if (balances.is_array()) {
        for (const Json& balance : balances) {
            const Json rack = balance.is_object() ? balance.value("rack", Json()) : Json();
            const Json quantity = balance.is_object() ? balance.value("quantity", Json()) : Json();
            c.balanceLines << rackLabel(rack) + QStringLiteral(": ") + jsonText(quantity) +
                                  QStringLiteral(" adet");
        }
    }
    // Shipment and stock adjustment share the stock.adjust grant. Creating a sub-variant needs
    // catalog.manage and a variant that is not itself a sub-variant.
    const bool manage = hasPermission(QStringLiteral("catalog.manage"));
    c.canCreateSubVariant = manage && !v.isSubVariant();
    c.canVerifyPrice = manage && priceAuthority;
    c.canShip = hasPermission(QStringLiteral("stock.adjust"));
    c.canAdjustStock = c.canShip;
    c.saleLabel = hasPermission(QStringLiteral("sale.create")) ? QStringLiteral("Fiyat ver / Satış")
                                                               : QStringLiteral("İndirim hesapla");
    // Selling is enabled by the record alone: the sale.create grant only picks the label, while a
    // conflict or a missing list price disables it.
    c.saleEnabled = !v.priceConflict && v.listPriceKurus.has_value();
    return c;
}

qint64 listPriceFromEntry(const QString& text) {
    const std::optional<qint64> amount = parseKurusNonNegative(text);
    // An unparsable entry and a zero amount are both refused by throwing: "0" throws, while a
    // positive amount is returned as is.
    if (!amount || *amount < 1) {
        throw ApiError(QStringLiteral("Geçerli bir fiyat girin."));
    }
    return *amount;
}

// ---- ProductDetail

ProductDetail::ProductDetail(SessionController* session, Json product, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_product(std::move(product)),
      m_variant(ProductVariant::fromJson(m_product)) {
    rebuild();
    if (m_session) {
        connect(m_session, &SessionController::changed, this, &ProductDetail::rebuild);
    }
}

QVariantMap ProductDetail::record() const {
    return toShownVariant(m_product).toMap();
}

void ProductDetail::rebuild() {
    QPointer<SessionController> session = m_session;
    // The lambda holds a QPointer, so once the session is destroyed every permission reads false
    // and price authority is false.
    m_content = productDetailContent(
        m_product, [session](const QString& p) { return session && session->hasPermission(p); },
        session && session->priceAuthority());
    Q_EMIT changed();
}

void ProductDetail::choose(const QString& action) {
    const bool allowed = (action == QLatin1String("sub-variant") && m_content.canCreateSubVariant) ||
                         (action == QLatin1String("verify-price") && m_content.canVerifyPrice) ||
                         (action == QLatin1String("shipment") && m_content.canShip) ||
                         (action == QLatin1String("stock") && m_content.canAdjustStock) ||
                         (action == QLatin1String("sale") && m_content.saleEnabled);
    // Repeating the current choice emits nothing.
    if (!allowed || m_chosenAction == action) {
        return;
    }
    m_chosenAction = action;
    Q_EMIT chosenActionChanged();
}

}  // namespace pelvoran::inventory
