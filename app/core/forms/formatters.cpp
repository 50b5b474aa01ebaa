/*
 * Formats and parses money in kuruş (hundredths), integers read from Json, ISO-style date-times,
 * variant labels and Turkish phone numbers. Parsers return std::optional and give nothing on
 * malformed text or values outside qint64; the money and date formatters show a dash when the
 * value cannot be read. readInteger is the shared route from Json to an integer for formatMoney
 * and parseIntOrZero, and parseDecimal is the strict digit reader used by it and by the year of
 * tryParseDateTime.
 */
#include "core/forms/formatters.h"

#include "core/forms/inputformatters.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace pelvoran {
namespace {

// The largest whole part parseKurus accepts; times 100 plus a fraction it stays far below the
// qint64 limit.
constexpr qint64 kMaxWholeLiras = 9'999'999'999;

// Only ASCII, unlike QChar::isDigit, which also accepts digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Decimal digits with an optional sign; nothing on anything else or on overflow.
std::optional<qint64> parseDecimal(QStringView text) {
    bool negative = false;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign are not numbers.
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate negatively so the most negative value still fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i])) {
            return std::nullopt;
        }
        const int digit = text[i].unicode() - u'0';
        // value * 10 - digit stays at or above the minimum exactly when value is at least (min +
        // digit) / 10.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" accumulates to the minimum, which has no positive counterpart.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

// Expects two ASCII digits, which the date pattern's captures guarantee.
int twoDigits(QStringView text) {
    return (text[0].unicode() - u'0') * 10 + (text[1].unicode() - u'0');
}

}  // namespace

QString formatKurus(qint64 kurus) {
    // The magnitude as unsigned, so the most negative amount has one too.
    const quint64 magnitude =
        kurus < 0 ? quint64(0) - static_cast<quint64>(kurus) : static_cast<quint64>(kurus);
    const QString units = QString::number(magnitude / 100);
    const auto cents = static_cast<int>(magnitude % 100);
    QString text;
    text.reserve(units.size() + units.size() / 3 + 4);
    if (kurus < 0) {
        text += u'-';
    }
    for (qsizetype i = 0; i < units.size(); ++i) {
        text += units[i];
        const qsizetype rest = units.size() - i - 1;
        // A dot before each remaining group of three: 123456789 kuruş gives "1.234.567,89".
        if (rest > 0 && rest % 3 == 0) {
            text += u'.';
        }
    }
    text += u',';
    text += QChar(u'0' + cents / 10);
    text += QChar(u'0' + cents % 10);
    return text;
}

QString formatMoney(const Json& value) {
    return formatCheckedMoney(readInteger(value));
}

QString formatCheckedMoney(std::optional<qint64> kurus) {
    // An unreadable amount shows as a dash, not as zero.
    return kurus ? formatKurus(*kurus) + QStringLiteral(" ₺") : QStringLiteral("—");
}

QString formatCheckedCount(std::optional<qint64> count) {
    return count ? QString::number(*count) : QStringLiteral("—");
}

std::optional<qint64> readInteger(const Json& value) {
    // Unsigned values above the qint64 maximum are too large.
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        if (n > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(n);
    }
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // A whole number the parser could only hold as a double (beyond 64 bits; -2^63 - 1 rounds to
        // -2^63) is too large; a fraction (12.5, also 12.0 within range) reads as 0.
        const double d = value.get<double>();
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        // 12.5 reads as 0, 1e19 and infinities or NaN as nothing.
        if (!std::isfinite(d) || (std::trunc(d) == d && (d >= kLimit || d <= -kLimit))) {
            return std::nullopt;
        }
        return 0;
    }
    // Anything else is read through its text, trimmed: " 42 " gives 42, twenty nines give nothing,
    // "abc" gives 0.
    const QString text = jsonText(value).trimmed();
    if (const std::optional<qint64> n = parseDecimal(text)) {
        return n;
    }
    // Digits that do not fit are a number too large, not a text that is no number.
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return 0;
}

qint64 parseIntOrZero(const Json& value) {
    return readInteger(value).value_or(0);
}

