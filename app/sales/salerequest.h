#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "core/net/json.h"

// The sale dialog's requests, built from what it was opened with and the form as it stands: pure
// functions of their inputs.
namespace pelvoran::sales {

// What the sale dialog was opened with; fixed for one showing.
struct SaleInputs {
    Json product = Json::object();
    std::optional<Json> customerFile;
    bool collectLater = false;
    bool createsFile = false;
    std::optional<Json> photo;  // {"name", "base64"}

    // Payment is taken later, from the daily list.
    [[nodiscard]] bool trackPayment() const { return collectLater || createsFile; }
};

// Payment states and methods.
inline const QString kPayFull = QStringLiteral("FULL");
inline const QString kPayPartial = QStringLiteral("PARTIAL");
inline const QString kPayCredit = QStringLiteral("CREDIT");
inline const QString kPayLater = QStringLiteral("LATER");

// The dialog's inputs as they stand at one save.
struct SaleForm {
    QString customerText;
    QString quantityText = QStringLiteral("1");
    QString discountText = QStringLiteral("0");
    QString unitPriceText;
    QString paidText;
    QString noteText;
    std::optional<QString> rackId;
    std::optional<QString> counterpartyId;
    QString paymentMethod = QStringLiteral("CASH");
    QString payMode = kPayFull;
    bool priceDriven = false;
};

inline const QString kSaleCheckText = QStringLiteral(
    "Müşteri, raf, adet ve fiyat / indirim alanlarını kontrol edin. Kalan tutar için cari seçin.");
inline const QString kNewFileCheckText =
    QStringLiteral("Adet, fiyat / indirim ve çıkış rafını kontrol edin.");
inline const QString kNewCustomerName = QStringLiteral("Yeni müşteri");
// The racks the glass can leave from: a copy of each balance's rack, with stock above 0, named by the
// balance's rack id, in the server's order.
struct StockSource {
    QString rackId;
    qint64 quantity = 0;
    std::optional<QString> warehouseId;
    Json rack = Json::object();
};
[[nodiscard]] std::vector<StockSource> stockSources(const Json& product);

// The list price the dialog computes with (0 when missing).
[[nodiscard]] qint64 listPriceOf(const Json& product);
// The net unit price and the total (nothing when it does not fit in 64 bits) of the form.
[[nodiscard]] qint64 formUnitPrice(const Json& product, const SaleForm& form);
[[nodiscard]] std::optional<qint64> formTotal(const Json& product, const SaleForm& form);

// The sale body for the form, validated in the dialog's order; ApiError with the check text when the
// form cannot be sent.
[[nodiscard]] Json buildSaleRequest(const SaleInputs& inputs, const SaleForm& form,
                                    const QString& operationId);
// The new file's body, from the sale body being sent.
[[nodiscard]] Json buildCustomerFileRequest(const QString& operationId, const Json& saleRequest,
                                            const std::optional<Json>& photo);

}  // namespace pelvoran::sales
