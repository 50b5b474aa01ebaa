#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The rules that shape what users type into money and phone boxes: old value and edit in, the value to
// show out. The fields call them on every edit.
namespace pelvoran {

// A text box's value: its text, the caret with the selection's other end, and whether an input method
// is still composing.
struct EditValue {
    QString text;
    int caret = 0;
    int anchor = 0;
    bool composing = false;

    [[nodiscard]] static EditValue at(QString text, int caret) {
        return {std::move(text), caret, caret, false};
    }
    [[nodiscard]] bool collapsed() const { return caret == anchor; }
    bool operator==(const EditValue&) const = default;
};

[[nodiscard]] QString digitsOf(QStringView text);
// Digits in groups of 3, 3 and 4, then the rest, joined by single spaces: "5321234567" → "532 123 4567".
[[nodiscard]] QString groupDigits334(QStringView digits);

// The number box of a phone row; countryCode is the text of the row's code box.
[[nodiscard]] EditValue formatPhoneInput(QStringView countryCode, const EditValue& oldValue,
                                         const EditValue& newValue);
// A money box, kept in the form 1.234,56.
[[nodiscard]] EditValue formatMoneyInput(const EditValue& oldValue, const EditValue& newValue);

// One row of a phone list field: the code box and the number box.
struct PhoneRow {
    QString code;
    QString number;
    bool operator==(const PhoneRow&) const = default;
};

// The rows for a stored list (numbers separated by "," or ";", Turkish prefixes understood).
[[nodiscard]] QList<PhoneRow> phoneRowsFromText(QStringView stored);
// The stored form of the rows: "+" code digits, joined by ","; empty rows left out.
[[nodiscard]] QString joinPhoneRows(const QList<PhoneRow>& rows);
// Validation messages of a row's two boxes, nothing when the box is valid.
[[nodiscard]] std::optional<QString> phoneCodeError(const PhoneRow& row);
[[nodiscard]] std::optional<QString> phoneNumberError(const PhoneRow& row);

}  // namespace pelvoran
