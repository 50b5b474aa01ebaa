// Money and phone input rules (text and caret), the phone list's reading, writing and checks, and the
// fields that apply them while a user types.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>

#include "core/forms/inputformatters.h"
#include "core/forms/phonelistmodel.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// "12|34" → text "1234" with the caret at 2.
EditValue edit(const char* marked) {
    QString text = QString::fromUtf8(marked);
    // Only the first bar marks the caret; with no bar the caret sits at the end, so "abc" gives
    // caret 3.
    const qsizetype bar = text.indexOf(u'|');
    const int caret = bar < 0 ? static_cast<int>(text.size()) : static_cast<int>(bar);
    if (bar >= 0) {
        // Removing the bar makes its index the caret: "12|34" has the bar at 2, leaving "1234"
        // with the caret between the 2 and the 3.
        text.remove(bar, 1);
    }
    return EditValue::at(text, caret);
}

// Pastes text into the focused field in one edit.
void paste(ViewHarness& view, const QString& text) {
    // One key press carries the whole string with no key code, so the field gets it as a single
    // edit, not one per character; "+44 20 7946 0958" then reaches the phone formatter in one
    // piece.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    // Sent to the window rather than the field, so it goes to whichever item holds focus.
    QCoreApplication::sendEvent(view.window(), &press);
    // Lets the field's reactions to the edit run before the caller checks its text.
    QCoreApplication::processEvents();
}

// The reverse of edit: puts the bar back at the caret so results compare against the same marked
// strings, and a failure prints readably.
std::string show(const EditValue& value) {
    QString text = value.text;
    text.insert(value.caret, u'|');
    return text.toStdString();
}

}  // namespace

// Digits fall into groups of three, three and four, and anything past ten stays as one last group,
// so fourteen digits give 532 123 4567 8901; shorter input just stops early, as "5321" gives "532
// 1".
TEST(GroupDigitsTest, ThreeThreeFourThenTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"5321234567", "532 123 4567"},
        {"53212", "532 12"},
        {"53212345678901", "532 123 4567 8901"},
        {"", ""},
        {"5", "5"},
        {"532", "532"},
        {"5321", "532 1"},
    };
    for (const auto& [digits, grouped] : cases) {
        EXPECT_EQ(groupDigits334(QString::fromUtf8(digits)), QString::fromUtf8(grouped)) << digits;
    }
}

// Dots group thousands and a comma leads two decimals, padded with zeros: "1234|,00" becomes
// "1.234|,00" with the caret still after the 4. A letter, a third decimal, deleting the only digit
// before ",00" or an eleventh integer digit gives back the old value. A deleted comma comes back
// with the caret after it. Input in the other form, "1,234.56", is read as that form, and "12,345"
// as a thousands group.
TEST(MoneyInputFormatterTest, KeepsTheTurkishFormAndTheCaret) {
    // old value, the box after the user's edit, what the box shows; "|" is the caret.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"|", "1|", "1|,00"},
        {"1|,00", "12|,00", "12|,00"},
        {"123|,00", "1234|,00", "1.234|,00"},
        {"1.234|,00", "1.234,|,00", "1.234,|00"},
        {"1.234,|00", "1.234,5|00", "1.234,5|0"},
        {"1.234,56|", "1.234,567|", "1.234,56|"},
        {"1.234,56|", "1.234,5|", "1.234,5|0"},
        {"1.234,|56", "1.234|56", "1.234,|56"},
        {"5|,00", "5a|,00", "5|,00"},
        {"-|", "-5|", "-5|,00"},
        {"|", "12.5|", "12,5|0"},
        {"|", "1,234.56|", "1.234,56|"},
        {"|", "12,345|", "12.345,00|"},
        {"1|,00", "|,00", "1|,00"},
        {"5|", "|", "|"},
        {"|", "-|", "-|"},
        {"|", " |", " |"},
        {"|", "abc|", "|"},
        {"|1,00", "-|1,00", "-|1,00"},
        {"1.234.567|,00", "1.234.5678|,00", "12.345.678|,00"},
        {"99.999.999|,00", "99.999.9999|,00", "999.999.999|,00"},
        {"9.999.999.999|,00", "9.999.999.9999|,00", "9.999.999.999|,00"},
    };
    for (const auto& [before, typed, shown] : cases) {
        EXPECT_EQ(show(formatMoneyInput(edit(before), edit(typed))), shown) << before << " → " << typed;
    }
}

