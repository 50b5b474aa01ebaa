/*
 * Turns loosely typed JSON values into display text for the catalogue. Integer amounts in
 * hundredths become grouped money strings, and a variant's attributes become one labelled line.
 * parseIntOrZero feeds formatKurus, and formatMoney adds the currency sign after it.
 * formatVariantLabel works on its own and reads only the "variantLabel" and "attributes" members.
 */
#include "inventory/catalogtext.h"

#include <QStringList>

namespace pelvoran::inventory {

// Integers pass through and floats give 0 rather than a truncated value. Strings are trimmed and
// then parsed, and any other value is parsed from its JSON dump, so true or null give 0. For
// example, " 1250 " gives 1250 and 12.5 gives 0.
qint64 parseIntOrZero(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        return 0;
    }
    const QString text = value.is_string() ? fromStd(value.get<std::string>()) : fromStd(value.dump());
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString formatKurus(qint64 kurus) {
    // The magnitude is taken as -(kurus+1)+1 in unsigned arithmetic, so negating the smallest
    // qint64 cannot overflow.
    const quint64 b = kurus < 0 ? static_cast<quint64>(-(kurus + 1)) + 1 : static_cast<quint64>(kurus);
    const QString units = QString::number(b / 100);
    QString grouped;
    // A dot goes in whenever a multiple of three digits remains after this one, so 1234567 becomes
    // "1.234.567".
    for (qsizetype i = 0; i < units.size(); ++i) {
        grouped.append(units[i]);
        const qsizetype rest = units.size() - i - 1;
        if (rest > 0 && rest % 3 == 0) {
            grouped.append(QLatin1Char('.'));
        }
    }
    // The hundredths are padded to two digits. For example, -123456 gives "-1.234,56" and 5 gives
    // "0,05".
    return (kurus < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char(',') +
           QStringLiteral("%1").arg(b % 100, 2, 10, QLatin1Char('0'));
}

QString formatMoney(const Json& value) {
    return formatKurus(parseIntOrZero(value)) + QStringLiteral(" ₺");
}

QString formatVariantLabel(const Json& variant) {
    if (!variant.is_object()) {
        return {};
    }
    auto attributes = variant.find("attributes");
    if (attributes == variant.end() || !attributes->is_object()) {
        return {};
    }
    // Attributes appear in this fixed order whatever the order of the object's keys. Non-string
    // values are shown as their JSON dump, and null or blank values are skipped.
    static const std::pair<const char*, const char*> kLabels[] = {{"hole", "Delik"},
                                                                  {"thickness", "Kalınlık"},
                                                                  {"width", "En"},
                                                                  {"height", "Boy"},
                                                                  {"uy", "Kaynak ÜY/ÖY"}};
    QStringList parts;
    for (const auto& [key, label] : kLabels) {
        auto it = attributes->find(key);
        if (it == attributes->end() || it->is_null()) {
            continue;
        }
        const QString text = it->is_string() ? fromStd(it->get<std::string>()) : fromStd(it->dump());
        if (!text.trimmed().isEmpty()) {
            parts.append(QString::fromUtf8(label) + QStringLiteral(": ") + text);
        }
    }
    QStringList all;
    auto label = variant.find("variantLabel");
    if (label != variant.end() && label->is_string() && !label->get<std::string>().empty()) {
        all.append(fromStd(label->get<std::string>()));
    }
    if (!parts.isEmpty()) {
        all.append(parts.join(QStringLiteral(" · ")));
    }
    // The variant label comes first and the attribute parts follow, joined by " · ". The result is
    // empty when neither is present.
    return all.join(QStringLiteral(" · "));
}

}  // namespace pelvoran::inventory
