/*
 * Integer arithmetic for one sale line: reading the discount and quantity texts, converting
 * between a list price, a discount in basis points and a net unit price, and rendering discounts
 * as text. Both conversions go through mulAddDiv, which keeps the full 128-bit product of a kuruş
 * amount and 10000, so no list price can overflow. Its added term carries the rounding: 5000 over
 * 10000 for the price, half the list over the list for the discount. computeUnitPriceKurus chooses
 * between a typed price and a discount; discountFromUnitPrice goes back the other way for display.
 */
#include "sales/saleprice.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/forms/formatters.h"

namespace pelvoran::sales {

namespace {

// floor((a × b + c) ÷ d) through a 128-bit intermediate kept in two 64-bit halves; d > 0 and below
// 2^63, and the quotient fits in 64 bits.
quint64 mulAddDiv(quint64 a, quint64 b, quint64 c, quint64 d) {
    // Each operand is split into 32-bit halves so every partial product fits in 64 bits.
    const quint64 aLow = a & 0xffffffffU;
    const quint64 aHigh = a >> 32;
    const quint64 bLow = b & 0xffffffffU;
    const quint64 bHigh = b >> 32;
    const quint64 ll = aLow * bLow;
    const quint64 lh = aLow * bHigh;
    const quint64 hl = aHigh * bLow;
    const quint64 hh = aHigh * bHigh;
    // mid gathers the upper half of ll and the lower halves of the cross products; whatever
    // overflows its 32 bits moves into high below.
    const quint64 mid = (ll >> 32) + (lh & 0xffffffffU) + (hl & 0xffffffffU);
    quint64 low = (ll & 0xffffffffU) | (mid << 32);
    quint64 high = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
    // An unsigned add that wraps leaves low below c, which is how the carry into high is detected.
    low += c;
    if (low < c) {
        ++high;
    }
    quint64 quotient = 0;
    quint64 remainder = 0;
    // Bit-by-bit long division over all 128 bits. The remainder stays below d, and d is below
    // 2^63, so the left shift cannot lose a bit. Quotient bits from 64 up are dropped, which is
    // why the quotient must fit in 64 bits. Example: (1999 × 8750 + 5000) ÷ 10000 = 17496250 ÷
    // 10000 = 1749.
    for (int bit = 127; bit >= 0; --bit) {
        const quint64 next = bit >= 64 ? (high >> (bit - 64)) & 1U : (low >> bit) & 1U;
        remainder = (remainder << 1) | next;
        if (remainder >= d) {
            remainder -= d;
            if (bit < 64) {
                quotient |= quint64(1) << bit;
            }
        }
    }
    return quotient;
}

// Negating in unsigned arithmetic also handles the smallest qint64, giving 2^63 without signed
// overflow.
quint64 magnitude(qint64 value) {
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// Zero-pads to two digits: 5 gives "05".
QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

}  // namespace

std::optional<qint64> parseDiscountPercent(QStringView text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,3})(?:\\.([0-9]{1,2}))?")));
    const QString normalised = text.trimmed().toString().replace(u',', u'.');
    const QRegularExpressionMatch m = pattern.match(normalised);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const qint64 whole = m.capturedView(1).toLongLong();
    // A missing or one-digit fraction is padded on the right, so "12.5" gives 50 and "12" gives 0.
    const qint64 fraction = m.capturedView(2).toString().leftJustified(2, u'0').toLongLong();
    const qint64 value = whole * 100 + fraction;
    if (value > kFullDiscount) {
        return std::nullopt;
    }
    return value;
}

qint64 unitPriceFromDiscount(qint64 listKurus, qint64 basisPoints) {
    // The basis points are clamped to 0 to 10000; share is the part of the list that remains.
    // Example: 1250 bp leaves 8750.
    const quint64 share = quint64(kFullDiscount - std::clamp<qint64>(basisPoints, 0, kFullDiscount));
    const quint64 rounded = mulAddDiv(magnitude(listKurus), share, 5000, quint64(kFullDiscount));
    if (listKurus >= 0) {
        return qint64(rounded);
    }
    // Truncation toward zero of a negative amount: one less than the rounded magnitude, or 0.
    return rounded >= 1 ? -qint64(rounded - 1) : 0;
}

qint64 computeUnitPriceKurus(qint64 listKurus, bool priceDriven, QStringView discountText,
                             QStringView unitPriceText) {
    if (priceDriven) {
        return parseKurusNonNegative(unitPriceText).value_or(0);
    }
    return unitPriceFromDiscount(listKurus, parseDiscountPercent(discountText).value_or(0));
}

// A negative unit price counts as 0, which is a full discount. Example: list 1999 and unit 1749
// give (250 × 10000 + 999) ÷ 1999 = 1251, so a price rounded from 12,50 % reads back as 12,51 %.
qint64 discountFromUnitPrice(qint64 listKurus, qint64 unitKurus) {
    if (listKurus <= 0 || unitKurus > listKurus) {
        return 0;
    }
    const quint64 off = quint64(listKurus) - quint64(std::max<qint64>(unitKurus, 0));
    return qint64(mulAddDiv(off, quint64(kFullDiscount), quint64(listKurus) / 2, quint64(listKurus)));
}

QString formatDiscountPercent(qint64 listKurus, qint64 unitKurus) {
    const qint64 d = discountFromUnitPrice(listKurus, unitKurus);
    QString text = QStringLiteral("%") + QString::number(d / 100);
    // The decimals are shown only when they are not zero: 1205 gives "%12,05" and 1200 gives
    // "%12".
    if (d % 100 != 0) {
        text += u',' + twoDigits(d % 100);
    }
    return text;
}

QString discountFieldText(qint64 basisPoints) {
    return QString::number(basisPoints / 100) + u',' + twoDigits(basisPoints % 100);
}

std::optional<qint64> parseWholeNumber(QStringView text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    const QString trimmed = text.trimmed().toString();
    if (!digits.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // The pattern already allows only digits, so ok is false only when the number is too large for
    // qint64.
    const qint64 n = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace pelvoran::sales