// While an input method is still composing, the formatter hands back the typed edit untouched,
// letter included; EXPECT_EQ compares text, caret and the composing flag together.
TEST(MoneyInputFormatterTest, LeavesAComposingEditAlone) {
    EditValue composing = edit("12a|");
    composing.composing = true;
    EXPECT_EQ(formatMoneyInput(edit("12|"), composing), composing);
}

// With code 90, a leading trunk 0 and a repeated +90 or 0090 are dropped and the rest is grouped
// 3-3-4 and cut to ten digits, so "532123456789" keeps "532 123 4567". A short "90532" is kept
// whole, while "905321234567" loses its 90. An empty code keeps a leading + and groups every
// digit. With code 44, a bare "0044" stays as digits and a long number is cut at thirteen digits.
TEST(PhoneInputFormatterTest, GroupsTheNumberAndDropsPrefixes) {
    // country code, typed whole text (caret at the end), what the box shows.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"90", "0", "0|"},
        {"90", "05", "5|"},
        {"90", "05321234567", "532 123 4567|"},
        {"90", "+905321234567", "532 123 4567|"},
        {"90", "00905321234567", "532 123 4567|"},
        {"90", "90532", "905 32|"},
        {"90", "532123456789", "532 123 4567|"},
        {"90", "00905321234567890", "532 123 4567|"},
        {"90", "905321234567", "532 123 4567|"},
        {"", "+44 20 7946 0958", "+442 079 4609 58|"},
        {"", "44 20 7946 0958", "442 079 4609 58|"},
        {"", "+", "+|"},
        {"1", "555 0100", "555 010 0|"},
        {"1", "+1 555 0100", "555 010 0|"},
        // The code box already holds the code: typing it again must not double it.
        {"44", "+44 20 7946 0958", "207 946 0958|"},
        {"44", "0044 20 7946 0958", "207 946 0958|"},
        {"44", "0044", "004 4|"},
        {"44", "20 7946 0958", "207 946 0958|"},
        {"44", "4420794609581234", "442 079 4609 581|"},
        {"90", "abc", "|"},
    };
    for (const auto& [code, typed, shown] : cases) {
        // The previous value is an empty EditValue, so each case is a fresh box that receives the
        // whole text at once.
        EXPECT_EQ(show(formatPhoneInput(QString::fromUtf8(code), EditValue(), edit(typed))), shown)
            << code << " / " << typed;
    }
}

// The caret stays after the same digit even when regrouping moves spaces. When a digit is typed
// into a full ten-digit number, the last digit falls off: "532 1923 4567" shows as "532 192 3456".
// A trunk 0 typed before the 5 is dropped, and the caret moves back with it to 0.
TEST(PhoneInputFormatterTest, CaretFollowsTheDigitsAndBackspaceCrossesSpaces) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // Backspace just after a space removes the digit before it.
        {"532 |123 4567", "532|123 4567", "53|1 234 567"},
        // A digit typed in the middle keeps its place.
        {"532 1|23 4567", "532 19|23 4567", "532 19|2 3456"},
        // Delete before a space only moves nothing: the space comes back.
        {"532| 123 4567", "532|123 4567", "532| 123 4567"},
        {"|", "0|5", "|5"},
        {"53|", "5|", "5|"},
    };
    for (const auto& [before, typed, shown] : cases) {
        EXPECT_EQ(show(formatPhoneInput(u"90", edit(before), edit(typed))), shown)
            << before << " → " << typed;
    }
    // The phone formatter also returns a composing edit untouched.
    EditValue composing = edit("53a|");
    composing.composing = true;
    EXPECT_EQ(formatPhoneInput(u"90", edit("53|"), composing), composing);
}

