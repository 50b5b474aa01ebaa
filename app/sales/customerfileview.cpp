/*
 * Turns a loaded CustomerFile into the texts, colors and flags the file dialog shows, and builds
 * the request behind each sale action. customerFileContent is the entry point. It derives the
 * status label, and its color by matching that label, then a text per sale line, a card per
 * receipt through receiptCard, and the button flags gated by permissions and file state. The
 * toVariant methods of the content and card structs flatten them into the QVariantMaps QML reads.
 * saleActionRequest maps an action name onto the sale's path, or onto the file's void path when a
 * cancel has no sale.
 */
#include "sales/customerfileview.h"

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"

namespace pelvoran::sales {

namespace {

// The text up to its first "T" (the date of a date-time).
QString datePart(const std::optional<QString>& text) {
    // No "T" gives the whole text, and an empty optional gives an empty string.
    const QString value = text.value_or(QString());
    const qsizetype t = value.indexOf(u'T');
    return t < 0 ? value : value.left(t);
}

QString money(std::optional<qint64> kurus) {
    return formatCheckedMoney(kurus);
}

// Basis points as a percentage with exactly two decimals: 1250 → "12,50"; "—" when unreadable.
QString basisPointsText(std::optional<qint64> basisPoints) {
    if (!basisPoints) {
        return QStringLiteral("—");
    }
    // Unsigned, so the most negative value has a magnitude too.
    const quint64 magnitude = *basisPoints < 0 ? quint64(0) - static_cast<quint64>(*basisPoints)
                                               : static_cast<quint64>(*basisPoints);
    // 1250 gives 12 and 50, so "12,50"; 5 gives 0 and a zero-padded 05, so "0,05"; -1250 gives
    // "-12,50".
    return (*basisPoints < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u',' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString fileStatusLabel(const CustomerFile& file) {
    // The order matters: closed comes before the sale check, unreadable money before the debt
    // check, and the debt check before documents.
    if (file.isClosed()) {
        return QStringLiteral("İptal / iade");
    }
    if (!file.sale) {
        return QStringLiteral("Ürün bekliyor");
    }
    const std::optional<qint64> remaining = fileRemainingKurus(file);
    // Money that cannot be read tells neither a debt nor a settlement.
    if (!remaining) {
        return kPaymentUnknownText;
    }
    if (*remaining > 0) {
        return QStringLiteral("Ödeme bekliyor");
    }
    // Reached only when the remaining amount is zero or below, so an overpaid file also counts as
    // paid.
    if (hasPendingDocuments(file)) {
        return QStringLiteral("Ödendi · belge bekliyor");
    }
    return QStringLiteral("Ödendi");
}

QString fileStatusLabelColor(const CustomerFile& file) {
    // Colors are found by comparing the label text, so any label not in this table, including the
    // plain paid one, gets the default color below.
    static const std::pair<const char*, const char*> kColors[] = {
        {"İptal / iade", "#607D8B"},
        {"Ürün bekliyor", "#2563EB"},
        {"Ödeme durumu bilinmiyor", "#607D8B"},
        {"Ödeme bekliyor", "#B45309"},
        {"Ödendi · belge bekliyor", "#BE123C"},
    };
    const QString label = fileStatusLabel(file);
    for (const auto& [name, color] : kColors) {
        if (label == QString::fromUtf8(name)) {
            return QString::fromLatin1(color);
        }
    }
    return QStringLiteral("#15803D");
}

ReceiptCard receiptCard(const PaymentReceipt& receipt, bool canCreateSale) {
    ReceiptCard card;
    card.id = receipt.id;
    // A reversed receipt gets an extra marker after the amount.
    card.title = paymentMethodLabel(receipt.method) + QStringLiteral(" · ") + money(receipt.amountKurus) +
                 (receipt.isReversed() ? QStringLiteral(" · İade kaydı") : QString());
    // Without a snapshot, the label and the beneficiary stay empty.
    const DestinationSnapshot destination = receipt.destinationSnapshot.value_or(DestinationSnapshot{});
    card.infoLine =
        formatShopDateTime(receipt.createdAt.value_or(QString())) + QStringLiteral(" · ") + destination.label;
    card.beneficiary = destination.beneficiary;
    card.note = receipt.note.value_or(QString());
    card.mailOrder = receipt.method == QLatin1String("MAIL_ORDER");
    // Only mail-order receipts carry a document status, a recipient line and an invoice line;
    // other receipts leave them empty.
    if (card.mailOrder) {
        // Reversal is checked first, so a reversed receipt never shows as awaiting documents.
        if (receipt.isReversed()) {
            card.documentsText = QStringLiteral("Tahsilat iade kaydında");
            card.documentsColor = QStringLiteral("#4CAF50");
        } else if (!receipt.documentsCompletedAt) {
            card.documentsText = QStringLiteral("Belge bekliyor");
            card.documentsColor = QStringLiteral("#BE123C");
        } else {
            card.documentsText = QStringLiteral("Belgeler tamam");
            card.documentsColor = QStringLiteral("#4CAF50");
        }
        card.recipientLine = QStringLiteral("Fatura alıcısı: ") + receipt.invoiceRecipient;
        const QString number = receipt.invoiceNumber.value_or(QString());
        // The invoice line appears only with a non-empty number; its date is cut at "T".
        if (!number.isEmpty()) {
            card.invoiceLine =
                QStringLiteral("Fatura: ") + number + QStringLiteral(" · ") + datePart(receipt.invoiceDate);
        }
    }
    for (const FileAsset& asset : receipt.assets) {
        // Any asset kind other than SLIP is shown as an invoice button.
        const bool slip = asset.kind == QLatin1String("SLIP");
        card.assets.push_back({slip ? QStringLiteral("Slip") : QStringLiteral("Fatura"),
                               slip ? QStringLiteral("receipt") : QStringLiteral("picture_as_pdf"), asset});
    }
    // Uploads need the create permission and a receipt that is not reversed; invoice upload and
    // invoice editing also need mail order.
    const bool uploads = canCreateSale && !receipt.isReversed();
    card.canUploadSlip = uploads;
    card.canUploadInvoice = uploads && card.mailOrder;
    card.canEditInvoice = uploads && card.mailOrder;
    return card;
}

QVariantMap ReceiptCard::toVariant() const {
    QVariantList buttons;
    for (const AssetButton& button : assets) {
        buttons.append(QVariantMap{{QStringLiteral("label"), button.label},
                                   {QStringLiteral("icon"), button.icon},
                                   {QStringLiteral("asset"), pelvoran::toVariant(button.asset.raw)}});
    }
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("infoLine"), infoLine},
            {QStringLiteral("beneficiary"), beneficiary},
            {QStringLiteral("note"), note},
            {QStringLiteral("mailOrder"), mailOrder},
            {QStringLiteral("documentsText"), documentsText},
            {QStringLiteral("documentsColor"), documentsColor},
            {QStringLiteral("recipientLine"), recipientLine},
            {QStringLiteral("invoiceLine"), invoiceLine},
            {QStringLiteral("assets"), buttons},
            {QStringLiteral("canUploadSlip"), canUploadSlip},
            {QStringLiteral("canUploadInvoice"), canUploadInvoice},
            {QStringLiteral("canEditInvoice"), canEditInvoice}};
}

SaleLineText saleLineText(const SaleLine& line) {
    // The quantity as sent, unless it is a number too large to hold.
    const QString quantity = line.quantity ? jsonText(memberOf(line.raw, "quantity")) : QStringLiteral("—");
    return {line.productLabel,
            quantity + QStringLiteral(" adet × ") + money(line.unitPriceKurus) + QStringLiteral(" = ") +
                money(checkedMul(line.quantity, line.unitPriceKurus)),
            QStringLiteral("Liste ") + money(line.listPriceKurus) + QStringLiteral(" · İndirim %") +
                basisPointsText(line.discountBasisPoints)};
}

CustomerFileContent customerFileContent(const CustomerFile& file, const PermissionCheck& hasPermission) {
    CustomerFileContent c;
    c.customerName = file.customerName;
    // Any kind other than the counter-sale constant reads as vehicle work.
    c.plateLine =
        file.vehiclePlate.value_or(QString()) + QStringLiteral(" · ") +
        (file.kind == kKindCounterSale ? QStringLiteral("Tezgâh satışı") : QStringLiteral("Araç / montaj"));
    // A party line is shown only when the counterparty member is a JSON object.
    c.partyLine = memberOf(file.raw, "counterparty").is_object()
                      ? QStringLiteral("Cari: ") +
                            textOrNone(memberOf(file.raw, "counterparty"), "name").value_or(QString())
                      : QStringLiteral("Müşteri · cari yok");
    c.createdLine = formatShopDateTime(file.createdAt.value_or(QString()));
    c.statusLabel = fileStatusLabel(file);
    c.statusColor = fileStatusLabelColor(file);
    if (file.dueDate) {
        c.dueLine = QStringLiteral("Vade: ") + file.dueDateText();
    }
    if (!file.note.value_or(QString()).isEmpty()) {
        c.noteLine = QStringLiteral("Not: ") + *file.note;
    }
    c.photo = file.photo();
    c.hasSale = file.sale.has_value();
    // Computed once and used both for the remaining text and for canCollect.
    const std::optional<qint64> remaining = fileRemainingKurus(file);
    if (file.sale) {
        for (const SaleLine& line : file.sale->lines) {
            c.lines.push_back(saleLineText(line));
        }
        c.totalText = QStringLiteral("Toplam ") + money(file.sale->totalKurus);
        c.paidText = QStringLiteral("Alınan ") + money(file.sale->paidKurus);
        c.remainingText = QStringLiteral("Kalan ") + money(remaining);
    }
    const bool mayCreate = hasPermission(QStringLiteral("sale.create"));
    for (const PaymentReceipt& receipt : fileReceipts(file)) {
        // An undone sale's receipts are history: their documents are only read.
        c.receipts.push_back(receiptCard(receipt, mayCreate && !file.saleUndone()));
    }

    // Deletion needs a file with no sale plus the cancel permission; it does not depend on
    // canEdit.
    c.canDelete = fileHasNoSale(file) && hasPermission(QStringLiteral("sale.cancel"));
    // canEdit gates sell, collect, deliver and cancel, so a closed file offers none of them.
    c.canEdit = mayCreate && !file.isClosed();
    c.photoButtonLabel = c.photo ? QStringLiteral("Fotoğrafı değiştir") : QStringLiteral("Fotoğraf ekle");
    c.canSell = c.canEdit && !file.sale;
    // Collect needs a readable, positive remaining amount and the current-account permission; an
    // unreadable amount hides it.
    c.canCollect = c.canEdit && file.sale && remaining && *remaining > 0 &&
                   hasPermission(QStringLiteral("currentAccount.mutate"));
    const bool delivered = file.sale && file.sale->deliveredAt;
    c.canDeliver = c.canEdit && file.sale && !delivered;
    // Cancel stays available after delivery; only its label and action switch to a return.
    c.canCancel = c.canEdit && file.sale && hasPermission(QStringLiteral("sale.cancel"));
    c.cancelLabel = delivered ? QStringLiteral("Tam iade al") : QStringLiteral("Satışı iptal et");
    c.cancelAction = delivered ? QStringLiteral("return") : QStringLiteral("cancel");
    return c;
}

QVariantMap CustomerFileContent::toVariant() const {
    QVariantList lineList;
    for (const SaleLineText& line : lines) {
        lineList.append(QVariantMap{{QStringLiteral("label"), line.label},
                                    {QStringLiteral("amountLine"), line.amountLine},
                                    {QStringLiteral("listLine"), line.listLine}});
    }
    QVariantList receiptList;
    for (const ReceiptCard& card : receipts) {
        receiptList.append(card.toVariant());
    }
    return {{QStringLiteral("customerName"), customerName},
            {QStringLiteral("plateLine"), plateLine},
            {QStringLiteral("partyLine"), partyLine},
            {QStringLiteral("createdLine"), createdLine},
            {QStringLiteral("statusLabel"), statusLabel},
            {QStringLiteral("statusColor"), statusColor},
            {QStringLiteral("dueLine"), dueLine},
            {QStringLiteral("noteLine"), noteLine},
            {QStringLiteral("photoAssetId"), photo ? photo->id : QString()},
            {QStringLiteral("hasSale"), hasSale},
            {QStringLiteral("lines"), lineList},
            {QStringLiteral("totalText"), totalText},
            {QStringLiteral("paidText"), paidText},
            {QStringLiteral("remainingText"), remainingText},
            {QStringLiteral("receipts"), receiptList},
            {QStringLiteral("canDelete"), canDelete},
            {QStringLiteral("canEdit"), canEdit},
            {QStringLiteral("photoButtonLabel"), photoButtonLabel},
            {QStringLiteral("canSell"), canSell},
            {QStringLiteral("canCollect"), canCollect},
            {QStringLiteral("canDeliver"), canDeliver},
            {QStringLiteral("canCancel"), canCancel},
            {QStringLiteral("cancelLabel"), cancelLabel}};
}

SaleActionRequest saleActionRequest(const CustomerFile& file, const QString& action, bool usable,
                                    const QString& operationId) {
    // Without a sale id only cancel is possible; any other action throws ApiError before a request
    // exists.
    if (!file.saleId && action != QLatin1String("cancel")) {
        throw ApiError(QStringLiteral("Dosyanın satış kaydı bulunamadı; bu işlem yapılamaz."));
    }
    SaleActionRequest request{
        file.saleId ? ApiPath{"sales", *file.saleId, action} : ApiPath{"customer-files", file.id, "void"},
        Json::object()};
    request.body["operationId"] = toStd(operationId);
    request.body["note"] = toStd(QStringLiteral("Müşteri dosyasından ") + action);
    // usable is sent only for a return.
    if (action == QLatin1String("return")) {
        request.body["usable"] = usable;
    }
    return request;
}

}  // namespace pelvoran::sales