std::optional<qint64> checkedAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    // The compiler builtins report overflow instead of wrapping, so an overflow becomes an empty
    // optional.
    return __builtin_add_overflow(a, b, &sum) ? std::nullopt : std::optional<qint64>(sum);
}

std::optional<qint64> checkedSub(qint64 a, qint64 b) {
    qint64 difference = 0;
    return __builtin_sub_overflow(a, b, &difference) ? std::nullopt : std::optional<qint64>(difference);
}

std::optional<qint64> checkedMul(qint64 a, qint64 b) {
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::nullopt : std::optional<qint64>(product);
}

std::optional<qint64> checkedAdd(std::optional<qint64> a, std::optional<qint64> b) {
    // An empty operand makes the result empty too, so one unreadable value spoils the whole sum.
    return a && b ? checkedAdd(*a, *b) : std::nullopt;
}

std::optional<qint64> checkedSub(std::optional<qint64> a, std::optional<qint64> b) {
    return a && b ? checkedSub(*a, *b) : std::nullopt;
}

std::optional<qint64> checkedMul(std::optional<qint64> a, std::optional<qint64> b) {
    return a && b ? checkedMul(*a, *b) : std::nullopt;
}

std::optional<qint64> parseKurus(QStringView text) {
    QString compact;
    compact.reserve(text.size());
    // Spaces are dropped first, so "1 234,50" reads like "1234,50".
    for (const QChar c : text) {
        if (!c.isSpace()) {
            compact += c;
        }
    }
    bool negative = false;
    QStringView rest(compact);
    // Only a leading minus is accepted; a plus sign fails the digit check.
    if (rest.startsWith(u'-')) {
        negative = true;
        rest = rest.mid(1);
    }
    // Runs of digits, each after the first preceded by exactly one "." or ",".
    QList<QStringView> groups;
    qsizetype start = 0;
    // Running to size inclusive closes the last group; an empty group (leading, doubled or
    // trailing separator, or empty text) rejects the whole text.
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == u'.' || rest[i] == u',') {
            if (i == start) {
                return std::nullopt;
            }
            groups.append(rest.mid(start, i - start));
            start = i + 1;
        } else if (!isAsciiDigit(rest[i])) {
            return std::nullopt;
        }
    }
    qint64 fraction = 0;
    // A last group of one or two digits after a separator is the fraction: "12,5" gives 1250,
    // "12,05" gives 1205, while "1.234" is a thousands group and gives 123400.
    if (groups.size() >= 2 && groups.last().size() <= 2) {
        fraction = (groups.last()[0].unicode() - u'0') * 10;
        if (groups.last().size() == 2) {
            fraction += groups.last()[1].unicode() - u'0';
        }
        groups.removeLast();
    }
    qint64 whole = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // Groups after the first must have three digits, so "12,3456" is rejected.
        if (g > 0 && groups[g].size() != 3) {
            return std::nullopt;
        }
        for (const QChar c : groups[g]) {
            whole = whole * 10 + (c.unicode() - u'0');
            // Checked after every digit, so the whole part can never overflow.
            if (whole > kMaxWholeLiras) {
                return std::nullopt;
            }
        }
    }
    const qint64 amount = whole * 100 + fraction;
    // "-0,50" gives -50.
    return negative ? -amount : amount;
}

std::optional<qint64> parseKurusNonNegative(QStringView text) {
    auto amount = parseKurus(text);
    if (amount && *amount < 0) {
        return std::nullopt;
    }
    return amount;
}

