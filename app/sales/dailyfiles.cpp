/*
 * Builds what the daily customer-file list shows: each file's status, the payment and discount
 * texts, the texts around the table, one QVariantMap row per file, and the table's geometry.
 * statusOf applies the status rules in one place, and both fileStatusColor and fileListStatusLabel
 * switch over its result, so a file's colour and label come from the same case. FileTotals,
 * FileSummary and DailyFilesResult read the server's answer, and FileTotals::ofPage sums the page
 * itself when no totals came. DailyFilesTableLayout turns an available width and a text scale into
 * column widths and heights, emitting changed when either input moves.
 */
#include "sales/dailyfiles.h"

#include <algorithm>
#include <numeric>

#include "core/forms/formatters.h"
#include "core/forms/showntext.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::sales {

namespace {

const QColor kCancelledColor(0x64, 0x74, 0x8B);
const QColor kNoSaleColor(0x25, 0x63, 0xEB);
const QColor kOwedColor(0xB9, 0x1C, 0x1C);
const QColor kDocumentsColor(0x7C, 0x3A, 0xED);
const QColor kDoneColor(0x15, 0x80, 0x3D);
const QColor kUnknownColor(0x64, 0x74, 0x8B);

QString money(std::optional<qint64> kurus) {
    return formatCheckedMoney(kurus);
}

QString textOr(const std::optional<QString>& value, const QString& fallback) {
    // An empty text counts as missing, so the fallback shows for "" as well as for no value.
    return value && !value->isEmpty() ? *value : fallback;
}

// The order of these values is not the order of the checks; statusOf decides that.
enum class Status { Cancelled, NoSale, Unknown, Owed, OwedOnAccount, Documents, Done };

Status statusOf(const CustomerFile& file) {
    // Cancellation is checked first, so a cancelled file that still shows money owed is labelled
    // cancelled.
    if (isFileCancelled(file)) {
        return Status::Cancelled;
    }
    if (!file.sale) {
        return Status::NoSale;
    }
    const std::optional<qint64> remaining = fileRemainingKurus(file);
    // Money that cannot be read tells neither a debt nor a settlement.
    if (!remaining) {
        return Status::Unknown;
    }
    if (*remaining >= 1) {
        // One kuruş or more is owed. A file with a counterparty counts as put on account, one
        // without as still owed. A remaining of zero or less falls through.
        return file.counterparty ? Status::OwedOnAccount : Status::Owed;
    }
    if (hasPendingDocuments(file)) {
        return Status::Documents;
    }
    return Status::Done;
}

// The code is the variant's olimpiaCode when the variant has one. Otherwise it is the product
// label up to its first " · ", so "AB12 · Blue" gives "AB12".
QVariantMap lineView(const SaleLine& line) {
    const Json& variant = memberOf(line.raw, "productVariant");
    const bool hasVariant = variant.is_object();
    QString code = hasVariant ? textOrEmpty(variant, "olimpiaCode") : QString();
    if (!hasVariant || !isPresent(variant, "olimpiaCode")) {
        code = line.productLabel.section(QStringLiteral(" · "), 0, 0);
    }
    const QString detail = hasVariant ? textOrEmpty(variant, "description") + QStringLiteral(" · ") +
                                            textOrEmpty(variant, "colorKey")
                                      : line.productLabel;
    QVariantMap view{{QStringLiteral("code"), code},
                     {QStringLiteral("detail"), detail},
                     {QStringLiteral("hasStock"), line.sourceStock.has_value()},
                     {QStringLiteral("quantity"), formatCheckedCount(line.quantity)},
                     {QStringLiteral("discounted"), line.listPriceKurus != line.unitPriceKurus},
                     {QStringLiteral("listPrice"), money(line.listPriceKurus)},
                     {QStringLiteral("unitPrice"), money(line.unitPriceKurus)},
                     {QStringLiteral("discount"), discountText(line.discountBasisPoints)}};
    if (line.sourceStock) {
        const Json& stock = *line.sourceStock;
        // An unreadable rack quantity fails the != 0 test below as well, so only a read zero turns
        // the count red.
        const std::optional<qint64> onRack = readInteger(memberOf(stock, "quantity"));
        view.insert(QStringLiteral("warehouse"), jsonText(memberOf(stock, "warehouseName")));
        view.insert(QStringLiteral("rack"), jsonText(memberOf(stock, "rackCode")));
        view.insert(QStringLiteral("onRack"),
                    QStringLiteral("Rafta ") + formatCheckedCount(onRack) + QStringLiteral(" adet"));
        view.insert(QStringLiteral("onRackColor"),
                    onRack != 0 ? QStringLiteral("#4338CA") : QStringLiteral("#B91C1C"));
    }
    return view;
}

}  // namespace

