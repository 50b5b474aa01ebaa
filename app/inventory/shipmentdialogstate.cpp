/*
 * Holds the state of one shipment dialog, for either dispatching a variant between warehouses or
 * receiving a shipment into a rack. The constructor seeds the inputs, and the setters change
 * m_input only while inputsEnabled() is true, emitting changed for QML. submit starts
 * submitShipment, which builds the request with buildShipmentRequest (or reuses m_keptRequest) and
 * sends it through sendJournalledWrite under the dialog's single operation id. settleSave then
 * decides whether the save is done. showShipmentDialog creates the state and runs the QML dialog,
 * which resolves to saved().
 */
#include "inventory/shipmentdialogstate.h"

#include <QRegularExpression>
#include <QUrl>

#include "core/forms/dialogs.h"
#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "inventory/records.h"

namespace pelvoran::inventory {
namespace {

const QString kDialogUrl = QStringLiteral("qrc:/qt/qml/Pelvoran/Inventory/ShipmentDialog.qml");

// A whole number as typed (blanks around it ignored); nothing for "", "2,5" or "-1".
std::optional<qint64> wholeNumber(const QString& text) {
    // The anchored 1–9 digit pattern rejects signs, commas, blanks inside the number and numbers
    // of 10 or more digits. This keeps toLongLong far from overflow, so a sum of two such values
    // cannot overflow either. For example, " 12 " gives 12.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,9}")));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return trimmed.toLongLong();
}

bool inRange(const std::optional<qint64>& n) {
    // An empty optional fails, as does any value outside 0..10000.
    return n && *n >= 0 && *n <= kShipmentMaxQuantity;
}

std::optional<QString> idFrom(const QVariant& value) {
    // An invalid, null or empty-text value means nothing is chosen. Any other value is kept as its
    // text.
    if (!value.isValid() || value.isNull() || value.toString().isEmpty()) {
        return std::nullopt;
    }
    return value.toString();
}

}  // namespace

ShipmentRequest buildShipmentRequest(const Json& variant, const std::optional<Json>& shipment,
                                     const QString& operationId, const ShipmentInput& input) {
    const std::optional<qint64> quantity = wholeNumber(input.quantityText);
    ShipmentRequest request;
    Json& body = request.body;
    body = Json::object();
    body["operationId"] = toStd(operationId);
    if (shipment) {
        const std::optional<qint64> damaged = wholeNumber(input.damagedText);
        const qint64 remaining = parseIntOrZero(memberOf(*shipment, "remainingQuantity"));
        // The conditions short-circuit, so the quantities are only read after inRange has shown
        // both hold values. With 5 remaining, 3 usable plus 2 damaged passes, 4 plus 2 throws, and
        // 0 plus 0 throws.
        if (!input.rack || !inRange(quantity) || !inRange(damaged) || *quantity + *damaged < 1 ||
            *quantity + *damaged > remaining) {
            throw ApiError(kShipmentInvalidText);
        }
        request.path = ApiPath{"warehouse-shipments/receive"};
        body["shipmentId"] = memberOf(*shipment, "id");
        body["rackId"] = toStd(*input.rack);
        body["usableQuantity"] = *quantity;
        body["damagedQuantity"] = *damaged;
    } else {
        // A dispatch needs a rack, both warehouses and a quantity from 1 to 10000. It keeps the
        // request's default "warehouse-shipments" path.
        if (!input.rack || !input.sourceWarehouse || !input.targetWarehouse || !inRange(quantity) ||
            *quantity == 0) {
            throw ApiError(kShipmentInvalidText);
        }
        body["productVariantId"] = memberOf(variant, "id");
        body["sourceWarehouseId"] = toStd(*input.sourceWarehouse);
        body["targetWarehouseId"] = toStd(*input.targetWarehouse);
        body["sourceRackId"] = toStd(*input.rack);
        body["quantity"] = *quantity;
    }
    // The note is sent in both modes. Its 1000-character limit is applied by setNoteText, not
    // here.
    body["note"] = toStd(input.noteText);
    return request;
}

// m_rackChoices is built from m_racks in the initializer list. This relies on m_racks being
// declared before it, so that it has already been moved in and normalised. The operation id is
// made once, so every save of this dialog shares it.
ShipmentDialogState::ShipmentDialogState(SessionController* session, Json racks, Json warehouses,
                                         std::optional<Json> variant, std::optional<Json> shipment,
                                         QObject* parent)
    : QObject(parent),
      m_session(session),
      m_racks(racks.is_array() ? std::move(racks) : Json::array()),
      m_rackChoices(ChoiceList::ofRecords(m_racks, "code")),
      m_warehouses(warehouses.is_array() ? std::move(warehouses) : Json::array()),
      m_variant(std::move(variant)),
      m_shipment(std::move(shipment)),
      m_operationId(ApiClient::newOperationId()) {
    // A receipt starts with the whole remaining quantity as usable, and a dispatch starts with 1.
    m_input.quantityText = m_shipment
                               ? QString::number(parseIntOrZero(memberOf(*m_shipment, "remainingQuantity")))
                               : QStringLiteral("1");
    m_input.damagedText = QStringLiteral("0");
}

QString ShipmentDialogState::title() const {
    return receiving() ? QStringLiteral("Sevki teslim al") : QStringLiteral("Ambarlar arası sevk");
}

// This text also goes to the journal as the summary of each save.
QString ShipmentDialogState::summary() const {
    if (m_shipment) {
        return valueText(memberOf(*m_shipment, "sourceWarehouse"), "name") + QStringLiteral(" → ") +
               valueText(memberOf(*m_shipment, "targetWarehouse"), "name");
    }
    const Json variant = m_variant.value_or(Json::object());
    return valueText(variant, "olimpiaCode") + QStringLiteral(" · ") + valueText(variant, "colorKey");
}

QString ShipmentDialogState::remainingLine() const {
    if (!m_shipment) {
        return {};
    }
    return QStringLiteral("Kalan sevk: ") + valueText(*m_shipment, "remainingQuantity") +
           QStringLiteral(" adet");
}

QVariantList ShipmentDialogState::racks() const {
    return toVariant(m_racks).toList();
}

// This is recomputed on every call, so it follows the current source warehouse.
ChoiceList ShipmentDialogState::targetChoices() const {
    return ChoiceList::ofRecords(m_warehouses, "name").without(m_input.sourceWarehouse);
}

QVariantList ShipmentDialogState::rackItems() const {
    return m_rackChoices.items();
}

QVariantList ShipmentDialogState::targetItems() const {
    return targetChoices().items();
}

int ShipmentDialogState::rackIndex() const {
    return m_rackChoices.indexOf(m_input.rack);
}

int ShipmentDialogState::targetIndex() const {
    return targetChoices().indexOf(m_input.targetWarehouse);
}

// This changes whenever either warehouse changes, with "null" for an absent one. For example,
// source "w1" with no target gives "shipment-target-w1-null".
QString ShipmentDialogState::targetKey() const {
    const QString null = QStringLiteral("null");
    return QStringLiteral("shipment-target-") + m_input.sourceWarehouse.value_or(null) + u'-' +
           m_input.targetWarehouse.value_or(null);
}

QVariant ShipmentDialogState::rackVariant() const {
    return m_input.rack ? QVariant(*m_input.rack) : QVariant();
}

void ShipmentDialogState::setQuantityText(const QString& text) {
    // The setters are ignored while inputs are locked. An unchanged value emits nothing.
    if (inputsEnabled() && text != m_input.quantityText) {
        m_input.quantityText = text;
        Q_EMIT changed();
    }
}

void ShipmentDialogState::setDamagedText(const QString& text) {
    if (inputsEnabled() && text != m_input.damagedText) {
        m_input.damagedText = text;
        Q_EMIT changed();
    }
}

void ShipmentDialogState::setNoteText(const QString& text) {
    if (inputsEnabled() && text != m_input.noteText) {
        // QString::left keeps the first 1000 UTF-16 units.
        m_input.noteText = text.left(1000);
        Q_EMIT changed();
    }
}

QString ShipmentDialogState::quantityLabel() const {
    return receiving() ? QStringLiteral("Sağlam teslim alınan adet") : QStringLiteral("Sevk adedi");
}

QString ShipmentDialogState::saveLabel() const {
    // Saving takes precedence, then a kept request, whose button resends that same request.
    if (m_saving) {
        return QStringLiteral("Kaydediliyor…");
    }
    if (m_keptRequest) {
        return QStringLiteral("Aynı işlemi yeniden dene");
    }
    return receiving() ? QStringLiteral("Teslimi kaydet") : QStringLiteral("Sevk çıkışı yap");
}

void ShipmentDialogState::setSource(const QVariant& rackId, const QString& warehouseKey) {
    if (!inputsEnabled()) {
        return;
    }
    // The rack and the source warehouse are replaced together, as one report from the picker. An
    // empty key clears the source.
    m_input.rack = idFrom(rackId);
    m_input.sourceWarehouse = warehouseKey.isEmpty() ? std::nullopt : std::optional<QString>(warehouseKey);
    // A target equal to the new source is dropped, so the target and the source never match.
    if (m_input.targetWarehouse && m_input.targetWarehouse == m_input.sourceWarehouse) {
        m_input.targetWarehouse.reset();
    }
    Q_EMIT changed();
}

void ShipmentDialogState::chooseRack(const QString& rackId) {
    if (inputsEnabled()) {
        m_input.rack = idFrom(rackId);
        Q_EMIT changed();
    }
}

void ShipmentDialogState::chooseTarget(const QString& warehouseId) {
    // Only a warehouse offered by targetChoices is accepted, which excludes the source and any id
    // not in the list.
    if (inputsEnabled() && targetChoices().offers(warehouseId)) {
        m_input.targetWarehouse = warehouseId;
        Q_EMIT changed();
    }
}

void ShipmentDialogState::submit() {
    if (!m_saving && !m_saved) {
        submitShipment();
    }
}

QCoro::Task<void> ShipmentDialogState::submitShipment() {
    // This is checked again because submitShipment is public and can be called without going
    // through submit.
    if (m_saving || m_saved || !m_session) {
        co_return;
    }
    QPointer<ShipmentDialogState> self(this);
    ShipmentRequest request;
    // A kept request is resent exactly as it was first sent, ignoring the current inputs, which
    // are locked while it is held.
    if (m_keptRequest) {
        request = *m_keptRequest;
    } else {
        try {
            request =
                buildShipmentRequest(m_variant.value_or(Json::object()), m_shipment, m_operationId, m_input);
        } catch (const std::exception& e) {
            m_error = errorText(e);
            Q_EMIT changed();
            co_return;
        }
    }
    // Saving is set before the send, so that inputs lock and repeated submits are ignored until
    // the outcome arrives.
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    const QString method = QStringLiteral("POST");
    auto sending = sendJournalledWrite(this, m_session, method, request.path, request.body, summary());
    const Outcome<Json> outcome = co_await std::move(sending);
    if (!self) {
        co_return;
    }
    if (settleSave(outcome, m_keptRequest, request)) {
        // Stays locked while the dialog closes.
        m_saved = true;
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    // If m_keptRequest holds a request at this point, inputs stay disabled and the save button
    // offers to resend it.
    m_saving = false;
    m_error = outcome.errorText();
    Q_EMIT changed();
}

QCoro::Task<bool> showShipmentDialog(QObject* context, SessionController* session, Json racks,
                                     Json warehouses, std::optional<Json> variant,
                                     std::optional<Json> shipment) {
    // The state is created without a parent. The lambda reads saved() from the state once the
    // dialog closes.
    auto* state = new ShipmentDialogState(session, std::move(racks), std::move(warehouses),
                                          std::move(variant), std::move(shipment));
    return runModelDialog(context, QUrl(kDialogUrl), QStringLiteral("form"), state,
                          [](const ShipmentDialogState& closed) { return closed.saved(); });
}

}  // namespace pelvoran::inventory
