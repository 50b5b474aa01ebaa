// Money, number, date and variant formatting and parsing: tables of the rules and their edge cases.
#include <gtest/gtest.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimeZone>

#include "core/forms/formatters.h"
#include "core/forms/inputformatters.h"
#include "core/net/operationjournal.h"
#include "core/session/pendingwrites.h"
#include "core/shell/appsetup.h"
#include "machinetimezone.h"
#include "sales/saleprice.h"

using namespace pelvoran;

namespace {

// Parses JSON text, so each table row can give its input as a literal.
Json json(const char* text) {
    return Json::parse(text);
}

}  // namespace

TEST(FormatKurusTest, GroupsThousandsAndKeepsTwoDecimals) {
    // The integer is shown over 100, with "." grouping thousands and "," before two decimals:
    // 123456 becomes "1.234,56". The minimum qint64 shows that the sign is handled without
    // overflow.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0,00"},
        {5, "0,05"},
        {100, "1,00"},
        {123456, "1.234,56"},
        {123456789, "1.234.567,89"},
        {-150, "-1,50"},
        {-123456, "-1.234,56"},
        {999999999999, "9.999.999.999,99"},
        {std::numeric_limits<qint64>::min(), "-92.233.720.368.547.758,08"},
    };
    for (const auto& [kurus, text] : cases) {
        EXPECT_EQ(formatKurus(kurus), QString::fromUtf8(text)) << kurus;
    }
}

TEST(FormatMoneyTest, ReadsAnyJsonValueLeniently) {
    // Integers and integer strings, trimmed, are read as the amount; null, a number with a
    // fraction and an empty Json all give zero. Every result ends in " ₺": "1999" becomes 19,99.
    const std::pair<const char*, const char*> cases[] = {
        {"250000", "2.500,00 ₺"}, {"\"1999\"", "19,99 ₺"}, {"null", "0,00 ₺"},
        {"12.5", "0,00 ₺"},       {"-150", "-1,50 ₺"},     {"\" 42 \"", "0,42 ₺"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatMoney(json(value)), QString::fromUtf8(text)) << value;
    }
    EXPECT_EQ(formatMoney(Json()), QStringLiteral("0,00 ₺"));
}