// Each member is read on its own, so one unreadable member leaves the other three intact.
FileTotals FileTotals::fromJson(const Json& value) {
    FileTotals t;
    t.quantity = readInteger(memberOf(value, "quantity"));
    t.totalKurus = readInteger(memberOf(value, "totalKurus"));
    t.paidKurus = readInteger(memberOf(value, "paidKurus"));
    t.remainingKurus = readInteger(memberOf(value, "remainingKurus"));
    return t;
}

FileTotals FileTotals::ofPage(const std::vector<CustomerFile>& files) {
    FileTotals t;
    for (const CustomerFile& file : files) {
        // Files that are cancelled or have no sale are skipped; dailyFileRow shows "—" for their
        // money as well.
        if (!file.sale || isFileCancelled(file)) {
            continue;
        }
        // Each term goes through checkedAdd, so an unreadable line or an overflow empties the sum
        // rather than wrapping it.
        for (const SaleLine& line : file.sale->lines) {
            t.quantity = checkedAdd(t.quantity, line.quantity);
        }
        t.totalKurus = checkedAdd(t.totalKurus, file.sale->totalKurus);
        t.paidKurus = checkedAdd(t.paidKurus, file.sale->paidKurus);
        // The remaining amount is summed from fileRemainingKurus, the same value the row's
        // "remaining" cell shows.
        t.remainingKurus = checkedAdd(t.remainingKurus, fileRemainingKurus(file));
    }
    return t;
}

FileSummary FileSummary::fromJson(const Json& value) {
    FileSummary s;
    s.open = readInteger(memberOf(value, "open"));
    s.unpaid = readInteger(memberOf(value, "unpaid"));
    s.documents = readInteger(memberOf(value, "documents"));
    return s;
}

DailyFilesResult DailyFilesResult::fromJson(const Json& value) {
    DailyFilesResult r;
    const Json& list = memberOf(value, "list");
    r.items = CustomerFile::listFromJson(memberOf(list, "items"));
    // An unreadable total becomes zero. totals stays empty when the server sent no object, and
    // DailyFilesPageState::totalsTexts then sums the page instead.
    r.total = parseIntOrZero(memberOf(list, "total"));
    if (const Json& totals = memberOf(list, "totals"); totals.is_object()) {
        r.totals = FileTotals::fromJson(totals);
    }
    r.summary = FileSummary::fromJson(memberOf(value, "summary"));
    return r;
}

bool isFileCancelled(const CustomerFile& file) {
    // Every closed file counts as cancelled, whether it was cancelled or returned, hence the
    // single label "İptal / iade".
    return file.isClosed();
}

QColor fileStatusColor(const CustomerFile& file) {
    switch (statusOf(file)) {
        case Status::Cancelled:
            return kCancelledColor;
        case Status::NoSale:
            return kNoSaleColor;
        case Status::Unknown:
            return kUnknownColor;
        case Status::Owed:
        case Status::OwedOnAccount:
            return kOwedColor;
        case Status::Documents:
            return kDocumentsColor;
        case Status::Done:
            break;
    }
    return kDoneColor;
}

