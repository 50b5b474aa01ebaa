/*
 * Converts values from QML into Json and hands them to the shared money, number and date
 * formatters, so QML follows the same rules as C++. fromQml unwraps QJSValue, recurses into lists
 * and maps and turns whole doubles into integers. Results that may be absent come back as an
 * invalid QVariant.
 */
#include "core/format.h"

#include <QJSValue>
#include <cmath>

#include "core/formatters.h"
#include "core/inputformatters.h"
#include "core/json.h"

namespace pelvoran {
namespace {

// JavaScript keeps every number as a double; one without a fraction stands for an integer.
Json fromQml(const QVariant& input) {
    // A QJSValue is first turned into an ordinary variant so that the switch sees its real type.
    QVariant value = input;
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // Above 2^53 not every integer fits in a double, so larger whole values stay doubles;
            // 1500.0 becomes the integer 1500, while 1500.5 stays a double.
            constexpr double kExact = 9007199254740992.0;  // 2^53
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= kExact) {
                return static_cast<qint64>(d);
            }
            return d;
        }
        case QMetaType::QVariantList: {
            Json list = Json::array();
            for (const QVariant& item : value.toList()) {
                list.push_back(fromQml(item));
            }
            return list;
        }
        case QMetaType::QVariantMap: {
            Json object = Json::object();
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                object[toStd(it.key())] = fromQml(it.value());
            }
            return object;
        }
        default:
            // Strings, booleans, null and other types go through fromVariant.
            return fromVariant(value);
    }
}

// An absent result becomes an invalid QVariant, and a present one a qlonglong.
QVariant optionalToVariant(const std::optional<qint64>& value) {
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

}  // namespace

// The value first goes through parseIntOrZero, so a non-integer input is formatted as whatever
// integer that gives for it.
QString Format::formatKurus(const QVariant& kurus) const {
    return pelvoran::formatKurus(pelvoran::parseIntOrZero(fromQml(kurus)));
}

QString Format::formatMoney(const QVariant& value) const {
    return pelvoran::formatMoney(fromQml(value));
}

qint64 Format::parseIntOrZero(const QVariant& value) const {
    return pelvoran::parseIntOrZero(fromQml(value));
}

QVariant Format::parseKurus(const QString& text) const {
    return optionalToVariant(pelvoran::parseKurus(text));
}

QVariant Format::parseKurusNonNegative(const QString& text) const {
    return optionalToVariant(pelvoran::parseKurusNonNegative(text));
}

QString Format::formatDateTime(const QVariant& value) const {
    return pelvoran::formatDateTime(fromQml(value));
}

QString Format::formatVariantLabel(const QVariant& variant) const {
    return pelvoran::formatVariantLabel(fromQml(variant));
}

QString Format::groupDigits334(const QString& digits) const {
    return pelvoran::groupDigits334(digits);
}

}  // namespace pelvoran
