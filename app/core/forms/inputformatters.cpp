/*
 * Shapes the text of phone and money boxes on each edit, and converts phone lists between their
 * stored form and editable rows. The edit formatters reduce the new text to its ASCII digits and
 * note how many digits stood before the caret. They then rebuild the display text and put the
 * caret back after that same digit count, so the caret survives added or removed separators. Money
 * text goes through parseKurus and formatKurus, so the box only shows values those two accept.
 * phoneRowsFromText and joinPhoneRows convert in opposite directions, and the two error functions
 * check one row.
 */
#include "core/forms/inputformatters.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/forms/formatters.h"

namespace pelvoran {
namespace {

// Only '0' to '9' count: other Unicode digits are neither kept nor counted, so the digit counts
// used to place the caret match the digits kept in the text.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Counts the digits strictly before position; position is first clamped into the text, so a caret
// past the end counts every digit.
int digitsBefore(QStringView text, int position) {
    const int end = std::clamp(position, 0, static_cast<int>(text.size()));
    return static_cast<int>(std::count_if(text.begin(), text.begin() + end, isAsciiDigit));
}

// The position just after the count-th digit of text (count 0: the start).
int afterDigits(QStringView text, int count, int start = 0) {
    // Counting begins at start, so a caller can skip a leading sign. With fewer than count digits
    // the result is the end of the text; afterDigits("532 123", 4) is 5, just after the "1".
    if (count <= 0) {
        return start;
    }
    int seen = 0;
    for (int i = start; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]) && ++seen == count) {
            return i + 1;
        }
    }
    return static_cast<int>(text.size());
}

QString withoutWhiteSpace(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString digitsOf(QStringView text) {
    QString out;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            out += c;
        }
    }
    return out;
}

// Short input ends the grouping early: "53212" gives "532 12" and empty input gives an empty
// string. Digits beyond the tenth form one last group.
QString groupDigits334(QStringView digits) {
    QStringList groups;
    qsizetype at = 0;
    for (const qsizetype size : {3, 3, 4}) {
        if (at >= digits.size()) {
            break;
        }
        groups.append(digits.mid(at, size).toString());
        at += size;
    }
    if (at < digits.size()) {
        groups.append(digits.mid(at).toString());
    }
    return groups.join(u' ');
}

EditValue formatPhoneInput(QStringView countryCode, const EditValue& oldValue, const EditValue& newValue) {
    if (newValue.composing) {
        return newValue;
    }
    const QString code = digitsOf(countryCode);
    const bool typedPlus = newValue.text.startsWith(u'+');
    QString r = digitsOf(newValue.text);
    int e = digitsBefore(newValue.text, newValue.caret);

    qsizetype removed = 0;
    // For Turkey, national forms are cut down to the ten-digit number. "0090" is dropped only when
    // more than ten digits follow it. "90" is dropped only after a typed "+" or at exactly twelve
    // digits, so digits typed as "90..." are not taken for the code while the number is still
    // short. A leading "0" is dropped once a second digit follows it.
    if (code == u"90") {
        if (r.startsWith(u"0090") && r.size() > 10) {
            removed = 4;
        } else if (r.startsWith(u"90") && (typedPlus || r.size() == 12)) {
            removed = 2;
        } else if (r.startsWith(u'0') && r.size() >= 2) {
            removed = 1;  // a lone "0" stays until the next digit
        }
    } else if (!code.isEmpty()) {
        // The code box already holds the country code: an international form typed or pasted into the
        // number box must not repeat it, or the stored number would carry the code twice.
        if (typedPlus && r.startsWith(code)) {
            removed = code.size();
        } else if (r.startsWith(QStringLiteral("00") + code) && r.size() > code.size() + 2) {
            removed = code.size() + 2;
        }
    }
    r.remove(0, removed);
    // The caret's digit count shrinks by the number of prefix digits removed; a caret inside the
    // removed prefix ends at 0.
    e = std::clamp(e - static_cast<int>(removed), 0, static_cast<int>(r.size()));

    // Backspace over a space takes the digit before it, or the caret would never get past the space.
    const int oldCaret = oldValue.caret;
    // This matches exactly one deleted space: a collapsed old caret right after a space, text one
    // shorter, caret one back and the same digits. Example: Backspace at "532 |123" gives digits
    // "532123" with e 3; the "2" is then removed and the box shows "53|1 23".
    if (oldValue.collapsed() && oldCaret > 0 && oldCaret <= oldValue.text.size() &&
        newValue.text.size() == oldValue.text.size() - 1 && oldValue.text[oldCaret - 1] == u' ' &&
        newValue.caret == oldCaret - 1 && digitsOf(oldValue.text) == digitsOf(newValue.text) && e > 0) {
        r.remove(e - 1, 1);
        --e;
    }

    // Turkey allows ten digits. Otherwise the code and number together stay within 15 digits, so
    // code "44" allows 13, and at least one digit is allowed however long the code is.
    const int limit = code == u"90" ? 10 : std::max(1, 15 - static_cast<int>(code.size()));
    r.truncate(limit);
    e = std::min(e, static_cast<int>(r.size()));

    // The "+" is kept only when the code box is empty, because the number then carries its own
    // code. The caret search starts after the "+", so a caret at digit 0 lands after it.
    const bool plus = code.isEmpty() && typedPlus;
    const QString text = (plus ? QStringLiteral("+") : QString()) + groupDigits334(r);
    return EditValue::at(text, afterDigits(text, e, plus ? 1 : 0));
}