QString fileListStatusLabel(const CustomerFile& file) {
    switch (statusOf(file)) {
        case Status::Cancelled:
            return QStringLiteral("İptal / iade");
        case Status::NoSale:
            return QStringLiteral("Ürün bekliyor");
        case Status::Unknown:
            return kPaymentUnknownText;
        case Status::Owed:
            return QStringLiteral("Ödeme bekliyor");
        case Status::OwedOnAccount:
            return QStringLiteral("Cariye yazıldı");
        case Status::Documents:
            return QStringLiteral("Belge bekliyor");
        case Status::Done:
            break;
    }
    return QStringLiteral("Tamamlandı");
}

QString filePaymentSummary(const CustomerFile& file) {
    QStringList entries;
    for (const PaymentReceipt& receipt : fileReceipts(file)) {
        // Reversed receipts are left out, so the cell lists only payments that still stand.
        if (receipt.isReversed()) {
            continue;
        }
        QString entry = paymentMethodLabel(receipt.method);
        if (receipt.destinationSnapshot) {
            QStringList account;
            // The label and the beneficiary are each added once. When both are equal, the account
            // line shows that text once. When both are empty, no account line is added.
            for (const QString& part :
                 {receipt.destinationSnapshot->label, receipt.destinationSnapshot->beneficiary}) {
                if (!part.isEmpty() && !account.contains(part)) {
                    account.append(part);
                }
            }
            if (!account.isEmpty()) {
                entry += QLatin1Char('\n') + account.join(QStringLiteral(" · "));
            }
        }
        entries.append(entry + QStringLiteral(" · ") + money(receipt.amountKurus));
    }
    if (!entries.isEmpty()) {
        return entries.join(QLatin1Char('\n'));
    }
    // Without live receipts the fallbacks run in order: no sale gives "—", paid money gives the
    // sale's method, and otherwise a counterparty gives "Cari · Vadeli".
    if (!file.sale) {
        return QStringLiteral("—");
    }
    if (file.sale->paidKurus != 0) {  // one too large to read was paid all the same
        return paymentMethodLabel(file.sale->paymentMethod);
    }
    return file.counterparty ? QStringLiteral("Cari · Vadeli") : QStringLiteral("—");
}