// Stored text may hold several numbers split by ; or ,. Forms with +90, 90, 0090 or ten bare
// digits become code 90 grouped 3-3-4. One with a trunk 0 keeps its own spacing. Another + number
// gets an empty code and stays as stored. Blank text, or separators only, still gives one empty
// row with code 90.
TEST(PhoneRowsTest, ReadsStoredListsInEveryForm) {
    const std::pair<const char*, QList<PhoneRow>> cases[] = {
        {"+905321234567", {{"90", "532 123 4567"}}},
        {"905321234567", {{"90", "532 123 4567"}}},
        {"0090 532 123 4567", {{"90", "532 123 4567"}}},
        {"5321234567", {{"90", "532 123 4567"}}},
        {"0532 123 45 67", {{"90", "0532 123 45 67"}}},
        {"+44 20 7946 0958", {{"", "+44 20 7946 0958"}}},
        {"", {{"90", ""}}},
        {" ; , ", {{"90", ""}}},
        {"0212 555 1234; +90 (216) 444 55 66", {{"90", "0212 555 1234"}, {"90", "216 444 5566"}}},
        {"+905321234567,+442079460958", {{"90", "532 123 4567"}, {"", "+442079460958"}}},
    };
    for (const auto& [stored, rows] : cases) {
        EXPECT_EQ(phoneRowsFromText(QString::fromUtf8(stored)), rows) << stored;
    }
}

// Each non-blank row is written as + code + digits, joined by commas without spaces. Blank rows
// are skipped, and a list with only blank rows gives a null QString. "+90 (216) 444 55 66" writes
// as "+902164445566".
TEST(PhoneRowsTest, WritesTheNormalisedList) {
    EXPECT_EQ(joinPhoneRows(phoneRowsFromText(u"0212 555 1234; +90 (216) 444 55 66")),
              QStringLiteral("+902125551234,+902164445566"));
    EXPECT_EQ(joinPhoneRows({{"90", "532 123 4567"}, {"90", "  "}, {"", "+44 20 7946 0958"}}),
              QStringLiteral("+905321234567,+442079460958"));
    EXPECT_EQ(joinPhoneRows({{"90", ""}, {"44", ""}}), QString());
    // Once the number box has dropped the repeated code, the stored number carries it once.
    const EditValue shown = formatPhoneInput(u"44", EditValue(), edit("+44 20 7946 0958"));
    // "207 946 0958" under code 44 writes as +442079460958, with the 44 only once.
    EXPECT_EQ(joinPhoneRows({{"44", shown.text}}), QStringLiteral("+442079460958"));
}

TEST(PhoneRowsTest, ValidatesCodeAndNumber) {
    const QString tenDigits = QStringLiteral("Telefon 10 rakam olmalıdır.");
    const QString invalid = QStringLiteral("Geçerli telefon girin.");
    // phoneCodeError gives "Kod" for a code that is empty beside a number without +, starts with
    // 0, or has four digits; an empty code beside a + number passes. For code 90 the number needs
    // ten digits after any trunk 0. Other codes refuse too few or too many digits and letters, but
    // accept brackets, dashes and dots. An empty number raises neither error.
    const std::tuple<PhoneRow, std::optional<QString>, std::optional<QString>> cases[] = {
        {{"90", "532 123 4567"}, std::nullopt, std::nullopt},
        {{"90", "0532 123 4567"}, std::nullopt, std::nullopt},
        {{"90", "532 123 456"}, std::nullopt, tenDigits},
        {{"1", "555 0100"}, std::nullopt, std::nullopt},
        {{"", "555 0100"}, QStringLiteral("Kod"), std::nullopt},
        {{"01", "555 0100"}, QStringLiteral("Kod"), std::nullopt},
        {{"1234", "555 0100"}, QStringLiteral("Kod"), std::nullopt},
        {{"", "+44 20 7946 0958"}, std::nullopt, std::nullopt},
        {{"90", ""}, std::nullopt, std::nullopt},
        {{"1", "555 01"}, std::nullopt, invalid},
        {{"1", "555 0100 x"}, std::nullopt, invalid},
        {{"1", "(555) 010-0.11"}, std::nullopt, std::nullopt},
        {{"44", "1234 5678 9012 34"}, std::nullopt, invalid},
    };
    for (const auto& [row, codeError, numberError] : cases) {
        EXPECT_EQ(phoneCodeError(row), codeError)
            << row.code.toStdString() << " " << row.number.toStdString();
        EXPECT_EQ(phoneNumberError(row), numberError)
            << row.code.toStdString() << " " << row.number.toStdString();
    }
}

