/*
 * Opens the warehouse dispatch dialog from a product's catalogue page. openShipmentFromCatalog
 * checks the "stock.adjust" permission, loads racks and warehouses, keeps the racks where the
 * product has stock through sourceRacks, and hands them to showShipmentDialog.
 * ShipmentCatalogOpener wraps this for QML: it holds the session, product and context as
 * properties, start() runs the dispatch once, and finished reports whether a shipment was saved.
 */
#include "inventory/shipmentcatalogopener.h"

#include <algorithm>
#include <vector>

#include "core/net/apiclient.h"
#include "core/net/outcome.h"
#include "inventory/records.h"
#include "inventory/shipmentdialogstate.h"

namespace pelvoran::inventory {

// The product's "balances" are parsed once and matched against each rack by id. For example, racks
// [A, B] with balances A:0 and B:3 give [B]. A non-array racks value gives an empty array.
Json sourceRacks(const Json& racks, const Json& product) {
    const std::vector<StockBalance> balances = StockBalance::listFromJson(memberOf(product, "balances"));
    Json chosen = Json::array();
    if (!racks.is_array()) {
        return chosen;
    }
    for (const Json& rack : racks) {
        const QString id = valueText(rack, "id");
        const bool stocked = std::any_of(balances.begin(), balances.end(), [&id](const StockBalance& b) {
            return b.rackId == id && b.quantity > 0;
        });
        if (stocked) {
            chosen.push_back(rack);
        }
    }
    return chosen;
}

QCoro::Task<bool> openShipmentFromCatalog(QObject* context, SessionController* session, Json product,
                                          QPointer<MessageHost> messages) {
    // Without the permission the result is false and no message is shown.
    if (!session || !session->hasPermission(QStringLiteral("stock.adjust"))) {
        co_return false;
    }
    QPointer<QObject> page(context);
    QPointer<SessionController> guard(session);
    ApiClient& api = session->apiClient();
    // Both at once; each task runs from its start.
    const ApiPath racksPath{"racks"};
    const ApiPath warehousesPath{"warehouses"};
    auto racksTask = api.getList(racksPath);
    auto warehousesTask = api.getList(warehousesPath);
    auto racksTaskAttempt = attempt(std::move(racksTask));
    const Outcome<Json> racks = co_await std::move(racksTaskAttempt);
    auto warehousesTaskAttempt = attempt(std::move(warehousesTask));
    const Outcome<Json> warehouses = co_await std::move(warehousesTaskAttempt);
    // If the page or the session was destroyed during the loads, the coroutine stops with false
    // and shows no message.
    if (!page || !guard) {
        co_return false;
    }
    // When both loads fail, the racks error is the one shown.
    const Outcome<Json>& failed = racks.ok() ? warehouses : racks;
    if (!failed.ok()) {
        if (messages) {
            messages->show(failed.errorText());
        }
        co_return false;
    }
    Json offered = sourceRacks(racks.value(), product);
    if (offered.empty()) {
        if (messages) {
            messages->show(QStringLiteral("Sevk için kaynak rafta stok bulunmalıdır."));
        }
        co_return false;
    }
    // The product goes in as the dialog's variant with no shipment, so the dialog opens in
    // dispatch mode.
    auto shown = showShipmentDialog(page, guard, std::move(offered), warehouses.value(), std::move(product));
    co_return co_await std::move(shown);
}

void ShipmentCatalogOpener::setSession(SessionController* session) {
    if (m_session != session) {
        m_session = session;
        Q_EMIT inputsChanged();
    }
}

void ShipmentCatalogOpener::setProduct(const QVariant& product) {
    m_product = product;
    Q_EMIT inputsChanged();
}

void ShipmentCatalogOpener::setContext(QObject* context) {
    if (m_context != context) {
        m_context = context;
        Q_EMIT inputsChanged();
    }
}

// m_started is never reset, so later calls do nothing even after finished has been emitted.
void ShipmentCatalogOpener::start() {
    if (!m_started) {
        m_started = true;
        run();
    }
}

QCoro::Task<void> ShipmentCatalogOpener::run() {
    QPointer<ShipmentCatalogOpener> self(this);
    // context() falls back to the opener's parent when no context was set.
    QObject* where = context();
    auto dispatch = openShipmentFromCatalog(where, m_session, fromQmlValue(m_product), messageHostOf(where));
    auto dispatchAttempt = attempt(std::move(dispatch));
    const Outcome<bool> saved = co_await std::move(dispatchAttempt);
    // If the opener was destroyed while the dialog was open, finished is not emitted.
    if (!self) {
        co_return;
    }
    if (!saved.ok()) {
        // The message host is looked up again here because the context may have changed or gone
        // during the wait.
        if (QPointer<MessageHost> messages = messageHostOf(context())) {
            messages->show(saved.errorText());
        }
    }
    Q_EMIT finished(saved.ok() && saved.value());
}

}  // namespace pelvoran::inventory