// Examples: 1250 gives magnitude 1250, 1250 / 100 = 12 and 1250 % 100 = 50, so "%12,50 indirim".
// 1000 gives "%10 indirim". -5 gives "%-0,05 indirim".
QString discountText(std::optional<qint64> basisPoints) {
    if (!basisPoints) {
        return QStringLiteral("—");
    }
    if (*basisPoints == 0) {
        return QStringLiteral("Liste fiyatı");
    }
    // In integers: a double would round a large value.
    const quint64 magnitude = *basisPoints < 0 ? quint64(0) - static_cast<quint64>(*basisPoints)
                                               : static_cast<quint64>(*basisPoints);
    QString percent = (*basisPoints < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100);
    if (magnitude % 100 != 0) {
        percent += u',' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%") + percent + QStringLiteral(" indirim");
}

// The dates compare as "yyyy-MM-dd" strings, whose text order is their date order. A file without
// a creation time, or with one that toShopTime cannot convert, is never carried over.
bool isCarriedOver(const CustomerFile& file, const QString& listDate) {
    if (!file.createdAt) {
        return false;
    }
    const std::optional<QDateTime> shop = toShopTime(*file.createdAt);
    return shop && shop->toString(QStringLiteral("yyyy-MM-dd")) < listDate;
}

QString summaryLineText(qint64 total, const FileSummary& summary) {
    return QStringLiteral("Listede ") + QString::number(total) + QStringLiteral(" dosya  ·  Genel açık ") +
           formatCheckedCount(summary.open) + QStringLiteral("  ·  Ödeme bekleyen ") +
           formatCheckedCount(summary.unpaid) + QStringLiteral("  ·  Belge bekleyen ") +
           formatCheckedCount(summary.documents);
}

// With no rows only the total shows. Otherwise, offset 50, count 20 and total 70 give "51–70 /
// 70".
QString pagingText(int offset, int count, qint64 total) {
    if (count == 0) {
        return QString::number(total) + QStringLiteral(" kayıt");
    }
    return QString::number(offset + 1) + QStringLiteral("–") + QString::number(offset + count) +
           QStringLiteral(" / ") + QString::number(total);
}

std::array<QString, 4> totalsTexts(const FileTotals& totals, bool ofPage, qint64 total) {
    return {(ofPage ? QStringLiteral("Bu sayfa: ") : QString()) + QString::number(total) +
                QStringLiteral(" dosya · ") + formatCheckedCount(totals.quantity) + QStringLiteral(" cam"),
            QStringLiteral("Toplam ") + money(totals.totalKurus),
            QStringLiteral("Alınan ") + money(totals.paidKurus),
            QStringLiteral("Kalan ") + money(totals.remainingKurus)};
}

QVariantMap dailyFileRow(const SessionController& session, const CustomerFile& file,
                         const QString& listDate) {
    const bool cancelled = isFileCancelled(file);
    const bool hasSale = file.sale.has_value();
    const std::optional<qint64> remaining = fileRemainingKurus(file);
    // An unreadable remaining amount is never owed, so it offers no collection and shows no owed
    // highlight.
    const bool owed = remaining && *remaining >= 1;
    const bool pendingDocuments = hasPendingDocuments(file);
    const bool counter = file.kind == kKindCounterSale;
    // Collection comes before documents in actionLabel, so a file that owes money and lacks
    // documents offers "Tahsilat al".
    const bool canCollect =
        !cancelled && hasSale && owed && session.hasPermission(QStringLiteral("currentAccount.mutate"));
    const bool needsDocuments = pendingDocuments && session.hasPermission(QStringLiteral("sale.create"));
    const bool showsMoney = hasSale && !cancelled;

    QVariantList lines;
    if (hasSale) {
        for (const SaleLine& line : file.sale->lines) {
            lines.append(lineView(line));
        }
    }
    const std::optional<FileAsset> photo = file.photo();
    const QString partyName = file.counterparty ? file.counterparty->name : QString();
    const QString dash = QStringLiteral("—");
    // plainBackground holds for cancelled files and for files settled with no documents pending;
    // an unreadable remaining amount is not plain. partyName is left empty when it equals the
    // customer name, so the name is not repeated.
    return {
        {QStringLiteral("id"), file.id},
        {QStringLiteral("record"), toVariant(file.raw)},
        {QStringLiteral("statusColor"), fileStatusColor(file)},
        {QStringLiteral("statusLabel"), fileListStatusLabel(file)},
        {QStringLiteral("pendingDocuments"), pendingDocuments},
        {QStringLiteral("cancelled"), cancelled},
        {QStringLiteral("plainBackground"),
         cancelled || (hasSale && remaining && *remaining < 1 && !pendingDocuments)},
        {QStringLiteral("customerName"), shownText(file.customerName)},
        {QStringLiteral("hasParty"), file.counterparty.has_value()},
        {QStringLiteral("partyName"), partyName != file.customerName ? shownText(partyName) : QString()},
        {QStringLiteral("vehicle"),
         counter ? QStringLiteral("Araçsız")
                 : shownText(textOr(file.vehicleName, QStringLiteral("Araç bilgisi yok")))},
        {QStringLiteral("plate"),
         counter ? QStringLiteral("Cam teslimi")
                 : shownText(textOr(file.vehiclePlate, QStringLiteral("Plaka girilmedi")))},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("lineCount"), static_cast<int>(lines.size())},
        {QStringLiteral("total"), showsMoney ? money(file.sale->totalKurus) : dash},
        {QStringLiteral("paid"), showsMoney ? money(file.sale->paidKurus) : dash},
        {QStringLiteral("remaining"), showsMoney ? money(remaining) : dash},
        {QStringLiteral("remainingOwed"), showsMoney && owed},
        {QStringLiteral("payment"), filePaymentSummary(file)},
        {QStringLiteral("photoId"), photo ? photo->id : QString()},
        {QStringLiteral("photo"), photo ? toVariant(photo->raw) : QVariant()},
        {QStringLiteral("placeholderIcon"),
         counter ? QStringLiteral("crop_landscape") : QStringLiteral("directions_car")},
        {QStringLiteral("time"), formatShopTime(file.createdAt.value_or(QString()))},
        {QStringLiteral("carriedOver"), isCarriedOver(file, listDate)},
        {QStringLiteral("actionLabel"), canCollect       ? QStringLiteral("Tahsilat al")
                                        : needsDocuments ? QStringLiteral("Belge ekle")
                                                         : QStringLiteral("Dosyayı aç")},
        {QStringLiteral("actionCollects"), canCollect},
        {QStringLiteral("canDelete"), canDeleteFile(session, file)},
    };
}

