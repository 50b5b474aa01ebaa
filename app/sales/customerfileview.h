#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "core/net/apipath.h"
#include "core/net/json.h"
#include "sales/records.h"

namespace pelvoran::sales {

using PermissionCheck = std::function<bool(const QString&)>;

// The status of a file and its colour: the first rule that holds.
[[nodiscard]] QString fileStatusLabel(const CustomerFile& file);
[[nodiscard]] QString fileStatusLabelColor(const CustomerFile& file);

// One document button of a receipt card, or the file's photo.
struct AssetButton {
    QString label;  // "Slip" or "Fatura"
    QString icon;
    FileAsset asset;
};

// What one receipt card shows and offers.
struct ReceiptCard {
    QString id;
    QString title;  // method · amount (· İade kaydı)
    QString infoLine;
    QString beneficiary;  // empty: not shown
    QString note;         // empty: not shown
    bool mailOrder = false;
    QString documentsText;
    QString documentsColor;
    QString recipientLine;
    QString invoiceLine;  // empty: not shown
    std::vector<AssetButton> assets;
    bool canUploadSlip = false;
    bool canUploadInvoice = false;
    bool canEditInvoice = false;

    [[nodiscard]] QVariantMap toVariant() const;
};

[[nodiscard]] ReceiptCard receiptCard(const PaymentReceipt& receipt, bool canCreateSale);

// One sale line as three lines of text.
struct SaleLineText {
    QString label;
    QString amountLine;
    QString listLine;
};

[[nodiscard]] SaleLineText saleLineText(const SaleLine& line);

// What the customer file dialog shows of one loaded file, for a user with the given grants.
struct CustomerFileContent {
    QString customerName;
    QString plateLine;
    QString partyLine;
    QString createdLine;
    QString statusLabel;
    QString statusColor;
    QString dueLine;   // empty: not shown
    QString noteLine;  // empty: not shown
    std::optional<FileAsset> photo;
    bool hasSale = false;
    std::vector<SaleLineText> lines;
    QString totalText;
    QString paidText;
    QString remainingText;
    std::vector<ReceiptCard> receipts;

    bool canDelete = false;
    bool canEdit = false;  // "Dosya bilgileri" and the photo button
    QString photoButtonLabel;
    bool canSell = false;
    bool canCollect = false;
    bool canDeliver = false;
    bool canCancel = false;
    QString cancelLabel;
    QString cancelAction;  // "cancel" or "return"

    [[nodiscard]] QVariantMap toVariant() const;
};

[[nodiscard]] CustomerFileContent customerFileContent(const CustomerFile& file,
                                                      const PermissionCheck& hasPermission);

// The path and body of a sale action ("deliver", "cancel", "return"); usable only for "return".
// A file without a sale id is cancelled through its void path; delivering or returning it is
// refused with an ApiError, since that path would cancel the whole file instead.
struct SaleActionRequest {
    ApiPath path;
    Json body;
};
[[nodiscard]] SaleActionRequest saleActionRequest(const CustomerFile& file, const QString& action,
                                                  bool usable, const QString& operationId);

}  // namespace pelvoran::sales