std::optional<QDateTime> tryParseDateTime(QStringView text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                       "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                       "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?")));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // ISO years count a year 0; Qt's calendar goes from -1 straight to 1.
    int year = static_cast<int>(parseDecimal(m.capturedView(1)).value_or(0));
    // Year "0000" becomes -1 and "-0001" becomes -2.
    if (year <= 0) {
        year -= 1;
    }
    const QDate date(year, twoDigits(m.capturedView(2)), twoDigits(m.capturedView(3)));
    // Impossible dates such as month 13 or 30 February are rejected.
    if (!date.isValid()) {
        return std::nullopt;
    }
    auto field = [&](int n) {
        return m.capturedView(n).isEmpty() ? 0 : twoDigits(m.capturedView(n));
    };
    int millis = 0;
    if (const QStringView fraction = m.capturedView(7); !fraction.isEmpty()) {
        // Milliseconds are the finest Qt keeps; further digits are dropped.
        const QString ms = fraction.left(3).toString().leftJustified(3, u'0');
        millis = ms.toInt();
    }
    const QTime time(field(4), field(5), field(6), millis);
    // Hour 24 or minute 60 make the time invalid.
    if (!time.isValid()) {
        return std::nullopt;
    }
    // Without a zone the time is local; a local time that falls in a daylight-saving gap is
    // rejected.
    if (m.capturedView(8).isEmpty()) {
        QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid()) {
            return std::nullopt;
        }
        return local;
    }
    int offsetSeconds = 0;
    // "Z" leaves the offset at zero.
    if (!m.capturedView(9).isEmpty()) {
        const int hours = twoDigits(m.capturedView(10));
        const int minutes = field(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // "+03:00" gives 10800; subtracting it from the same clock time in UTC gives the instant.
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString formatDateTime(const Json& value) {
    const auto parsed = tryParseDateTime(jsonText(value));
    if (!parsed) {
        return QStringLiteral("—");
    }
    const QDateTime local = parsed->toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // Undoes the year shift made when parsing, so year -1 shows as 0.
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    // Shown as day.month.year hour:minute in local time.
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(year)
        .arg(time.hour(), 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'));
}

QString formatVariantLabel(const Json& variant) {
    if (!variant.is_object()) {
        return {};
    }
    const auto attributes = variant.find("attributes");
    if (attributes == variant.end() || !attributes->is_object()) {
        return {};
    }
    static const std::pair<const char*, QString> kAttributes[] = {
        {"hole", QStringLiteral("Delik")},      {"thickness", QStringLiteral("Kalınlık")},
        {"width", QStringLiteral("En")},        {"height", QStringLiteral("Boy")},
        {"uy", QStringLiteral("Kaynak ÜY/ÖY")},
    };
    // Attributes appear in the table's fixed order; empty or blank values are skipped.
    QStringList parts;
    for (const auto& [key, label] : kAttributes) {
        const QString value = valueText(*attributes, key);
        if (!value.trimmed().isEmpty()) {
            parts.append(label + QStringLiteral(": ") + value);
        }
    }
    const QString separator = QStringLiteral(" · ");
    QStringList line;
    if (const QString label = valueText(variant, "variantLabel"); !label.isEmpty()) {
        line.append(label);
    }
    if (!parts.isEmpty()) {
        line.append(parts.join(separator));
    }
    // A label and two attributes give the label, then the first attribute, then the second, all
    // joined by " · ".
    return line.join(separator);
}

QString formatTurkishPhone(QStringView phone) {
    const QString text = phone.trimmed().toString();
    QString digits = digitsOf(text);
    // "0090" and ten digits drop the first two zeros, leaving 90 and ten digits.
    if (digits.startsWith(u"0090") && digits.size() == 14) {
        digits.remove(0, 2);
    }
    // A leading 0 and ten digits becomes 90 and the same ten.
    if (digits.startsWith(u'0') && digits.size() == 11) {
        digits.replace(0, 1, QStringLiteral("90"));
    }
    // Ten bare digits get 90 unless the text began with "+", which marks another country code.
    if (!text.startsWith(u'+') && digits.size() == 10) {
        digits.prepend(QStringLiteral("90"));
    }
    // Only a 90 followed by ten digits is reformatted; anything else is returned as the trimmed
    // text.
    if (digits.startsWith(u"90") && digits.size() == 12) {
        return QStringLiteral("+90 ") + groupDigits334(QStringView(digits).mid(2));
    }
    return text;
}

QString formatPhoneList(QStringView phones) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList shown;
    for (const QString& number : phones.toString().split(separators)) {
        // A stray separator ("a,,b" or a trailing ";") adds no empty entry.
        if (!number.trimmed().isEmpty()) {
            shown.append(formatTurkishPhone(number));
        }
    }
    // Numbers split on commas or semicolons come back joined by " / ".
    return shown.join(QStringLiteral(" / "));
}

}  // namespace pelvoran
