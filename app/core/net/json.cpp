/*
 * Converts between JSON text, nlohmann ordered_json values and the QVariant forms QML uses, and
 * reads single members of records by fixed rules. parseJson runs a cheap nesting scan before the
 * parser, so a deep answer is refused before anything recursive touches it. The compact dump gives
 * the one text form that is stored and compared. toVariant and fromVariant cross the view-model
 * boundary each way, and fromQmlValue restores integers that JavaScript turned into doubles. The
 * member readers all go through memberOf, so a missing key or a non-object reads as null.
 */
#include "core/net/json.h"

#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace pelvoran {

std::string compactJsonUtf8(const Json& value) {
    // An indent of -1 writes no whitespace at all, ensure_ascii false keeps non-ASCII text as
    // UTF-8, and the replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString compactJson(const Json& value) {
    return fromStd(compactJsonUtf8(value));
}

QString jsonText(const Json& value) {
    if (value.is_string()) {
        return fromStd(value.get<std::string>());
    }
    // A discarded value is what a failed parse yields, and it reads as empty like null.
    if (value.is_null() || value.is_discarded()) {
        return {};
    }
    return compactJson(value);
}

// Whether arrays and objects nest deeper than limit. The parser itself does not recurse, but copies,
// conversions and destruction of the result do, so a deep answer is refused before it is built.
bool nestsDeeperThan(const QByteArray& text, int limit) {
    // The count skips brackets inside strings, and escaped keeps a \" from ending one. For
    // example, [{"k":"[["}] reaches depth 2. Unbalanced text can drive depth below zero; the
    // parser then rejects that text.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The check is made on each opener, so with a limit of 128 the 129th nested opener
            // returns true.
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::optional<Json> parseJson(const QByteArray& text) {
    if (nestsDeeperThan(text, kMaxJsonDepth)) {
        return std::nullopt;
    }
    // With no callback and exceptions off, invalid text yields a discarded value instead of
    // throwing.
    Json result = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (result.is_discarded()) {
        return std::nullopt;
    }
    return result;
}

QVariant toVariant(const Json& value, TextRule textRule) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return {};
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            // Integers keep their 64-bit types, so large identifiers never pass through a double.
            return QVariant::fromValue<qlonglong>(value.get<qint64>());
        case Json::value_t::number_unsigned:
            return QVariant::fromValue<qulonglong>(value.get<quint64>());
        case Json::value_t::number_float:
            return value.get<double>();
        case Json::value_t::string: {
            QString text = fromStd(value.get_ref<const std::string&>());
            // The rule reaches every string value at any depth, but never object keys.
            return textRule ? textRule(std::move(text)) : text;
        }
        case Json::value_t::array: {
            QVariantList list;
            list.reserve(static_cast<qsizetype>(value.size()));
            for (const auto& item : value) {
                list.append(toVariant(item, textRule));
            }
            return list;
        }
        case Json::value_t::object: {
            QVariantMap map;
            // QVariantMap orders its keys itself, so the body's insertion order is not kept on
            // this side.
            for (auto it = value.begin(); it != value.end(); ++it) {
                map.insert(fromStd(it.key()), toVariant(it.value(), textRule));
            }
            return map;
        }
        // Binary values have no JSON text form and read as null.
        case Json::value_t::binary:
            return {};
    }
    return {};
}

Json fromVariant(const QVariant& input) {
    QVariant value = input;
    // A QJSValue is unwrapped first, so a value from JavaScript goes through the same switch as a
    // native one.
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return nullptr;
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            return value.toLongLong();
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toULongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::QString:
            return toStd(value.toString());
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            Json list = Json::array();
            for (const auto& item : value.toList()) {
                list.push_back(fromVariant(item));
            }
            return list;
        }
        case QMetaType::QVariantMap: {
            Json object = Json::object();
            const auto map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                // Keys arrive in QVariantMap's sorted order, and that becomes the order of the
                // ordered object.
                object[toStd(it.key())] = fromVariant(it.value());
            }
            return object;
        }
        default:
            // Any other type that converts to a string goes as that string; the rest becomes null.
            if (value.canConvert<QString>()) {
                return toStd(value.toString());
            }
            return nullptr;
    }
}

Json fromQmlValue(const QVariant& input) {
    QVariant value = input;
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            constexpr double kExact = 9007199254740992.0;  // 2^53
            // Only a finite whole number within 2^53 becomes an integer. For example, 42.0 gives
            // 42, while 1.5, 1e300 and NaN stay doubles.
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= kExact) {
                return static_cast<qint64>(d);
            }
            return d;
        }
        case QMetaType::QVariantList: {
            Json list = Json::array();
            for (const QVariant& item : value.toList()) {
                list.push_back(fromQmlValue(item));
            }
            return list;
        }
        case QMetaType::QVariantMap: {
            Json object = Json::object();
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                object[toStd(it.key())] = fromQmlValue(it.value());
            }
            return object;
        }
        default:
            // Strings, booleans and native integers need no fixing and take fromVariant's rules.
            // Lists and maps are handled here, so the integer rule reaches every depth.
            return fromVariant(value);
    }
}

const Json& memberOf(const Json& object, const char* key) {
    // A static null is returned by reference, so the result stays valid for any caller holding it.
    static const Json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

std::optional<QString> textOrNone(const Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto it = object.find(key);
    // A member that holds a number or a boolean gives nothing here, unlike valueText.
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return fromStd(it->get<std::string>());
}

bool isPresent(const Json& object, const char* key) {
    const Json& v = memberOf(object, key);
    // Present means only not null: false, 0 and "" all count as present.
    return !v.is_null() && !v.is_discarded();
}

QString textOrEmpty(const Json& object, const char* key) {
    return textOrNone(object, key).value_or(QString());
}

QString valueText(const Json& object, const char* key) {
    return jsonText(memberOf(object, key));
}

std::optional<QString> valueTextOrNone(const Json& object, const char* key) {
    // For example, {"id":7} gives "7", while {"id":null} or a missing id gives nothing.
    return isPresent(object, key) ? std::optional<QString>(valueText(object, key)) : std::nullopt;
}

std::optional<QString> scalarTextOrNone(const Json& object, const char* key) {
    const Json& v = memberOf(object, key);
    // For example, true gives "true" and 3 gives "3"; an object or an array gives nothing.
    if (v.is_string() || v.is_number() || v.is_boolean()) {
        return jsonText(v);
    }
    return std::nullopt;
}

}  // namespace pelvoran
