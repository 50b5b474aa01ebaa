#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// The price arithmetic of one sale line: money in kuruş, discounts in basis points (0 to 10000), all
// in 64-bit integers; a list price of any size gives exact results without overflow.
namespace pelvoran::sales {

inline constexpr qint64 kFullDiscount = 10000;

// "12,5" → 1250, "12.05" → 1205, "7" → 700, "100" → 10000; nothing for "100,01", "abc", "1,234" or
// digits other than ASCII ones.
[[nodiscard]] std::optional<qint64> parseDiscountPercent(QStringView text);

// The net unit price: the list price less bp, rounded half up (toward zero for a negative list).
[[nodiscard]] qint64 unitPriceFromDiscount(qint64 listKurus, qint64 basisPoints);

// What one save prices a piece at: the typed price when priceDriven (0 when unreadable), else the list
// price less the discount text (no discount when it does not read).
[[nodiscard]] qint64 computeUnitPriceKurus(qint64 listKurus, bool priceDriven, QStringView discountText,
                                           QStringView unitPriceText);

// The effective discount of a unit price, rounded half up; 0 when the list is 0 or below, or the unit
// price is above it.
[[nodiscard]] qint64 discountFromUnitPrice(qint64 listKurus, qint64 unitKurus);

// "%12,50", "%12,05", "%12", "%0" for the effective discount of unitKurus.
[[nodiscard]] QString formatDiscountPercent(qint64 listKurus, qint64 unitKurus);

// Basis points as the discount field shows them after a typed price: always two decimals ("12,50").
[[nodiscard]] QString discountFieldText(qint64 basisPoints);

// The quantity typed: ASCII digits only, blanks around allowed; nothing for "1,5", "-1" or "".
[[nodiscard]] std::optional<qint64> parseWholeNumber(QStringView text);

}  // namespace pelvoran::sales
