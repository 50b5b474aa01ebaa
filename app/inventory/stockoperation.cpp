/*
 * Holds the state of one opening of the stock dialog and turns it into one POST. stockKinds lists
 * the movements on offer with their API paths. The QML-facing setters fill m_input, and each one
 * refuses while inputsEnabled is false. submit hands the input to buildStockRequest, which
 * validates it and shapes the body for the chosen kind, then sends the request through the
 * journalled write. While m_keptRequest holds a request, inputs stay locked and every further
 * submit resends that same request under the same operation identifier without rebuilding it.
 */
#include "inventory/stockoperation.h"

#include <QRegularExpression>

#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"

namespace pelvoran::inventory {
namespace {

// These codes change the body's shape or the required fields; every other kind shares the plain
// change body.
const QString kReclassify = QStringLiteral("RECLASSIFY");
const QString kTransfer = QStringLiteral("TRANSFER");
const QString kCount = QStringLiteral("COUNT_ADJUSTMENT");

// Returns a pointer into the static vector from stockKinds, so it stays valid after the call. It
// returns null for an unknown code, which both buildStockRequest and setKind treat as invalid.
const StockKind* kindOf(const QString& code) {
    for (const StockKind& k : stockKinds()) {
        if (k.code == code) {
            return &k;
        }
    }
    return nullptr;
}

// A whole number of at least 0, as typed; nothing for "-1", "2,5" or an empty field.
std::optional<qint64> wholeQuantity(const QString& text) {
    // The anchored pattern rejects signs, separators and inner spaces, so "-1" and "2,5" fail
    // before conversion. The toLongLong check then refuses digit runs too long for qint64, such as
    // twenty nines. "0" passes.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An absent id becomes JSON null, so the key is still present in the body.
Json idOrNull(const std::optional<QString>& id) {
    return id ? Json(toStd(*id)) : Json();
}

// An invalid QVariant, a null QVariant and an empty id string all mean that no rack is chosen.
std::optional<QString> rackFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const QString id = value.toString();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

}  // namespace

const std::vector<StockKind>& stockKinds() {
    // Built once on the first call. The order here is the order kindChoices offers, with
    // reclassifying last.
    static const std::vector<StockKind> kinds = {
        {QStringLiteral("RECEIPT"), QStringLiteral("Mal kabul (+)"), ApiPath{"stock/change"}},
        {QStringLiteral("OPENING"), QStringLiteral("İlk açılış (+)"), ApiPath{"stock/change"}},
        {QStringLiteral("DAMAGE"), QStringLiteral("Kırık / fire (\u2212)"), ApiPath{"stock/change"}},
        {kCount, QStringLiteral("Fiziksel sayım sonucu"), ApiPath{"stock/change"}},
        {kTransfer, QStringLiteral("Ambar / raf taşıma"), ApiPath{"stock/transfer-rack"}},
        {kReclassify, QStringLiteral("Alt varyanta stok ayır"), ApiPath{"stock/reclassify"}},
    };
    return kinds;
}

StockRequest buildStockRequest(const ProductVariant& product, const QString& operationId,
                               const StockOperationInput& input) {
    const StockKind* kind = kindOf(input.kind);
    // Only TRANSFER and RECLASSIFY need a target rack; the other kinds need a source rack alone.
    const bool moves = input.kind == kTransfer || input.kind == kReclassify;
    const std::optional<qint64> quantity = wholeQuantity(input.quantityText);
    const QString note = input.reasonText.trimmed();
    // Every kind needs a known code, a source rack, a whole quantity and a reason of at least two
    // characters after trimming. For example, " a " trims to "a" and throws. A quantity of 0
    // passes this check.
    if (!kind || !input.sourceRack || (moves && !input.targetRack) || !quantity || note.size() < 2) {
        throw ApiError(kStockIncompleteText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    // The transfer body sends no note, even though the check above demanded a reason.
    if (input.kind == kTransfer) {
        body["productVariantId"] = toStd(product.id);
        body["sourceRackId"] = idOrNull(input.sourceRack);
        body["sourceWarehouseId"] = idOrNull(input.sourceWarehouse);
        body["targetRackId"] = idOrNull(input.targetRack);
        body["targetWarehouseId"] = idOrNull(input.targetWarehouse);
        body["quantity"] = *quantity;
    } else if (input.kind == kReclassify) {
        // The source variant is always the dialog's product. The target is the chosen sibling,
        // which the constructor presets to the first sibling.
        body["sourceProductVariantId"] = toStd(product.id);
        body["targetProductVariantId"] = toStd(input.targetVariant);
        body["sourceRackId"] = idOrNull(input.sourceRack);
        body["sourceWarehouseId"] = idOrNull(input.sourceWarehouse);
        body["targetRackId"] = idOrNull(input.targetRack);
        body["targetWarehouseId"] = idOrNull(input.targetWarehouse);
        body["quantity"] = *quantity;
        body["note"] = toStd(note);
    } else {
        body["productVariantId"] = toStd(product.id);
        body["rackId"] = idOrNull(input.sourceRack);
        body["warehouseId"] = idOrNull(input.sourceWarehouse);
        body["quantity"] = *quantity;
        body["kind"] = toStd(input.kind);
        if (input.kind == kCount) {
            // The version loaded with the product, even if the rack changed since: the server judges.
            qint64 version = 0;
            // Takes the version of the balance on the chosen source rack. If no loaded balance is
            // on that rack, expectedVersion goes out as 0.
            for (const StockBalance& balance : product.balances) {
                if (balance.rackId == *input.sourceRack) {
                    version = balance.version;
                    break;
                }
            }
            body["expectedVersion"] = version;
        }
        body["note"] = toStd(note);
    }
    // kind is non-null here, because the check above throws for an unknown code.
    return {kind->path, std::move(body)};
}

StockOperation::StockOperation(SessionController* session, Json product, Json racks, Json variants,
                               Json warehouses, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_product(ProductVariant::fromJson(product)),
      m_racks(toVariant(racks).toList()),
      m_warehouses(toVariant(warehouses).toList()),
      m_operationId(ApiClient::newOperationId()) {
    // Variants that are not an array leave the sibling list empty, which keeps reclassifying out
    // of the offered kinds.
    if (variants.is_array()) {
        for (const Json& v : variants) {
            const QString id = jsonText(v.value("id", Json()));
            // The product itself is not its own sibling.
            if (id == m_product.id) {
                continue;
            }
            const QString label = jsonText(v.value("variantLabel", Json()));
            m_siblings.add(id, label.isEmpty() ? QStringLiteral("Ana kayıt") : label);
        }
    }
    // With no siblings the target stays empty. Otherwise it starts at the first sibling, so a
    // reclassify can be sent without touching the variant picker.
    m_input.targetVariant = m_siblings.valueAt(0).value_or(QString());
}

QString StockOperation::title() const {
    return QStringLiteral("Stok · ") + m_product.olimpiaCode;
}

ChoiceList StockOperation::kindChoices() const {
    ChoiceList choices;
    for (const StockKind& k : stockKinds()) {
        // Reclassifying is offered only when a sibling exists, the same rule setKind enforces.
        if (k.code != kReclassify || m_siblings.size() > 0) {
            choices.add(k.code, k.label);
        }
    }
    return choices;
}

QVariantList StockOperation::kinds() const {
    return kindChoices().items();
}

QVariantList StockOperation::siblings() const {
    return m_siblings.items();
}

void StockOperation::setKind(const QString& kind) {
    // Ignores the call while inputs are locked, for an unchanged value, for an unknown code, and
    // for reclassifying without siblings; in those cases no changed signal is emitted.
    if (!inputsEnabled() || kind == m_input.kind || !kindOf(kind) ||
        (kind == kReclassify && m_siblings.size() == 0)) {
        return;
    }
    m_input.kind = kind;
    Q_EMIT changed();
}

int StockOperation::kindIndex() const {
    return kindChoices().indexOf(m_input.kind);
}

void StockOperation::setTargetVariant(const QString& id) {
    if (!inputsEnabled() || id == m_input.targetVariant) {
        return;
    }
    m_input.targetVariant = id;
    Q_EMIT changed();
}

int StockOperation::targetVariantIndex() const {
    return m_siblings.indexOf(m_input.targetVariant);
}

QVariant StockOperation::sourceRack() const {
    return m_input.sourceRack ? QVariant(*m_input.sourceRack) : QVariant();
}

QVariant StockOperation::targetRack() const {
    return m_input.targetRack ? QVariant(*m_input.targetRack) : QVariant();
}

void StockOperation::setQuantityText(const QString& text) {
    if (!inputsEnabled() || text == m_input.quantityText) {
        return;
    }
    m_input.quantityText = text;
    Q_EMIT changed();
}

void StockOperation::setReasonText(const QString& text) {
    if (!inputsEnabled() || text == m_input.reasonText) {
        return;
    }
    m_input.reasonText = text;
    Q_EMIT changed();
}

QString StockOperation::quantityLabel() const {
    return m_input.kind == kCount ? QStringLiteral("Rafta sayılan toplam adet") : QStringLiteral("Adet");
}

bool StockOperation::showsTargetVariant() const {
    return m_input.kind == kReclassify;
}

bool StockOperation::showsTarget() const {
    return m_input.kind == kTransfer || m_input.kind == kReclassify;
}

QString StockOperation::saveLabel() const {
    if (m_saving) {
        return QStringLiteral("Kaydediliyor…");
    }
    // While a sent request's outcome is unknown, the button offers to send that same operation
    // again.
    return m_keptRequest ? QStringLiteral("Aynı işlemi yeniden dene") : QStringLiteral("Kaydet");
}

// Rack and warehouse are replaced together, and an empty key means no warehouse. changed is
// emitted even when nothing differs.
void StockOperation::setSource(const QVariant& rackId, const QString& warehouseKey) {
    if (!inputsEnabled()) {
        return;
    }
    m_input.sourceRack = rackFrom(rackId);
    m_input.sourceWarehouse = warehouseKey.isEmpty() ? std::nullopt : std::optional<QString>(warehouseKey);
    Q_EMIT changed();
}

void StockOperation::setTarget(const QVariant& rackId, const QString& warehouseKey) {
    if (!inputsEnabled()) {
        return;
    }
    m_input.targetRack = rackFrom(rackId);
    m_input.targetWarehouse = warehouseKey.isEmpty() ? std::nullopt : std::optional<QString>(warehouseKey);
    Q_EMIT changed();
}

// Emits changed as well as errorChanged, so views bound only to changed also refresh.
void StockOperation::setError(const QString& error) {
    m_error = error;
    Q_EMIT changed();
    Q_EMIT errorChanged();
}

// The returned task is dropped here; submitStockOperation repeats the saving check itself.
void StockOperation::submit() {
    if (!m_saving) {
        submitStockOperation();
    }
}

QCoro::Task<void> StockOperation::submitStockOperation() {
    if (m_saving || !m_session) {
        co_return;
    }
    // The object can be deleted while the write is awaited, and this guard notices that on resume.
    QPointer<StockOperation> self(this);
    StockRequest request;
    // A kept request goes out again unchanged, with its original body and operation identifier.
    if (m_keptRequest) {
        request = *m_keptRequest;
    } else {
        try {
            request = buildStockRequest(m_product, m_operationId, m_input);
        } catch (const std::exception& e) {
            // A validation failure shows as the error text without setting m_saving, so the inputs
            // stay editable.
            setError(errorText(e));
            co_return;
        }
    }
    // Set before the await, so a second submit during the send returns at the top guard.
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    Q_EMIT errorChanged();
    const QString method = QStringLiteral("POST");
    auto task =
        sendJournalledWrite(this, m_session, method, request.path, request.body, m_product.olimpiaCode);
    const Outcome<Json> outcome = co_await std::move(task);
    // After deletion, no member may be touched, so the coroutine ends here.
    if (!self) {
        co_return;
    }
    // The answer is not read, so a 2xx whose body is unreadable is a save like any other.
    if (settleSave(outcome, m_keptRequest, request)) {
        // Stays locked while the dialog closes.
        Q_EMIT closeRequested();
        co_return;
    }
    // Saving ends on failure. Whether the inputs reopen depends on whether settleSave left a
    // request in m_keptRequest.
    m_saving = false;
    setError(outcome.errorText());
}

}  // namespace pelvoran::inventory