TEST(ParseIntOrZeroTest, TellsIntegersFromNumbersWithAFraction) {
    // Only JSON integers, or strings holding an optional sign and decimal digits with spaces
    // around them, are read. 12.0, 1e2, hex, arrays, objects and anything past the qint64 maximum
    // give 0; the maximum itself is kept exactly.
    const std::pair<const char*, qint64> cases[] = {
        {"12", 12},
        {"-7", -7},
        {"12.0", 0},
        {"12.5", 0},
        {"1e2", 0},
        {"null", 0},
        {"true", 0},
        {"\"\"", 0},
        {"\"42\"", 42},
        {"\" -42 \"", -42},
        {"\"+5\"", 5},
        {"\"4a\"", 0},
        {"\"12.0\"", 0},
        {"\"0x1F\"", 0},
        {"[1]", 0},
        {"{\"a\":1}", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", 0},
        {"\"99999999999999999999\"", 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(parseIntOrZero(json(value)), expected) << value;
    }
}

TEST(ParseKurusTest, ReadsTypedMoneyWithEitherSeparator) {
    // In these rows, a last separator followed by one or two digits is the decimal point, and a
    // separator followed by three digits groups thousands. So "12.34" is 1234, while "1.234" and
    // "1,234" are 123400, and "1.234,567" reads both separators as grouping. Any other spacing,
    // such as "1.2345" or "12.34.56", is refused.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"1.234,56", 123456},
        {"1,234.56", 123456},
        {"1 234,56", 123456},
        {"12,5", 1250},
        {"12.5", 1250},
        {"12.34", 1234},
        {"0,5", 50},
        {"1234", 123400},
        {"1.234", 123400},
        {"1,234", 123400},
        {"1.234,567", 123456700},
        {"12,345,67", 1234567},
        {"-45,00", -4500},
        {"-0", 0},
        {"9999999999", 999999999900},
        {"9.999.999.999,99", 999999999999},
        {"0009999999999", 999999999900},
        {"10000000000", std::nullopt},
        {"1 234 567,8", 123456780},
        {"\t12\u00A0345 ", 1234500},
        {"12.34.56", std::nullopt},
        {"1.2345", std::nullopt},
        {"5,", std::nullopt},
        {",5", std::nullopt},
        {"+5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,,2", std::nullopt},
        {"--5", std::nullopt},
        {"٣", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseKurus(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(ParseKurusTest, NonNegativeRefusesNegativeAmounts) {
    // "-0" is zero, not a negative amount, so it is accepted.
    EXPECT_EQ(parseKurusNonNegative(u"-1"), std::nullopt);
    EXPECT_EQ(parseKurusNonNegative(u"-0"), 0);
    EXPECT_EQ(parseKurusNonNegative(u"0"), 0);
    EXPECT_EQ(parseKurusNonNegative(u"1.500,50"), 150050);
    EXPECT_EQ(parseKurusNonNegative(u"x"), std::nullopt);
}

TEST(TryParseDateTimeTest, ReadsIsoDatesAndTimes) {
    const QDateTime utc(QDate(2026, 3, 5), QTime(7, 4), Qt::UTC);
    // These rows accept basic and extended ISO forms, a lowercase z, offsets with or without a
    // colon or minutes, a space before the offset, and a comma before the fraction. Fractions are
    // cut to milliseconds, so .123456 gives 123.
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"2026-03-05T07:04:00Z", utc},
        {"2026-03-05T07:04Z", utc},
        {"20260305T0704Z", utc},
        {"2026-03-05 07:04:00z", utc},
        {"2026-03-05T10:04:00+03:00", utc},
        {"2026-03-05T10:04:00+0300", utc},
        {"2026-03-05T10:04+03", utc},
        {"2026-03-05T04:04:00 -03:00", utc},
        {"2026-03-05T07:04:00.123456Z", utc.addMSecs(123)},
        {"2026-03-05T07:04:00,5Z", utc.addMSecs(500)},
        {"2026-03-05", QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::LocalTime)},
        {"2026-03-05T07", QDateTime(QDate(2026, 3, 5), QTime(7, 0), Qt::LocalTime)},
        {"+002026-03-05T07:04Z", utc},
        {"2026-13-01", std::nullopt},
        {"2026-02-30", std::nullopt},
        {"2026-03-05T24:00Z", std::nullopt},
        {"2026-03-05T07:60Z", std::nullopt},
        {"2026-03-05T07:04:00+25:00", std::nullopt},
        {"2026-3-5", std::nullopt},
        {"05.03.2026", std::nullopt},
        {"2026-03-05T", std::nullopt},
        {"2026-03-05Z", std::nullopt},
        {" 2026-03-05", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
    };
    // Fields out of range, unpadded fields, a leading space, and a zone after a bare date are all
    // refused.
    for (const auto& [text, expected] : cases) {
        const auto parsed = tryParseDateTime(QString::fromUtf8(text));
        // ASSERT ends the row before an empty expected value would be dereferenced.
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text;
        if (parsed) {
            EXPECT_EQ(parsed->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch()) << text;
            // The time spec is compared as well, so a UTC result and a local one at the same
            // instant still differ.
            EXPECT_EQ(parsed->timeSpec(), expected->timeSpec()) << text;
        }
    }
}

// Patterns match a whole text: a final "\n" is no end of the value. Where blanks around a typed value are
// ignored, a newline is one of them; anywhere else the text with it is refused.
TEST(WholeTextTest, AFinalNewlineIsPartOfTheText) {
    const QString uuid = QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    // Builds a journal entry whose operationId is the given text, so resendableEntry judges only
    // that id.
    const auto entryWithId = [](const QString& id) {
        return JournalEntry::make(QStringLiteral("POST"), QStringLiteral("sales"),
                                  Json{{"operationId", toStd(id)}}, false);
    };
    struct Case {
        const char* name;
        bool accepted;
        bool expected;
    };
    const Case cases[] = {
        {"server time", tryParseDateTime(u"2026-03-05T07:04:00Z").has_value(), true},
        {"server time, final newline", tryParseDateTime(u"2026-03-05T07:04:00Z\n").has_value(), false},
        {"server date, final newline", tryParseDateTime(u"2026-03-05\n").has_value(), false},
        {"journal id", resendableEntry(entryWithId(uuid)), true},
        {"journal id, final newline", resendableEntry(entryWithId(uuid + u'\n')), false},
        {"discount, final newline", sales::parseDiscountPercent(u"12.5\n") == 1250, true},
        {"discount, text after a newline", sales::parseDiscountPercent(u"12.5\nx").has_value(), false},
        {"whole number, final newline", sales::parseWholeNumber(u"7\n") == 7, true},
        {"whole number, a second line", sales::parseWholeNumber(u"7\n8").has_value(), false},
        {"phone code, final newline", !phoneCodeError({QStringLiteral("90\n"), QStringLiteral("5321234567")}),
         true},
        {"phone code, a second line",
         !phoneCodeError({QStringLiteral("90\n1"), QStringLiteral("5321234567")}), false},
        {"phone, a second line", !phoneNumberError({QStringLiteral("49"), QStringLiteral("30123456\nx")}),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.accepted, c.expected) << c.name;
    }
}

TEST(FormatDateTimeTest, ShowsLocalTimeOrADash) {
    const test::MachineTimeZone zone("<+03>-3");  // a fixed UTC+3 zone
    // UTC times are moved to the fixed +3 zone: 22:30Z on 31 December becomes 01:30 on 1 January
    // 2027. A date alone is local midnight, year 999 is shown without padding, and the number
    // 20260305 is read as a date; anything unreadable gives an em dash.
    const std::pair<const char*, const char*> cases[] = {
        {"\"2026-03-05T07:04:00Z\"", "05.03.2026 10:04"},
        {"\"2026-03-05\"", "05.03.2026 00:00"},
        {"\"2026-12-31T22:30:00Z\"", "01.01.2027 01:30"},
        {"\"0999-01-02T03:04\"", "02.01.999 03:04"},
        {"\"\"", "—"},
        {"null", "—"},
        {"\"dün\"", "—"},
        {"20260305", "05.03.2026 00:00"},
        {"true", "—"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatDateTime(json(value)), QString::fromUtf8(text)) << value;
    }
    EXPECT_EQ(formatDateTime(Json()), QStringLiteral("—"));
}

TEST(FormatVariantLabelTest, JoinsTheLabelAndTheNonEmptyAttributes) {
    // Known attribute keys get fixed labels in a fixed order, with hole before uy and thickness
    // before height. Unknown keys and empty, blank or null values are dropped, while kept values
    // are not trimmed. Without an attributes object the result is empty, even when there is a
    // label.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"variantLabel":"Sensörlü","attributes":{"hole":"2","width":"","uy":"ÜY"}})",
         "Sensörlü · Delik: 2 · Kaynak ÜY/ÖY: ÜY"},
        {R"({"attributes":{"height":" 40 ","thickness":4.5,"width":null}})", "Kalınlık: 4.5 · Boy:  40 "},
        {R"({"variantLabel":"Isıtmalı","attributes":{}})", "Isıtmalı"},
        {R"({"attributes":{"uy":"  "}})", ""},
        {R"({"variantLabel":"Isıtmalı","attributes":["hole"]})", ""},
        {R"({"variantLabel":"Isıtmalı"})", ""},
        {R"({"variantLabel":null,"attributes":{"hole":3}})", "Delik: 3"},
        {R"({"attributes":{"uy":"ÖY","hole":"1","other":"x"}})", "Delik: 1 · Kaynak ÜY/ÖY: ÖY"},
        {"[]", ""},
    };
    for (const auto& [variant, text] : cases) {
        EXPECT_EQ(formatVariantLabel(json(variant)), QString::fromUtf8(text)) << variant;
    }
}

TEST(FormatTurkishPhoneTest, TurkishNumbersInOneShapeOthersAsTyped) {
    // Only the digits are read. After the prefixes +90, 0090, 90 or 0, ten digits are grouped
    // 3-3-4 behind "+90"; any other input is only trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"05321234567", "+90 532 123 4567"},
        {"5321234567", "+90 532 123 4567"},
        {"+905321234567", "+90 532 123 4567"},
        {"00905321234567", "+90 532 123 4567"},
        {"905321234567", "+90 532 123 4567"},
        {" (0532) 123-45 67 ", "+90 532 123 4567"},
        {"+90 532 123 45 67", "+90 532 123 4567"},
        // Ten digits after a "+" are a foreign number.
        {"+4930123456", "+4930123456"},
        {"+4930123", "+4930123"},
        {" 12345 ", "12345"},
        // Any ten digits count as a national number.
        {"0532123456", "+90 053 212 3456"},
        {"053212345678", "053212345678"},
        {"", ""},
        {"abc", "abc"},
        // Only ASCII digits count.
        {"٠٥٣٢١٢٣٤٥٦٧", "٠٥٣٢١٢٣٤٥٦٧"},
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(formatTurkishPhone(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
    }
}

TEST(FormatPhoneListTest, SplitsAtCommaAndSemicolon) {
    // The parts are split at "," and ";", blank parts are dropped, and each part is formatted
    // alone before being joined with " / ".
    const std::pair<const char*, const char*> cases[] = {
        {"5321234567;+4930123", "+90 532 123 4567 / +4930123"},
        {"+905321234567,+905551112233", "+90 532 123 4567 / +90 555 111 2233"},
        {"+905321234567, ;+4930123;", "+90 532 123 4567 / +4930123"},
        {"+4930123", "+4930123"},
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(formatPhoneList(QString::fromUtf8(stored)), QString::fromUtf8(shown)) << stored;
    }
}

TEST(FormatSingletonTest, BindingsReachTheSameRules) {
    // prepareEngine registers the Format singleton, so QML reaches the same C++ rules.
    QQmlEngine engine;
    prepareEngine(engine);
    QQmlComponent component(&engine);
    // QML numbers come in as doubles: 12.5 has a fraction and gives zero. A parse that fails comes
    // out as undefined. groupDigits334 groups 3, 3 and then 4s: "53212345678901" becomes "532 123
    // 4567 8901".
    component.setData(R"(
        import QtQml
        import Pelvoran.Core
        QtObject {
            property string money: Format.formatMoney(250000)
            property string big: Format.formatKurus(999999999999)
            property string fraction: Format.formatMoney(12.5)
            property string text: Format.formatMoney("1999")
            property var parsed: Format.parseKurus("1.234,56")
            property bool unreadable: Format.parseKurus("12.34.56") === undefined
            property bool negativeRefused: Format.parseKurusNonNegative("-5") === undefined
            property string date: Format.formatDateTime(null)
            property string label: Format.formatVariantLabel({"variantLabel": "A", "attributes": {"hole": 2}})
            property string grouped: Format.groupDigits334("53212345678901")
            property real lenient: Format.parseIntOrZero("42")
        })",
                      QUrl(QStringLiteral("qrc:/test/Format.qml")));
    // create returns null when the QML fails to compile, and the assertion then prints
    // errorString.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("money").toString(), QStringLiteral("2.500,00 ₺"));
    EXPECT_EQ(object->property("big").toString(), QStringLiteral("9.999.999.999,99"));
    EXPECT_EQ(object->property("fraction").toString(), QStringLiteral("0,00 ₺"));
    EXPECT_EQ(object->property("text").toString(), QStringLiteral("19,99 ₺"));
    EXPECT_EQ(object->property("parsed").toLongLong(), 123456);
    EXPECT_TRUE(object->property("unreadable").toBool());
    EXPECT_TRUE(object->property("negativeRefused").toBool());
    EXPECT_EQ(object->property("date").toString(), QStringLiteral("—"));
    EXPECT_EQ(object->property("label").toString(), QStringLiteral("A · Delik: 2"));
    EXPECT_EQ(object->property("grouped").toString(), QStringLiteral("532 123 4567 8901"));
    EXPECT_EQ(object->property("lenient").toInt(), 42);
}
