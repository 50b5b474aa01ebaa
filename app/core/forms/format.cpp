/*
 * Gives QML a singleton with the app's formatting and parsing functions: most methods turn their
 * QVariant argument into Json with fromQmlValue and call the pelvoran free function of the same
 * name, so bindings and C++ share one implementation.
 */
#include "core/forms/format.h"

#include "core/forms/formatters.h"
#include "core/forms/inputformatters.h"
#include "core/net/json.h"

namespace pelvoran {
namespace {

QVariant optionalToVariant(const std::optional<qint64>& value) {
    // An empty optional becomes an invalid QVariant, which QML sees as undefined.
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

}  // namespace

QString Format::formatKurus(const QVariant& kurus) const {
    // The amount is read as an integer first, so text that is no number, or is too large, formats
    // as zero.
    return pelvoran::formatKurus(pelvoran::parseIntOrZero(fromQmlValue(kurus)));
}

QString Format::formatMoney(const QVariant& value) const {
    return pelvoran::formatMoney(fromQmlValue(value));
}

qint64 Format::parseIntOrZero(const QVariant& value) const {
    return pelvoran::parseIntOrZero(fromQmlValue(value));
}

QVariant Format::parseKurus(const QString& text) const {
    return optionalToVariant(pelvoran::parseKurus(text));
}

QVariant Format::parseKurusNonNegative(const QString& text) const {
    return optionalToVariant(pelvoran::parseKurusNonNegative(text));
}

QString Format::formatDateTime(const QVariant& value) const {
    return pelvoran::formatDateTime(fromQmlValue(value));
}

QString Format::formatVariantLabel(const QVariant& variant) const {
    return pelvoran::formatVariantLabel(fromQmlValue(variant));
}

QString Format::groupDigits334(const QString& digits) const {
    return pelvoran::groupDigits334(digits);
}

}  // namespace pelvoran