void DailyFilesTableLayout::setAvailableWidth(qreal width) {
    if (!qFuzzyCompare(m_availableWidth, width)) {
        m_availableWidth = width;
        Q_EMIT changed();
    }
}

void DailyFilesTableLayout::setTextScale(qreal scale) {
    // A scale of zero or less is ignored, so m_textScale stays positive for the height formulas.
    if (scale > 0 && !qFuzzyCompare(m_textScale, scale)) {
        m_textScale = scale;
        Q_EMIT changed();
    }
}

// At scale 1 the base widths sum to 1645. At width 1845 the 200 spare pixels give Glass 220 + 120
// = 340 and Customer 155 + 80 = 235. When the width is below the sum, spare is 0 and the table is
// wider than the width.
std::array<qreal, DailyFilesTableLayout::kColumnCount> DailyFilesTableLayout::widths(qreal availableWidth,
                                                                                     qreal textScale) {
    // Scales below 1 count as 1, so no column drops below its base width.
    const qreal s = std::max<qreal>(1, textScale);
    std::array<qreal, kColumnCount> w{};
    std::transform(kBaseWidths.begin(), kBaseWidths.end(), w.begin(), [s](qreal base) { return base * s; });
    const qreal spare = std::max<qreal>(0, availableWidth - std::accumulate(w.begin(), w.end(), qreal(0)));
    w[Glass] += spare * 0.6;
    w[Customer] += spare * 0.4;
    return w;
}

QVariantList DailyFilesTableLayout::columnWidths() const {
    QVariantList list;
    for (qreal w : widths(m_availableWidth, m_textScale)) {
        list.append(w);
    }
    return list;
}

bool DailyFilesTableLayout::isAmount(int column) {
    return column == Total || column == Paid || column == Remaining;
}

// The order must match enum Column, because a view takes header i for column i.
QStringList DailyFilesTableLayout::headers() const {
    // In the order of Column.
    return {QStringLiteral("Foto / Saat"),
            QStringLiteral("Müşteri / Cari"),
            QStringLiteral("Araç / Plaka"),
            QStringLiteral("Olimpia kodu / Cam"),
            QStringLiteral("Ambar / Raf"),
            QStringLiteral("Adet"),
            QStringLiteral("Birim fiyat / İndirim"),
            QStringLiteral("Toplam"),
            QStringLiteral("Alınan"),
            QStringLiteral("Kalan"),
            QStringLiteral("Ödeme / Hesap"),
            QStringLiteral("Durum"),
            QStringLiteral("İşlem")};
}

qreal DailyFilesTableLayout::tableWidth() const {
    const auto w = widths(m_availableWidth, m_textScale);
    return std::accumulate(w.begin(), w.end(), qreal(0)) + 3;
}

qreal DailyFilesTableLayout::lineHeight() const {
    // At scale 1, 12 × 5 + 12 = 72, so the 92 floor applies. At scale 2 the height is 132.
    return std::max<qreal>(92, 12 * m_textScale * 5 + 12);
}

qreal DailyFilesTableLayout::headerHeight() const {
    // At scale 1, 31.2 + 16 = 47.2, so the floor of 50 applies.
    return std::max<qreal>(50, 12 * m_textScale * 2.6 + 16);
}

qreal DailyFilesTableLayout::rowHeight(int lineCount) const {
    // A count of zero or less counts as one line. At scale 1, zero lines give 112 and three lines
    // give 3 × 92 + 20 = 296.
    return std::max(1, lineCount) * lineHeight() + 20;
}

}  // namespace pelvoran::sales