// setMaxRows limits adding, not reading: two stored numbers still give two rows under a limit of
// one.
TEST(PhoneListModelTest, RowsFollowTheSharedTextUntilEdited) {
    PhoneListModel model;
    model.setMaxRows(1);
    model.setText(QStringLiteral("0212 555 1234; +90 (216) 444 55 66"));
    ASSERT_EQ(model.count(), 2);
    EXPECT_FALSE(model.canAddRow());
    // Nothing typed yet: the form still reads the text it gave.
    EXPECT_EQ(model.text(), QStringLiteral("0212 555 1234; +90 (216) 444 55 66"));
    // The trailing space shows that any edit, even one that keeps the digits, switches text() to
    // the joined normal form for every row.
    model.setNumber(0, QStringLiteral("0212 555 1234 "));
    EXPECT_EQ(model.text(), QStringLiteral("+902125551234,+902164445566"));
    EXPECT_EQ(model.count(), 2) << "the field's own writes do not rebuild the rows";
    // Removing a row rewrites text from the rows that are left.
    model.removeRow(0);
    EXPECT_EQ(model.text(), QStringLiteral("+902164445566"));
    EXPECT_FALSE(model.canAddRow()) << "one row of at most one";
    model.setMaxRows(2);
    EXPECT_TRUE(model.canAddRow());
    model.addRow();
    EXPECT_EQ(model.text(), QStringLiteral("+902164445566")) << "an added row changes nothing until typed in";
    // An added row starts with code 90 and an empty number.
    EXPECT_EQ(model.rows().last(), (PhoneRow{QStringLiteral("90"), QString()}));
    // Text set from outside, unlike the model's own writes, rebuilds the rows.
    model.setText(QStringLiteral("+905321234567"));
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.rows().first().number, QStringLiteral("532 123 4567"));
}

// Clearing the only number writes nothing. An added empty row passes validation. validate() fails
// once any row's number has an error, and that message is read through NumberErrorRole on the
// row's index.
TEST(PhoneListModelTest, EmptyRowsStoreNothingAndPassValidation) {
    PhoneListModel model;
    model.setMaxRows(3);
    model.setText(QStringLiteral("+905321234567"));
    model.setNumber(0, QString());
    EXPECT_EQ(model.text(), QString());
    model.addRow();
    EXPECT_TRUE(model.validate());
    model.setNumber(1, QStringLiteral("532 123 456"));
    EXPECT_FALSE(model.validate());
    EXPECT_EQ(model.data(model.index(1), PhoneListModel::NumberErrorRole).toString(),
              QStringLiteral("Telefon 10 rakam olmalıdır."));
}

