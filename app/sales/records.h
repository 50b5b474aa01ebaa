#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/forms/choicelist.h"
#include "core/net/json.h"

namespace pelvoran {
class SessionController;
}

namespace pelvoran::sales {

// The server's customer-file, sale and party records, read the same way by every screen. A missing
// key reads as absent; integers the client computes with are read leniently (readInteger): nothing for
// one too large for 64 bits, which every sum and product built on it carries on and views show as "—";
// "raw" keeps the whole object for what a view shows as it came. The client never builds these, except
// FilePayload.

struct FileAsset {
    QString id;
    QString kind;  // "PHOTO", "INVOICE" or "SLIP"
    QString mime;
    std::optional<QString> createdAt;
    Json raw = Json::object();

    [[nodiscard]] static FileAsset fromJson(const Json& value);
    [[nodiscard]] static std::vector<FileAsset> listFromJson(const Json& value);
    [[nodiscard]] bool isPhoto() const { return kind == QLatin1String("PHOTO"); }
    // "image/jpeg" is shown as a picture; every other type is opened as a document.
    [[nodiscard]] bool isJpeg() const { return mime == QLatin1String("image/jpeg"); }
};

struct DestinationSnapshot {
    QString label;
    QString beneficiary;
};

struct PaymentReceipt {
    QString id;
    QString method;
    std::optional<qint64> amountKurus = 0;
    std::optional<QString> createdAt;
    std::optional<QString> reversedAt;
    std::optional<QString> note;
    std::optional<DestinationSnapshot> destinationSnapshot;
    std::optional<QString> documentsCompletedAt;
    QString invoiceRecipient;
    std::optional<QString> invoiceNumber;
    std::optional<QString> invoiceDate;
    std::vector<FileAsset> assets;
    Json raw = Json::object();

    [[nodiscard]] static PaymentReceipt fromJson(const Json& value);
    // Objects only: an item that is not an object is skipped.
    [[nodiscard]] static std::vector<PaymentReceipt> listFromJson(const Json& value);
    [[nodiscard]] bool isReversed() const { return reversedAt.has_value(); }
    // A mail-order payment, not reversed, whose invoice documents are not complete yet.
    [[nodiscard]] bool documentsPending() const;
};

struct SaleLine {
    QString productLabel;
    Json productVariant = Json::object();  // "olimpiaCode", "description", "colorKey"
    std::optional<Json> sourceStock;       // "warehouseName", "rackCode", "quantity"; kept when an object
    std::optional<qint64> quantity = 0;
    std::optional<qint64> listPriceKurus = 0;
    std::optional<qint64> unitPriceKurus = 0;
    std::optional<qint64> discountBasisPoints = 0;
    Json raw = Json::object();

    [[nodiscard]] static SaleLine fromJson(const Json& value);
    [[nodiscard]] static std::vector<SaleLine> listFromJson(const Json& value);
};

struct Sale {
    std::optional<qint64> totalKurus = 0;
    std::optional<qint64> paidKurus = 0;
    QString paymentMethod;
    std::optional<QString> deliveredAt;
    std::optional<QString> cancelledAt;
    std::optional<QString> returnedAt;
    std::vector<PaymentReceipt> receipts;
    std::vector<SaleLine> lines;
    Json raw = Json::object();

    [[nodiscard]] static Sale fromJson(const Json& value);
};

struct Party {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<qint64> receivableKurus = 0;
    std::optional<qint64> payableKurus = 0;
    Json raw = Json::object();

    [[nodiscard]] static Party fromJson(const Json& value);
    [[nodiscard]] static std::vector<Party> listFromJson(const Json& value);
    [[nodiscard]] QVariantMap toVariantMap() const;
};

// File kinds.
inline const QString kKindVehicle = QStringLiteral("VEHICLE");
inline const QString kKindCounterSale = QStringLiteral("COUNTER_SALE");

struct CustomerFile {
    QString id;
    QString kind;
    QString customerName;
    std::optional<QString> counterpartyId;
    std::optional<Party> counterparty;
    std::optional<QString> vehicleName;
    std::optional<QString> vehiclePlate;
    std::optional<QString> note;
    std::optional<QString> createdAt;
    std::optional<QString> dueDate;
    std::optional<QString> voidedAt;
    std::optional<QString> saleId;
    std::optional<Sale> sale;  // only when "sale" is an object
    std::vector<FileAsset> assets;
    Json raw = Json::object();

