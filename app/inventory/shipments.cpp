/*
 * Shows the warehouse shipments one server page at a time and opens a receipt dialog for a
 * shipment still on the way. bumpReload changes the loader's token, and the loader then calls
 * loadShipments with the current session and offset. outcomeChanged leads to takeLoaded, which
 * stores the page's items and total and emits pageChanged. shipmentCard turns each item into card
 * text, and receive looks the shipment up on the current page before openShipmentReceipt loads the
 * target warehouse's racks and shows the dialog, reloading after a save.
 */
#include "inventory/shipments.h"

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "inventory/records.h"
#include "inventory/shipmentdialogstate.h"

namespace pelvoran::inventory {
namespace {

QCoro::Task<Json> loadShipments(QPointer<SessionController> session, int offset) {
    if (!session) {
        // A closed session is reported through the loader as a StateError rather than as an empty
        // page.
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"warehouse-shipments"};
    auto page = session->apiClient().getJson(path, Json{{"offset", offset}});
    co_return co_await std::move(page);
}

}  // namespace

ShipmentCard shipmentCard(const Json& shipment) {
    // Missing fields read as empty text in the card lines.
    const Json& variant = memberOf(shipment, "productVariant");
    const Json& creator = memberOf(shipment, "createdBy");
    ShipmentCard card;
    card.id = valueText(shipment, "id");
    card.remaining = parseIntOrZero(memberOf(shipment, "remainingQuantity"));
    card.title = valueText(variant, "olimpiaCode") + QStringLiteral(" · ") + valueText(variant, "colorKey") +
                 QStringLiteral(" · ") + valueText(variant, "description");
    card.route = valueText(memberOf(shipment, "sourceWarehouse"), "name") + QStringLiteral(" / ") +
                 valueText(memberOf(shipment, "sourceRack"), "code") + QStringLiteral(" → ") +
                 valueText(memberOf(shipment, "targetWarehouse"), "name");
    card.quantities = QStringLiteral("Çıkış ") + valueText(shipment, "quantity") +
                      QStringLiteral(" · Sağlam teslim ") + valueText(shipment, "usableQuantity") +
                      QStringLiteral(" · Kırık ") + valueText(shipment, "damagedQuantity") +
                      QStringLiteral(" · Yolda ") + QString::number(card.remaining);
    card.created = formatDateTime(memberOf(shipment, "createdAt")) + QStringLiteral(" · ") +
                   (creator.is_object() ? valueText(creator, "username") : QString());
    card.note = valueText(shipment, "note");
    return card;
}

ShipmentsPageModel::ShipmentsPageModel(QObject* parent) : PageModel(parent), m_loader(new AsyncLoader(this)) {
    // The lambda reads m_session and m_offset when the load runs, so a page move takes effect on
    // the next reload.
    m_loader->setJsonLoader([this] { return loadShipments(m_session, m_offset); });
    connect(m_loader, &AsyncLoader::outcomeChanged, this, &ShipmentsPageModel::takeLoaded);
}

void ShipmentsPageModel::takeLoaded() {
    // While loading or after a failure, the previous page's items and total stay in place.
    if (!m_loader->hasValue()) {
        return;
    }
    const Json page = fromVariant(m_loader->value());
    const Json& items = memberOf(page, "items");
    m_items = items.is_array() ? items : Json::array();
    m_total = memberOf(page, "total");
    Q_EMIT pageChanged();
}

QVariantList ShipmentsPageModel::cards() const {
    QVariantList list;
    // The permission is read once per call and applies to every card. A card is receivable only
    // when something remains, and complete when nothing does.
    const bool receivable = canReceive();
    for (const Json& shipment : m_items) {
        const ShipmentCard card = shipmentCard(shipment);
        list.append(QVariantMap{
            {QStringLiteral("id"), card.id},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("route"), card.route},
            {QStringLiteral("quantities"), card.quantities},
            {QStringLiteral("created"), card.created},
            {QStringLiteral("note"), card.note},
            {QStringLiteral("receivable"), card.remaining > 0 && receivable},
            {QStringLiteral("complete"), card.remaining == 0},
        });
    }
    return list;
}

QString ShipmentsPageModel::totalLine() const {
    return jsonText(m_total) + QStringLiteral(" sevk");
}

bool ShipmentsPageModel::canNext() const {
    // For example, offset 100 with 100 items and a total of 250 gives 200 < 250, which is true.
    // Offset 200 with 50 items gives 250, which is false.
    return m_offset + static_cast<qint64>(m_items.size()) < parseIntOrZero(m_total);
}

bool ShipmentsPageModel::canReceive() const {
    return m_session && m_session->hasPermission(QStringLiteral("stock.adjust"));
}

void ShipmentsPageModel::bumpReload() {
    // The token changes on every call, so refresh reloads even when the offset is unchanged.
    // pageChanged updates the counter, offset and paging flags before the data arrives.
    ++m_reloadCounter;
    m_loader->setReloadToken(m_reloadCounter);
    Q_EMIT pageChanged();
}

void ShipmentsPageModel::refresh() {
    bumpReload();
}

void ShipmentsPageModel::previousPage() {
    // The offset starts at 0 and only moves in steps of kPageSize, so it never goes below 0.
    if (canPrevious()) {
        m_offset -= kPageSize;
        bumpReload();
    }
}

void ShipmentsPageModel::nextPage() {
    if (canNext()) {
        m_offset += kPageSize;
        bumpReload();
    }
}

void ShipmentsPageModel::receive(const QString& shipmentId) {
    // An id that is not on the current page does nothing.
    for (const Json& shipment : m_items) {
        if (valueText(shipment, "id") == shipmentId) {
            openShipmentReceipt(shipment);
            return;
        }
    }
}

QCoro::Task<void> ShipmentsPageModel::openShipmentReceipt(Json shipment) {
    if (!m_session) {
        co_return;
    }
    QPointer<ShipmentsPageModel> self(this);
    const ApiPath path{"racks"};
    // Only racks of the shipment's target warehouse are offered, since the receipt goes there.
    const Json query{{"warehouseId", memberOf(shipment, "targetWarehouseId")}};
    auto loading = m_session->apiClient().getList(path, query);
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> racks = co_await std::move(loadingAttempt);
    if (!self || !m_session) {
        co_return;
    }
    if (!racks.ok()) {
        showMessage(racks.errorText());
        co_return;
    }
    // Without a rack in the target warehouse, a receipt could not be recorded, so the dialog is
    // not opened.
    if (racks.value().empty()) {
        showMessage(QStringLiteral("Hedef ambara önce raf ekleyin."));
        co_return;
    }
    // There is no warehouse list and no variant, and passing the shipment opens the dialog in
    // receipt mode.
    auto shown = showShipmentDialog(this, m_session, std::move(racks.value()), Json::array(), std::nullopt,
                                    std::move(shipment));
    auto shownAttempt = attempt(std::move(shown));
    const Outcome<bool> saved = co_await std::move(shownAttempt);
    if (!self) {
        co_return;
    }
    if (!saved.ok()) {
        showMessage(saved.errorText());
    } else if (saved.value()) {
        // After a saved receipt, the page reloads so the card shows the new remaining quantity.
        bumpReload();
    }
}

}  // namespace pelvoran::inventory