TEST(InputFieldsTest, MoneyFieldFormatsWhileTyping) {
    ViewHarness view({400, 200});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item { MoneyField { objectName: "amount"; width: 200 } })");
    ASSERT_NE(root, nullptr);
    QQuickItem* field = view.item(QStringLiteral("amount"));
    // "1234" becomes "1.234,00" with the caret at 5, right after the 4 and before the comma.
    view.typeInto(QStringLiteral("amount"), QStringLiteral("1234"));
    EXPECT_EQ(view.text(QStringLiteral("amount")), QStringLiteral("1.234,00"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 5);
    // The typed comma steps over the existing one and the 5 replaces the first zero, so caret 7
    // sits after the 5.
    view.type(QStringLiteral(",5"));
    EXPECT_EQ(view.text(QStringLiteral("amount")), QStringLiteral("1.234,50"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 7);
    // A letter is refused; text and caret stay as they were.
    view.type(QStringLiteral("x"));
    EXPECT_EQ(view.text(QStringLiteral("amount")), QStringLiteral("1.234,50"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 7);
    // kurus holds the amount in hundredths: 1.234,50 is 123450.
    EXPECT_EQ(field->property("kurus").toLongLong(), 123450);
}

TEST(InputFieldsTest, PhoneListFieldReadsEditsAndValidates) {
    ViewHarness view({480, 320});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item {
            property alias phones: phones
            PhoneListField {
                id: phones
                objectName: "phone"
                width: 460
                label: "Telefon"
                maxRows: 1
                text: "0212 555 1234; +90 (216) 444 55 66"
            }
        })");
    ASSERT_NE(root, nullptr);
    auto* phones = root->property("phones").value<QObject*>();
    // maxRows 1 still shows both stored numbers, the second with its +90 dropped, but gives no add
    // button.
    EXPECT_EQ(view.text(QStringLiteral("phone-number-0")), QStringLiteral("0212 555 1234"));
    EXPECT_EQ(view.text(QStringLiteral("phone-number-1")), QStringLiteral("216 444 5566"));
    EXPECT_EQ(view.find(QStringLiteral("phone-add"), true), nullptr);
    EXPECT_NE(view.find(QStringLiteral("phone-remove-1"), true), nullptr);

    // Removing the first row leaves one row, now indexed 0, and switches text to the joined form;
    // with one row left, no remove button shows.
    view.click(QStringLiteral("phone-remove-0"));
    EXPECT_EQ(phones->property("text").toString(), QStringLiteral("+902164445566"));
    EXPECT_EQ(view.find(QStringLiteral("phone-add"), true), nullptr) << "one row of at most one";
    EXPECT_EQ(view.find(QStringLiteral("phone-remove-0"), true), nullptr);

    // Typing the country code into the number box again does not store it twice.
    QQuickItem* code = view.item(QStringLiteral("phone-code-0"));
    // Code 44 is set and the number cleared, then typing nothing focuses the box before the paste.
    code->setProperty("text", QStringLiteral("44"));
    QQuickItem* number = view.item(QStringLiteral("phone-number-0"));
    number->setProperty("text", QString());
    view.typeInto(QStringLiteral("phone-number-0"), QString());
    // The paste arrives as one edit, so the repeated 44 is dropped from the box and stored only
    // once.
    paste(view, QStringLiteral("+44 20 7946 0958"));
    EXPECT_EQ(view.text(QStringLiteral("phone-number-0")), QStringLiteral("207 946 0958"));
    EXPECT_EQ(phones->property("text").toString(), QStringLiteral("+442079460958"));

    code->setProperty("text", QStringLiteral("90"));
    number->setProperty("text", QString());
    // Nine digits under code 90 fail validation and show the ten-digit error under the row; the
    // tenth digit then makes it pass and stores +905321234567.
    view.typeInto(QStringLiteral("phone-number-0"), QStringLiteral("532123456"));
    QVariant result;
    QMetaObject::invokeMethod(phones, "validate", Q_RETURN_ARG(QVariant, result));
    EXPECT_FALSE(result.toBool());
    EXPECT_EQ(view.text(QStringLiteral("phone-error-0")), QStringLiteral("Telefon 10 rakam olmalıdır."));
    view.type(QStringLiteral("7"));
    EXPECT_EQ(view.text(QStringLiteral("phone-number-0")), QStringLiteral("532 123 4567"));
    QMetaObject::invokeMethod(phones, "validate", Q_RETURN_ARG(QVariant, result));
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(phones->property("text").toString(), QStringLiteral("+905321234567"));
}
