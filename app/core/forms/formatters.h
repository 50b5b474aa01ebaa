#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

#include "core/net/json.h"

// Small pure functions that turn server values into text and typed text back into values. None of
// them throws: what cannot be read gives a fixed fallback (0, nothing or "—").
namespace pelvoran {

// Kuruş as Turkish money text without a currency sign: 123456 → "1.234,56", -150 → "-1,50".
[[nodiscard]] QString formatKurus(qint64 kurus);
// formatKurus of parseIntOrZero(value), followed by " ₺"; "—" when the value is an integer beyond 64
// bits (readInteger).
[[nodiscard]] QString formatMoney(const Json& value);
// An integer as it is; anything else read from its text as a decimal integer, else 0. A number with a
// fraction part (12.5, also 12.0) gives 0.
[[nodiscard]] qint64 parseIntOrZero(const Json& value);
// An integer the client computes with (money, a count): parseIntOrZero, but nothing when the value is an
// integer the client cannot hold (beyond 64 bits, as a number or as a text): that is unreadable, not 0.
[[nodiscard]] std::optional<qint64> readInteger(const Json& value);
// a + b, a − b and a × b of server integers, or nothing when the result does not fit in 64 bits; an
// unreadable operand (nothing) gives nothing.
[[nodiscard]] std::optional<qint64> checkedAdd(qint64 a, qint64 b);
[[nodiscard]] std::optional<qint64> checkedSub(qint64 a, qint64 b);
[[nodiscard]] std::optional<qint64> checkedMul(qint64 a, qint64 b);
[[nodiscard]] std::optional<qint64> checkedAdd(std::optional<qint64> a, std::optional<qint64> b);
[[nodiscard]] std::optional<qint64> checkedSub(std::optional<qint64> a, std::optional<qint64> b);
[[nodiscard]] std::optional<qint64> checkedMul(std::optional<qint64> a, std::optional<qint64> b);
// formatKurus followed by " ₺", or "—" for an amount that could not be read or computed.
[[nodiscard]] QString formatCheckedMoney(std::optional<qint64> kurus);
// A count in decimal digits, or "—".
[[nodiscard]] QString formatCheckedCount(std::optional<qint64> count);
// Money typed by a user, "." and "," alike: "1.234,56" → 123456, "12,5" → 1250; nothing when the text
// is not money or is 10.000.000.000 liras or more.
[[nodiscard]] std::optional<qint64> parseKurus(QStringView text);
[[nodiscard]] std::optional<qint64> parseKurusNonNegative(QStringView text);
// An ISO-8601 date or date-time; with a zone the moment in UTC, without one a local time.
[[nodiscard]] std::optional<QDateTime> tryParseDateTime(QStringView text);
// "dd.MM.yyyy HH:mm" in local time, "—" when the value is missing or unreadable.
[[nodiscard]] QString formatDateTime(const Json& value);
// The variant's "variantLabel" and its non-empty attributes in one line, joined by " · ".
[[nodiscard]] QString formatVariantLabel(const Json& variant);

// One phone number for display: a Turkish number written with 0, 90, +90 or 0090 and any separators
// as "+90 532 123 4567"; anything else as typed, trimmed.
[[nodiscard]] QString formatTurkishPhone(QStringView phone);
// A stored list of numbers (separated by "," or ";"), each shown by formatTurkishPhone, joined by " / ".
[[nodiscard]] QString formatPhoneList(QStringView phones);

}  // namespace pelvoran
