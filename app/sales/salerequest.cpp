/*
 * Builds the sale dialog's request bodies and money figures from the product record and the form.
 * stockSources turns the product's balances into racks that hold stock. listPriceOf, formUnitPrice
 * and formTotal derive the prices through the saleprice functions. buildSaleRequest checks the
 * whole form and then builds a sale body with one line. buildCustomerFileRequest reads its name
 * and counterparty from a sale body, so it takes the body that buildSaleRequest returned.
 */
#include "sales/salerequest.h"

#include <QtNumeric>

#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "sales/records.h"
#include "sales/saleprice.h"

namespace pelvoran::sales {
namespace {

// An absent id is written as JSON null, so the key is always in the body.
Json idOrNull(const std::optional<QString>& id) {
    return id ? Json(toStd(*id)) : Json();
}

}  // namespace

std::vector<StockSource> stockSources(const Json& product) {
    std::vector<StockSource> sources;
    const Json& balances = memberOf(product, "balances");
    if (!balances.is_array()) {
        return sources;
    }
    // Balances whose quantity is 0 or below, or that have no rackId, are skipped.
    for (const Json& balance : balances) {
        const qint64 quantity = parseIntOrZero(memberOf(balance, "quantity"));
        const QString rackId = valueText(balance, "rackId");
        if (quantity <= 0 || rackId.isEmpty()) {
            continue;
        }
        StockSource source;
        source.rackId = rackId;
        source.quantity = quantity;
        const Json& rack = memberOf(balance, "rack");
        source.rack = rack.is_object() ? rack : Json::object();
        // The copied rack's "id" is overwritten with the balance's rackId, so the two always
        // match.
        source.rack["id"] = toStd(rackId);
        // The warehouse comes from the rack's warehouseId when present, otherwise from its nested
        // warehouse's id, otherwise it stays empty.
        if (isPresent(rack, "warehouseId")) {
            source.warehouseId = valueText(rack, "warehouseId");
        } else if (const Json& w = memberOf(rack, "warehouse"); isPresent(w, "id")) {
            source.warehouseId = valueText(w, "id");
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

qint64 listPriceOf(const Json& product) {
    return parseIntOrZero(memberOf(product, "listPriceKurus"));
}

qint64 formUnitPrice(const Json& product, const SaleForm& form) {
    return computeUnitPriceKurus(listPriceOf(product), form.priceDriven, form.discountText,
                                 form.unitPriceText);
}

std::optional<qint64> formTotal(const Json& product, const SaleForm& form) {
    // An unreadable quantity counts as 0, which makes the total 0. qMulOverflow returns nothing
    // instead of a wrapped product.
    const qint64 quantity = parseWholeNumber(form.quantityText).value_or(0);
    qint64 total = 0;
    if (qMulOverflow(formUnitPrice(product, form), quantity, &total)) {
        return std::nullopt;
    }
    return total;
}

Json buildSaleRequest(const SaleInputs& inputs, const SaleForm& form, const QString& operationId) {
    const QString checkText = inputs.createsFile ? kNewFileCheckText : kSaleCheckText;
    QString name = form.customerText.trimmed();
    if (name.isEmpty() && inputs.createsFile) {
        name = kNewCustomerName;
    }
    const qint64 list = listPriceOf(inputs.product);
    const std::optional<qint64> quantity = parseWholeNumber(form.quantityText);
    const std::optional<qint64> basisPoints = parseDiscountPercent(form.discountText);
    const qint64 unit = formUnitPrice(inputs.product, form);
    const std::optional<qint64> total = formTotal(inputs.product, form);
    std::optional<qint64> paid;
    // FULL pays the whole total, PARTIAL pays the typed amount, and any other mode pays 0.
    if (form.payMode == kPayFull) {
        paid = total;
    } else if (form.payMode == kPayPartial) {
        paid = parseKurusNonNegative(form.paidText);
    } else {
        paid = 0;
    }
    const bool typedPriceReads = parseKurusNonNegative(form.unitPriceText).has_value() && unit <= list;
    // A list price too large to read is no price: nothing is computed from it.
    const bool listReads = readInteger(memberOf(inputs.product, "listPriceKurus")).has_value();
    // The discount text must read even when the typed price drives. The default name "Yeni
    // müşteri" satisfies the two-character rule when a file is created. Any amount left unpaid
    // needs a counterparty or tracked payment. Example: total 10000 with 4000 paid, no
    // counterparty and no tracking fails the check.
    const bool valid = listReads && name.size() >= 2 && quantity && *quantity >= 1 && *quantity <= 1000 &&
                       basisPoints && (!form.priceDriven || typedPriceReads) && form.rackId && paid &&
                       total && *paid <= *total &&
                       (*paid == *total || form.counterpartyId.has_value() || inputs.trackPayment());
    if (!valid) {
        throw ApiError(checkText);
    }
    const bool paysNow = form.payMode == kPayFull || form.payMode == kPayPartial;

    Json line = Json::object();
    line["productVariantId"] = toStd(valueText(inputs.product, "id"));
    line["rackId"] = toStd(*form.rackId);
    // The warehouse is taken from the first stock source with the chosen rack, if that source has
    // one.
    for (const StockSource& source : stockSources(inputs.product)) {
        if (source.rackId == *form.rackId) {
            if (source.warehouseId) {
                line["warehouseId"] = toStd(*source.warehouseId);
            }
            break;
        }
    }
    line["quantity"] = *quantity;
    // The raw JSON value is sent as it was read, not the parsed number.
    line["expectedListPriceKurus"] = memberOf(inputs.product, "listPriceKurus");
    line["discountBasisPoints"] = *basisPoints;
    // The unit price is sent only when the typed price drove; otherwise the discount basis points
    // define it.
    if (form.priceDriven) {
        line["unitPriceKurus"] = unit;
    }

    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["customerName"] = toStd(name);
    body["counterpartyId"] = idOrNull(form.counterpartyId);
    if (inputs.trackPayment()) {
        body["trackPayment"] = true;
    }
    if (inputs.customerFile) {
        body["customerFileId"] = toStd(valueText(*inputs.customerFile, "id"));
    }
    body["paidKurus"] = *paid;
    // When nothing is paid now, the method is sent as CREDIT whatever the form holds.
    body["paymentMethod"] = toStd(paysNow ? form.paymentMethod : kPayCredit);
    body["note"] = toStd(form.noteText.trimmed());
    body["lines"] = Json::array({std::move(line)});
    return body;
}

// The kind is vehicle when the sale has no counterparty and counter sale when it has one. Of the
// photo, only its name and base64 are copied.
Json buildCustomerFileRequest(const QString& operationId, const Json& saleRequest,
                              const std::optional<Json>& photo) {
    const Json& counterparty = memberOf(saleRequest, "counterpartyId");
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["customerName"] = memberOf(saleRequest, "customerName");
    body["counterpartyId"] = counterparty;
    body["kind"] = toStd(counterparty.is_null() ? kKindVehicle : kKindCounterSale);
    if (photo) {
        body["photo"] = Json{{"name", memberOf(*photo, "name")}, {"base64", memberOf(*photo, "base64")}};
    }
    return body;
}

}  // namespace pelvoran::sales