EditValue formatMoneyInput(const EditValue& oldValue, const EditValue& newValue) {
    if (newValue.composing) {
        return newValue;
    }
    // Spaces are ignored when reading. An empty text or a lone "-" is returned as typed, so the
    // user can clear the box or begin a negative amount.
    QString p = withoutWhiteSpace(newValue.text);
    if (p.isEmpty() || p == u"-") {
        return EditValue::at(newValue.text, newValue.caret);
    }
    const qsizetype oldComma = oldValue.text.indexOf(u',');
    // A second comma typed where there is one already jumps to the decimals.
    if (oldComma >= 0 && newValue.text.size() == oldValue.text.size() + 1 && newValue.text.count(u',') >= 2) {
        return EditValue::at(oldValue.text, static_cast<int>(oldComma) + 1);
    }
    // With exactly one comma, the comma is the decimal separator and dots before it are thousands
    // separators, which are removed. The rewrite is skipped when the comma is new and a dot
    // follows it; that text goes to parseKurus as typed.
    if (p.count(u',') == 1) {
        const qsizetype comma = p.indexOf(u',');
        const bool dotAfter = p.indexOf(u'.', comma) >= 0;
        if (!(oldComma < 0 && dotAfter)) {
            QString whole = p.left(comma);
            whole.remove(u'.');
            QString fraction = p.mid(comma + 1);
            // A third decimal typed after the comma is cut, keeping the first two: typing "7" at
            // the end of "12,50" gives "12,507", which is cut back to "12,50".
            if (fraction.size() >= 3 && oldComma >= 0 && oldValue.caret > oldComma) {
                fraction.truncate(2);
            }
            // A trailing comma becomes ",0", so "12," reads as 1200 kuruş and shows "12,00".
            if (fraction.isEmpty()) {
                fraction = QStringLiteral("0");
            }
            p = whole + u',' + fraction;
        }
    }
    const auto amount = parseKurus(p);
    // Text that parseKurus rejects, such as letters or ten billion liras or more, rejects the
    // whole edit: the previous value comes back with its caret.
    if (!amount) {
        return oldValue;
    }
    const QString shown = formatKurus(*amount);
    const qsizetype shownComma = shown.indexOf(u',');

    const QString& typed = newValue.text;
    const int caret = std::clamp(newValue.caret, 0, static_cast<int>(typed.size()));
    // The typed decimal separator is the comma, or else the last dot when at most two characters
    // follow it. So the dot in "12.5" counts as a separator, while the one in "1.234" does not.
    qsizetype separator = typed.indexOf(u',');
    if (separator < 0) {
        const qsizetype dot = typed.lastIndexOf(u'.');
        if (dot >= 0 && typed.size() - dot - 1 <= 2) {
            separator = dot;
        }
    }
    int position = 0;
    // In the whole part, the caret goes after as many digits of the shown whole part as stood
    // before it in the typed text. It goes after a shown minus sign and never past the comma:
    // typed "1234|" shows "1.234,00" with the caret at 5, just before the comma.
    if (separator < 0 || caret <= separator) {
        const int digits = digitsBefore(typed, caret);
        const int signEnd = shown.startsWith(u'-') && caret > 0 ? 1 : 0;
        position = std::min(afterDigits(QStringView(shown).left(shownComma), digits, signEnd),
                            static_cast<int>(shownComma));
    } else {
        // In the decimals the caret keeps its offset from the separator, at most two: typed
        // "12,5|" shows "12,50" with the caret between 5 and 0.
        const int typedDecimals = std::min(caret - static_cast<int>(separator) - 1, 2);
        position = static_cast<int>(shownComma) + 1 + typedDecimals;
    }
    return EditValue::at(shown, position);
}