    [[nodiscard]] static CustomerFile fromJson(const Json& value);
    [[nodiscard]] static std::vector<CustomerFile> listFromJson(const Json& value);
    [[nodiscard]] bool isVoided() const { return voidedAt.has_value(); }
    // Its sale was cancelled or returned ("cancelledAt", "returnedAt").
    [[nodiscard]] bool saleUndone() const { return sale && (sale->cancelledAt || sale->returnedAt); }
    // Voided, or its sale undone: nothing is owed and no action is offered on it.
    [[nodiscard]] bool isClosed() const { return isVoided() || saleUndone(); }
    // The first asset of kind "PHOTO".
    [[nodiscard]] std::optional<FileAsset> photo() const;
    // "dueDate" up to its first "T" (the dialog's form), "" when absent.
    [[nodiscard]] QString dueDateText() const;
    [[nodiscard]] QVariantMap toVariantMap() const;
};

// The sale's receipts; empty when the file has no sale or the sale has none.
[[nodiscard]] std::vector<PaymentReceipt> fileReceipts(const CustomerFile& file);
// Still to be paid: 0 for a closed file (voided, or its sale cancelled or returned) or one without a sale
// object, else total minus paid (may be negative); nothing when either is unreadable or the difference
// does not fit in 64 bits.
[[nodiscard]] std::optional<qint64> fileRemainingKurus(const CustomerFile& file);
[[nodiscard]] std::optional<qint64> fileRemainingKurus(const Json& file);
// The status of a file with a sale whose remainder cannot be read: it claims no debt and no settlement.
inline const QString kPaymentUnknownText = QStringLiteral("Ödeme durumu bilinmiyor");
// Any receipt whose invoice documents are still awaited.
[[nodiscard]] bool hasPendingDocuments(const CustomerFile& file);
[[nodiscard]] bool hasPendingDocuments(const Json& file);
// No sale object, no "saleId", and the user may cancel sales.
[[nodiscard]] bool canDeleteFile(const SessionController& session, const CustomerFile& file);
[[nodiscard]] bool canDeleteFile(const SessionController& session, const Json& file);
[[nodiscard]] bool fileHasNoSale(const CustomerFile& file);

// The shop's clock: UTC moved forward by exactly three hours, whatever zone the machine is in.
inline constexpr qint64 kShopOffsetSeconds = 3 * 3600;
// The moment as a UTC QDateTime whose fields read as shop time; nothing when missing or unreadable.
// A text without a zone counts as the machine's local time.
[[nodiscard]] std::optional<QDateTime> toShopTime(const QString& text);
[[nodiscard]] std::optional<QDateTime> toShopTime(const Json& value);
// The shop's time of a moment (in any time zone), as toShopTime gives it.
[[nodiscard]] QDateTime shopTimeOf(const QDateTime& moment);
// The shop's day now, by the session's clock (without a session, the computer's): every "today" of
// the sales area, whatever zone the machine is in.
[[nodiscard]] QDate shopToday(const SessionController* session);
// "dd.MM.yyyy HH:mm" and "HH:mm" in shop time; "—" when missing or unreadable.
[[nodiscard]] QString formatShopDateTime(const QString& text);
[[nodiscard]] QString formatShopDateTime(const Json& value);
[[nodiscard]] QString formatShopTime(const QString& text);
[[nodiscard]] QString formatShopTime(const Json& value);

// The Turkish label of a payment method code; an unknown code is shown as it is.
[[nodiscard]] QString paymentMethodLabel(const QString& code);
// A drop-down of payment method codes with their labels, in the order given.
[[nodiscard]] ChoiceList paymentMethodChoices(const QStringList& codes);

// A picked file inside a JSON body.
struct FilePayload {
    QString name;
    QByteArray bytes;

    static constexpr qint64 kMaxBytes = 8'388'608;
    // {"name", "base64"} with standard padded base64.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] bool fits() const { return bytes.size() <= kMaxBytes; }
};

}  // namespace pelvoran::sales
