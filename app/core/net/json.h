#pragma once
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

namespace pelvoran {

// Ordered, so a body keeps the key order it was built in; compact dump() is the text the journal compares.
using Json = nlohmann::ordered_json;

[[nodiscard]] inline std::string toStd(const QString& s) {
    return s.toStdString();
}
[[nodiscard]] inline QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// Compact JSON text (the one form stored and compared).
[[nodiscard]] QString compactJson(const Json& value);
// The same text as UTF-8, for texts assembled from parts.
[[nodiscard]] std::string compactJsonUtf8(const Json& value);
// The text a JSON value stands for, as a view shows it or a path takes it: a string as it is, a number
// or structure as compact JSON, and null (so a missing member, which memberOf reads as null) as "",
// never "null": an absent id stays absent.
[[nodiscard]] QString jsonText(const Json& value);
// Arrays and objects nested deeper than this are not accepted from outside.
inline constexpr int kMaxJsonDepth = 128;
// Whether arrays and objects in text nest deeper than limit (strings skipped). The parser does not
// recurse, but copies, conversions and destruction of what it builds do.
[[nodiscard]] bool nestsDeeperThan(const QByteArray& text, int limit);
// Parses JSON text; nullopt when it is not valid JSON or nests deeper than kMaxJsonDepth.
[[nodiscard]] std::optional<Json> parseJson(const QByteArray& text);

// The view-model boundary: QML sees QVariant maps and lists. textRule, when given, makes every text
// in value (a view's cut of server texts: shownText).
using TextRule = QString (*)(QString text);
[[nodiscard]] QVariant toVariant(const Json& value, TextRule textRule = nullptr);
[[nodiscard]] Json fromVariant(const QVariant& value);
// A value that came through QML (a record handed to a dialog, a row given back by a delegate):
// JavaScript keeps every number as a double, so one without a fraction (up to 2^53, the doubles' exact
// range) is an integer again, as the server sent it, at any depth.
[[nodiscard]] Json fromQmlValue(const QVariant& value);

// The value under key of an object; null when object is not an object or lacks key.
[[nodiscard]] const Json& memberOf(const Json& object, const char* key);

// The rules for reading one member of a record, each named for its rule. A missing member, or any
// member of what is not an object, reads as null.
// Present: not null.
[[nodiscard]] bool isPresent(const Json& object, const char* key);
// "text or nothing": the member when it is a string.
[[nodiscard]] std::optional<QString> textOrNone(const Json& object, const char* key);
// The member when it is a string, else "".
[[nodiscard]] QString textOrEmpty(const Json& object, const char* key);
// Any member as the text it stands for (jsonText): a number or structure as compact JSON, null as "".
[[nodiscard]] QString valueText(const Json& object, const char* key);
// The same, but nothing for null.
[[nodiscard]] std::optional<QString> valueTextOrNone(const Json& object, const char* key);
// A string, number or boolean as the text it stands for; nothing for null, objects and arrays.
[[nodiscard]] std::optional<QString> scalarTextOrNone(const Json& object, const char* key);

}  // namespace pelvoran
