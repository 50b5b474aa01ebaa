#pragma once
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>

#include "core/net/json.h"
#include "sales/records.h"

namespace pelvoran {
class SessionController;
}

namespace pelvoran::sales {

// The sums of the list's totals strip; money in kuruş. Nothing where a value is unreadable or a sum does
// not fit in 64 bits (shown as "—").
struct FileTotals {
    std::optional<qint64> quantity = 0;
    std::optional<qint64> totalKurus = 0;
    std::optional<qint64> paidKurus = 0;
    std::optional<qint64> remainingKurus = 0;

    [[nodiscard]] static FileTotals fromJson(const Json& value);
    // Over the files of one page that have a sale and are not cancelled.
    [[nodiscard]] static FileTotals ofPage(const std::vector<CustomerFile>& files);
};

// Counts of open work over all files, whatever the filter.
struct FileSummary {
    std::optional<qint64> open = 0;
    std::optional<qint64> unpaid = 0;
    std::optional<qint64> documents = 0;

    [[nodiscard]] static FileSummary fromJson(const Json& value);
};

// One answer of the daily list: the page of files, its total over all pages, the server's totals when
// it sent them, and the summary.
struct DailyFilesResult {
    std::vector<CustomerFile> items;
    qint64 total = 0;
    std::optional<FileTotals> totals;
    FileSummary summary;

    // {"list": the list answer, "summary": the summary answer}
    [[nodiscard]] static DailyFilesResult fromJson(const Json& value);
};

// Status of a file on the list; the first rule that holds wins (cancelled, no sale, money owed,
// documents pending, done).
[[nodiscard]] bool isFileCancelled(const CustomerFile& file);
[[nodiscard]] QColor fileStatusColor(const CustomerFile& file);
[[nodiscard]] QString fileListStatusLabel(const CustomerFile& file);
// The "Ödeme / Hesap" cell: the live receipts, else the sale's method, else "—" or "Cari · Vadeli".
[[nodiscard]] QString filePaymentSummary(const CustomerFile& file);
// "%12,50 indirim", "%10 indirim", or "Liste fiyatı" without a discount.
[[nodiscard]] QString discountText(std::optional<qint64> basisPoints);
// Filed on an earlier shop day than the one the list stands for.
[[nodiscard]] bool isCarriedOver(const CustomerFile& file, const QString& listDate);

// The texts of the list around the table.
[[nodiscard]] QString summaryLineText(qint64 total, const FileSummary& summary);
[[nodiscard]] QString pagingText(int offset, int count, qint64 total);
// The four texts of the totals strip; the first says "Bu sayfa: " when the sums are this page's own.
[[nodiscard]] std::array<QString, 4> totalsTexts(const FileTotals& totals, bool ofPage, qint64 total);

// What a table row and a card show of one file, computed once per load. Permissions decide the
// action and the delete button.
[[nodiscard]] QVariantMap dailyFileRow(const SessionController& session, const CustomerFile& file,
                                       const QString& listDate);

// The wide table's geometry for the width it is given and the user's text scale: the cards below
// 850 pixels, else 13 columns whose base widths grow with the text, the spare width going to the
// glass and customer columns.
class DailyFilesTableLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(bool cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantList columnWidths READ columnWidths NOTIFY changed)
    Q_PROPERTY(QStringList headers READ headers CONSTANT)
    Q_PROPERTY(qreal tableWidth READ tableWidth NOTIFY changed)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY changed)
    Q_PROPERTY(qreal headerHeight READ headerHeight NOTIFY changed)
public:
    // The table's columns, in the order shown; a view names a column by these.
    enum Column {
        Photo,
        Customer,
        Vehicle,
        Glass,
        Stock,
        Quantity,
        UnitPrice,
        Total,
        Paid,
        Remaining,
        Payment,
        Status,
        Action,
    };
    Q_ENUM(Column)
    static constexpr int kColumnCount = Action + 1;

    static constexpr qreal kCardsBelow = 850;
    static constexpr std::array<qreal, kColumnCount> kBaseWidths = {90, 155, 132, 220, 128, 48, 128,
                                                                    96, 96,  96,  150, 150, 156};

    using QObject::QObject;
    [[nodiscard]] qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    [[nodiscard]] qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    [[nodiscard]] bool cards() const { return m_availableWidth < kCardsBelow; }
    [[nodiscard]] QVariantList columnWidths() const;
    [[nodiscard]] QStringList headers() const;
    // A column of sums, aligned right.
    [[nodiscard]] Q_INVOKABLE static bool isAmount(int column);
    [[nodiscard]] qreal tableWidth() const;
    [[nodiscard]] qreal lineHeight() const;
    [[nodiscard]] qreal headerHeight() const;
    // A row's height for its number of sale lines (at least one).
    [[nodiscard]] Q_INVOKABLE qreal rowHeight(int lineCount) const;

    [[nodiscard]] static std::array<qreal, kColumnCount> widths(qreal availableWidth, qreal textScale);

Q_SIGNALS:
    void changed();

private:
    qreal m_availableWidth = 0;
    qreal m_textScale = 1;
};

}  // namespace pelvoran::sales