QList<PhoneRow> phoneRowsFromText(QStringView stored) {
    QList<QStringView> parts;
    qsizetype start = 0;
    // The loop runs one step past the end so the last part is closed like the others. Blank parts
    // are dropped, and an empty list still gives one empty row to type into.
    for (qsizetype i = 0; i <= stored.size(); ++i) {
        if (i == stored.size() || stored[i] == u',' || stored[i] == u';') {
            const QStringView part = stored.mid(start, i - start);
            if (!part.trimmed().isEmpty()) {
                parts.append(part);
            }
            start = i + 1;
        }
    }
    if (parts.isEmpty()) {
        parts.append(QStringView());
    }
    QList<PhoneRow> rows;
    for (const QStringView part : parts) {
        QString t = part.trimmed().toString();
        // Without a "+", a Turkish prefix written as 0090, or as 90 in twelve digits, is cut and
        // only the digits remain. A number with its own "+" keeps its form.
        if (!t.startsWith(u'+')) {
            const QString d = digitsOf(t);
            if (d.startsWith(u"0090")) {
                t = d.mid(4);
            } else if (d.startsWith(u"90") && d.size() == 12) {
                t = d.mid(2);
            }
        }
        PhoneRow row;
        // "+90" numbers get code 90 with the rest as the number. Any other "+" number keeps its
        // code inside the number and gets an empty code box. All other numbers get code 90.
        if (t.startsWith(u"+90")) {
            row = {QStringLiteral("90"), t.mid(3).trimmed()};
        } else if (t.startsWith(u'+')) {
            row = {QString(), t};
        } else {
            row = {QStringLiteral("90"), t};
        }
        // Turkish numbers of at most ten digits are regrouped, which drops their own separators.
        // Longer ones, such as "05321234567", stay as typed.
        if (row.code == u"90") {
            const QString digits = digitsOf(row.number);
            if (digits.size() <= 10) {
                row.number = groupDigits334(digits);
            }
        }
        rows.append(row);
    }
    return rows;
}

QString joinPhoneRows(const QList<PhoneRow>& rows) {
    QStringList entries;
    for (const PhoneRow& row : rows) {
        const QString t = row.number.trimmed();
        if (t.isEmpty()) {
            continue;
        }
        // A number with its own "+" is stored as "+" and its digits, and the code box is ignored.
        if (t.startsWith(u'+')) {
            entries.append(u'+' + digitsOf(t));
            continue;
        }
        QString s = digitsOf(t);
        // One leading 0 is dropped before the code is put in front: code "90" and "0532 123 4567"
        // give "+905321234567".
        if (s.startsWith(u'0')) {
            s.remove(0, 1);
        }
        entries.append(u'+' + digitsOf(row.code) + s);
    }
    return entries.join(u',');
}

std::optional<QString> phoneCodeError(const PhoneRow& row) {
    // A number starting with "+" carries its own code, so the code box is not checked. Otherwise
    // the code must be one to three digits with no leading 0.
    if (row.number.trimmed().startsWith(u'+')) {
        return std::nullopt;
    }
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,2}")));
    if (!code.match(row.code.trimmed()).hasMatch()) {
        return QStringLiteral("Kod");
    }
    return std::nullopt;
}

std::optional<QString> phoneNumberError(const PhoneRow& row) {
    const QString t = row.number.trimmed();
    // An empty number is valid here, since joinPhoneRows leaves such rows out.
    if (t.isEmpty()) {
        return std::nullopt;
    }
    // d becomes the full international digits: the code digits, then the number without one
    // leading 0, unless the number has its own "+".
    QString d = digitsOf(t);
    if (!t.startsWith(u'+')) {
        if (d.startsWith(u'0')) {
            d.remove(0, 1);
        }
        d.prepend(digitsOf(row.code));
    }
    // Code "90" needs exactly 12 digits, 90 and ten more. The general check then allows only "+",
    // digits, white space, parentheses, dots and hyphens, with 7 to 15 digits in all.
    if (row.code == u"90" && d.size() != 12) {
        return QStringLiteral("Telefon 10 rakam olmalıdır.");
    }
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9\\s().\\-]*")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!allowed.match(t).hasMatch() || d.size() < 7 || d.size() > 15) {
        return QStringLiteral("Geçerli telefon girin.");
    }
    return std::nullopt;
}

}  // namespace pelvoran
