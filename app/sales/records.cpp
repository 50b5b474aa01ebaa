/*
 * Turns server JSON into the sales records (assets, receipts, sale lines, sales, parties, customer
 * files) and derives what other code asks of them: the remaining amount, pending documents,
 * whether a file may be deleted, shop-local time and payment method labels. Each fromJson reads
 * fields through lenient helpers and keeps the whole object in raw. Each listFromJson goes through
 * listOf, which drops non-object items. The Json overloads parse a CustomerFile first and delegate
 * to the typed version, so both give the same answer.
 */
#include "sales/records.h"

#include <algorithm>

#include "core/forms/formatters.h"
#include "core/forms/showntext.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/clock.h"

namespace pelvoran::sales {

namespace {

// This keeps every raw field an object, even for a null, array or scalar input.
Json objectOrEmpty(const Json& value) {
    return value.is_object() ? value : Json::object();
}

// A non-array gives an empty list. With objectsOnly, items that are not objects are skipped, so
// [{...}, 3, null] gives one record. Every listFromJson here passes true.
template <typename Record>
std::vector<Record> listOf(const Json& value, bool objectsOnly = false) {
    std::vector<Record> list;
    if (value.is_array()) {
        list.reserve(value.size());
        for (const auto& item : value) {
            if (!objectsOnly || item.is_object()) {
                list.push_back(Record::fromJson(item));
            }
        }
    }
    return list;
}

QString formatShop(const std::optional<QDateTime>& shop, const QString& format) {
    // A missing or unparseable time is shown as "—" in either format.
    return shop ? shop->toString(format) : QStringLiteral("—");
}

}  // namespace

FileAsset FileAsset::fromJson(const Json& value) {
    FileAsset a;
    a.id = jsonText(memberOf(value, "id"));
    a.kind = textOrEmpty(value, "kind");
    a.mime = textOrEmpty(value, "mime");
    a.createdAt = valueTextOrNone(value, "createdAt");
    a.raw = objectOrEmpty(value);
    return a;
}

std::vector<FileAsset> FileAsset::listFromJson(const Json& value) {
    return listOf<FileAsset>(value, true);
}

PaymentReceipt PaymentReceipt::fromJson(const Json& value) {
    PaymentReceipt r;
    r.id = jsonText(memberOf(value, "id"));
    r.method = textOrEmpty(value, "method");
    r.amountKurus = readInteger(memberOf(value, "amountKurus"));
    r.createdAt = valueTextOrNone(value, "createdAt");
    r.reversedAt = valueTextOrNone(value, "reversedAt");
    r.note = valueTextOrNone(value, "note");
    const Json& destination = memberOf(value, "destinationSnapshot");
    // The snapshot stays unset unless destinationSnapshot is an object.
    if (destination.is_object()) {
        r.destinationSnapshot =
            DestinationSnapshot{textOrEmpty(destination, "label"), textOrEmpty(destination, "beneficiary")};
    }
    r.documentsCompletedAt = valueTextOrNone(value, "documentsCompletedAt");
    r.invoiceRecipient = textOrEmpty(value, "invoiceRecipient");
    r.invoiceNumber = valueTextOrNone(value, "invoiceNumber");
    r.invoiceDate = valueTextOrNone(value, "invoiceDate");
    r.assets = FileAsset::listFromJson(memberOf(value, "assets"));
    r.raw = objectOrEmpty(value);
    return r;
}

std::vector<PaymentReceipt> PaymentReceipt::listFromJson(const Json& value) {
    return listOf<PaymentReceipt>(value, true);
}

bool PaymentReceipt::documentsPending() const {
    // Only mail-order receipts need documents, and only while they are neither reversed nor marked
    // complete.
    return method == QLatin1String("MAIL_ORDER") && !reversedAt && !documentsCompletedAt;
}

SaleLine SaleLine::fromJson(const Json& value) {
    SaleLine l;
    l.productLabel = textOrEmpty(value, "productLabel");
    l.productVariant = objectOrEmpty(memberOf(value, "productVariant"));
    const Json& source = memberOf(value, "sourceStock");
    // sourceStock is kept only when it is an object; otherwise it stays at its default.
    if (source.is_object()) {
        l.sourceStock = source;
    }
    l.quantity = readInteger(memberOf(value, "quantity"));
    l.listPriceKurus = readInteger(memberOf(value, "listPriceKurus"));
    l.unitPriceKurus = readInteger(memberOf(value, "unitPriceKurus"));
    l.discountBasisPoints = readInteger(memberOf(value, "discountBasisPoints"));
    l.raw = objectOrEmpty(value);
    return l;
}

std::vector<SaleLine> SaleLine::listFromJson(const Json& value) {
    return listOf<SaleLine>(value, true);
}

Sale Sale::fromJson(const Json& value) {
    Sale s;
    s.totalKurus = readInteger(memberOf(value, "totalKurus"));
    s.paidKurus = readInteger(memberOf(value, "paidKurus"));
    s.paymentMethod = textOrEmpty(value, "paymentMethod");
    s.deliveredAt = valueTextOrNone(value, "deliveredAt");
    s.cancelledAt = valueTextOrNone(value, "cancelledAt");
    s.returnedAt = valueTextOrNone(value, "returnedAt");
    s.receipts = PaymentReceipt::listFromJson(memberOf(value, "receipts"));
    s.lines = SaleLine::listFromJson(memberOf(value, "lines"));
    s.raw = objectOrEmpty(value);
    return s;
}

Party Party::fromJson(const Json& value) {
    Party p;
    p.id = jsonText(memberOf(value, "id"));
    p.name = textOrEmpty(value, "name");
    p.phone = valueTextOrNone(value, "phone");
    p.receivableKurus = readInteger(memberOf(value, "receivableKurus"));
    p.payableKurus = readInteger(memberOf(value, "payableKurus"));
    p.raw = objectOrEmpty(value);
    return p;
}

std::vector<Party> Party::listFromJson(const Json& value) {
    return listOf<Party>(value, true);
}

QVariantMap Party::toVariantMap() const {
    return toShownVariant(raw).toMap();
}

CustomerFile CustomerFile::fromJson(const Json& value) {
    CustomerFile f;
    f.id = jsonText(memberOf(value, "id"));
    f.kind = textOrEmpty(value, "kind");
    f.customerName = textOrEmpty(value, "customerName");
    f.counterpartyId = valueTextOrNone(value, "counterpartyId");
    const Json& counterparty = memberOf(value, "counterparty");
    if (counterparty.is_object()) {
        // The nested party is parsed only when it is an object; counterpartyId is read on its own
        // and may be set without it.
        f.counterparty = Party::fromJson(counterparty);
    }
    f.vehicleName = valueTextOrNone(value, "vehicleName");
    f.vehiclePlate = valueTextOrNone(value, "vehiclePlate");
    f.note = valueTextOrNone(value, "note");
    f.createdAt = valueTextOrNone(value, "createdAt");
    f.dueDate = valueTextOrNone(value, "dueDate");
    f.voidedAt = valueTextOrNone(value, "voidedAt");
    f.saleId = valueTextOrNone(value, "saleId");
    const Json& sale = memberOf(value, "sale");
    if (sale.is_object()) {
        f.sale = Sale::fromJson(sale);
    }
    f.assets = FileAsset::listFromJson(memberOf(value, "assets"));
    f.raw = objectOrEmpty(value);
    return f;
}

std::vector<CustomerFile> CustomerFile::listFromJson(const Json& value) {
    return listOf<CustomerFile>(value, true);
}

// Returns the first asset in list order for which isPhoto holds, or nothing.
std::optional<FileAsset> CustomerFile::photo() const {
    for (const auto& asset : assets) {
        if (asset.isPhoto()) {
            return asset;
        }
    }
    return std::nullopt;
}

QString CustomerFile::dueDateText() const {
    if (!dueDate) {
        return {};
    }
    // Keeps the text before the first 'T', so a date-time value yields its date part; a value
    // without 'T' comes back whole, and an unset due date gives "".
    const qsizetype t = dueDate->indexOf(u'T');
    return t < 0 ? *dueDate : dueDate->left(t);
}

QVariantMap CustomerFile::toVariantMap() const {
    return toShownVariant(raw).toMap();
}

std::vector<PaymentReceipt> fileReceipts(const CustomerFile& file) {
    return file.sale ? file.sale->receipts : std::vector<PaymentReceipt>{};
}

std::optional<qint64> fileRemainingKurus(const CustomerFile& file) {
    // A closed file, or one without a sale, owes nothing. Otherwise the result is whatever
    // checkedSub gives for total minus paid; for example, 10000 and 2500 give 7500.
    if (file.isClosed() || !file.sale) {
        return 0;
    }
    return checkedSub(file.sale->totalKurus, file.sale->paidKurus);
}

std::optional<qint64> fileRemainingKurus(const Json& file) {
    return fileRemainingKurus(CustomerFile::fromJson(file));
}

bool hasPendingDocuments(const CustomerFile& file) {
    if (!file.sale) {
        return false;
    }
    const auto& receipts = file.sale->receipts;
    // A single pending receipt is enough.
    return std::any_of(receipts.begin(), receipts.end(), [](const auto& r) { return r.documentsPending(); });
}

bool hasPendingDocuments(const Json& file) {
    return hasPendingDocuments(CustomerFile::fromJson(file));
}

bool fileHasNoSale(const CustomerFile& file) {
    // Any "sale" value counts, not only an object: a file that names a sale in any form keeps it.
    return !isPresent(file.raw, "sale") && !file.saleId;
}

// Deletion needs both no sale, in either form, and the "sale.cancel" permission.
bool canDeleteFile(const SessionController& session, const CustomerFile& file) {
    return fileHasNoSale(file) && session.hasPermission(QStringLiteral("sale.cancel"));
}

bool canDeleteFile(const SessionController& session, const Json& file) {
    return canDeleteFile(session, CustomerFile::fromJson(file));
}

QDateTime shopTimeOf(const QDateTime& moment) {
    // Converts to UTC, then adds the fixed offset. The result is a UTC QDateTime whose clock
    // reading is the shop's local time, and callers read date() or toString from it; with a 3-hour
    // offset, 22:00 UTC becomes 01:00 of the next day.
    return moment.toUTC().addSecs(kShopOffsetSeconds);
}

QDate shopToday(const SessionController* session) {
    // Uses the session's clock when there is one, otherwise the system's UTC time, so a null
    // session still gives a date.
    const Clock* clock = session ? session->clock() : nullptr;
    return shopTimeOf(clock ? clock->now() : QDateTime::currentDateTimeUtc()).date();
}

std::optional<QDateTime> toShopTime(const QString& text) {
    const auto parsed = tryParseDateTime(text);
    if (!parsed) {
        return std::nullopt;
    }
    return shopTimeOf(*parsed);
}

std::optional<QDateTime> toShopTime(const Json& value) {
    // Values that are not strings, numbers included, give nothing and so format as "—".
    if (!value.is_string()) {
        return std::nullopt;
    }
    return toShopTime(fromStd(value.get<std::string>()));
}

QString formatShopDateTime(const QString& text) {
    return formatShop(toShopTime(text), QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString formatShopDateTime(const Json& value) {
    return formatShop(toShopTime(value), QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString formatShopTime(const QString& text) {
    return formatShop(toShopTime(text), QStringLiteral("HH:mm"));
}

QString formatShopTime(const Json& value) {
    return formatShop(toShopTime(value), QStringLiteral("HH:mm"));
}

QString paymentMethodLabel(const QString& code) {
    static const std::pair<QLatin1String, QString> kLabels[] = {
        {QLatin1String("CASH"), QStringLiteral("Nakit")},
        {QLatin1String("TRANSFER"), QStringLiteral("Havale / EFT")},
        {QLatin1String("OWN_POS"), QStringLiteral("Dükkân POS’u")},
        {QLatin1String("SUPPLIER_POS"), QStringLiteral("Esnaf POS’u")},
        {QLatin1String("MAIL_ORDER"), QStringLiteral("Mail order")},
        {QLatin1String("MIXED"), QStringLiteral("Birden fazla yöntem")},
    };
    // Linear scan of the six codes; an unknown code is returned unchanged as its own label.
    for (const auto& [key, label] : kLabels) {
        if (code == key) {
            return label;
        }
    }
    return code;
}

// Choices keep the order of codes, each labelled through paymentMethodLabel.
ChoiceList paymentMethodChoices(const QStringList& codes) {
    ChoiceList choices;
    for (const QString& code : codes) {
        choices.add(code, paymentMethodLabel(code));
    }
    return choices;
}

Json FilePayload::toJson() const {
    // The file travels as its name plus its bytes as base64 text.
    return Json{{"name", toStd(name)}, {"base64", bytes.toBase64().toStdString()}};
}

}  // namespace pelvoran::sales
