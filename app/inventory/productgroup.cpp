/*
 * Derives the cells and mobile-card lines of one catalogue sheet row from its raw JSON without
 * copying it. A ProductGroup holds pointers into the row's "variants" array, so the row must
 * outlive it. The constructor picks a primary variant, whose fields fill the single-value columns.
 * vehicles and euroCodes merge every variant, and price columns map through priceColumnColor to
 * the first variant of that colour. Missing values fall back to shared static empty JSON values
 * and show as a dash.
 */
#include "inventory/productgroup.h"

#include <QSet>

#include "core/forms/formatters.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

namespace {

// Function-local statics, so references to them stay valid for every ProductGroup. They are used
// when a row has no variants array or the primary has no attributes.
const Json& emptyArray() {
    static const Json kEmpty = Json::array();
    return kEmpty;
}

const Json& emptyObject() {
    static const Json kEmpty = Json::object();
    return kEmpty;
}

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// Drops empty parts before joining, so no doubled or trailing separator appears; if every part is
// empty the result is an empty string.
QString joinNonEmpty(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const auto& p : parts) {
        if (!p.isEmpty()) {
            kept.append(p);
        }
    }
    return kept.join(separator);
}

}  // namespace

// Maps the four price-column keys to their colour constants. Any other key yields an empty string,
// which callers read as "not a price column".
QString priceColumnColor(const QString& columnKey) {
    if (columnKey == QLatin1String("white")) {
        return kColorWhite;
    }
    if (columnKey == QLatin1String("tinted")) {
        return kColorTinted;
    }
    if (columnKey == QLatin1String("twoTone")) {
        return kColorTwoTone;
    }
    if (columnKey == QLatin1String("dark")) {
        return kColorGreenGrey;
    }
    return {};
}

// Starts on the shared empty array, so a row that is not an object, or whose "variants" is not an
// array, has no variants and no primary.
ProductGroup::ProductGroup(const Json& row) : m_variants(&emptyArray()) {
    if (row.is_object()) {
        auto it = row.find("variants");
        if (it != row.end() && it->is_array()) {
            m_variants = &*it;
        }
    }
    const std::string tinted = toStd(kColorTinted);
    // The first object variant whose string colorKey equals the tinted colour wins.
    for (const auto& v : *m_variants) {
        if (v.is_object() && v.value("colorKey", Json()).is_string() &&
            v["colorKey"].get<std::string>() == tinted) {
            m_primary = &v;
            break;
        }
    }
    // Falls back to the first variant only if it is an object; a non-object first entry leaves
    // m_primary null even when later entries are objects.
    if (!m_primary && !m_variants->empty() && m_variants->front().is_object()) {
        m_primary = &m_variants->front();
    }
}

const Json& ProductGroup::attributes() const {
    if (m_primary) {
        auto it = m_primary->find("attributes");
        if (it != m_primary->end() && it->is_object()) {
            return *it;
        }
    }
    return emptyObject();
}

QStringList ProductGroup::vehicles() const {
    QStringList result;
    QSet<QString> seen;
    auto add = [&](const QString& text) {
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            result.append(text);
        }
    };
    for (const auto& v : *m_variants) {
        if (!v.is_object()) {
            continue;
        }
        // A present, non-null "vehicleNames" always suppresses the description fallback, and if it
        // is not an array it adds nothing. Non-string names are added as their JSON dump.
        auto names = v.find("vehicleNames");
        if (names != v.end() && !names->is_null()) {
            if (names->is_array()) {
                for (const auto& n : *names) {
                    add(n.is_string() ? fromStd(n.get<std::string>()) : fromStd(n.dump()));
                }
            }
        } else {
            // Reached when "vehicleNames" is absent or null; empty text is skipped by add.
            add(valueText(v, "description"));
        }
    }
    return result;
}

QStringList ProductGroup::euroCodes() const {
    QStringList result;
    QSet<QString> seen;
    for (const auto& v : *m_variants) {
        if (!v.is_object()) {
            continue;
        }
        auto attributes = v.find("attributes");
        if (attributes == v.end() || !attributes->is_object()) {
            continue;
        }
        const QString codes = valueText(*attributes, "euroCode");
        // For example, variants with "A / B" and "B / C" give A, B, C.
        for (const auto& code : codes.split(QStringLiteral(" / "))) {
            if (!code.isEmpty() && !seen.contains(code)) {
                seen.insert(code);
                result.append(code);
            }
        }
    }
    return result;
}

const Json* ProductGroup::variantOfColor(const QString& colorKey) const {
    const std::string wanted = toStd(colorKey);
    for (const auto& v : *m_variants) {
        if (v.is_object()) {
            auto it = v.find("colorKey");
            if (it != v.end() && it->is_string() && it->get<std::string>() == wanted) {
                return &v;
            }
        }
    }
    return nullptr;
}

const Json* ProductGroup::cellVariant(const QString& columnKey) const {
    const QString color = priceColumnColor(columnKey);
    return color.isEmpty() ? nullptr : variantOfColor(color);
}

// Dispatches on the column key. Single-value columns read the primary or its attributes, and
// euroCode and description merge all variants. The price-column check comes last, so every named
// key returns before priceColumnColor is consulted.
QString ProductGroup::cellText(const QString& key) const {
    const Json& p = m_primary ? *m_primary : emptyObject();
    const Json& a = attributes();
    if (key == QLatin1String("olimpiaCode")) {
        return orDash(valueText(p, "olimpiaCode"));
    }
    if (key == QLatin1String("euroCode")) {
        return orDash(euroCodes().join(QStringLiteral(" / ")));
    }
    if (key == QLatin1String("description")) {
        return orDash(vehicles().join(QStringLiteral(" / ")));
    }
    if (key == QLatin1String("uy") || key == QLatin1String("hole") || key == QLatin1String("thickness")) {
        return orDash(valueText(a, toStd(key).c_str()));
    }
    if (key == QLatin1String("position") || key == QLatin1String("model")) {
        return orDash(valueText(p, toStd(key).c_str()));
    }
    if (key == QLatin1String("features")) {
        return orDash(
            joinNonEmpty({valueText(p, "features"), valueText(p, "variantLabel")}, QStringLiteral(" · ")));
    }
    if (key == QLatin1String("size")) {
        return orDash(joinNonEmpty({valueText(a, "width"), valueText(a, "height")}, QStringLiteral(" x ")));
    }
    const QString color = priceColumnColor(key);
    if (!color.isEmpty()) {
        const Json* v = variantOfColor(color);
        // A price cell shows a dash when the colour has no variant or no price. When the variant's
        // priceConflict is true it shows the verify prompt before the price is looked at.
        if (!v) {
            return orDash({});
        }
        auto conflict = v->find("priceConflict");
        if (conflict != v->end() && conflict->is_boolean() && conflict->get<bool>()) {
            return QStringLiteral("Fiyatı doğrula");
        }
        auto price = v->find("listPriceKurus");
        if (price == v->end() || price->is_null()) {
            return orDash({});
        }
        return formatMoney(*price);
    }
    return orDash({});
}

QString ProductGroup::badgeText() const {
    // Without a primary this gives a dash, while detailLine gives an empty string.
    return m_primary ? orDash(valueText(*m_primary, "olimpiaCode")) : QStringLiteral("—");
}

QString ProductGroup::detailLine() const {
    if (!m_primary) {
        return {};
    }
    return joinNonEmpty({valueText(*m_primary, "position"), valueText(*m_primary, "model"),
                         valueText(*m_primary, "features"), valueText(*m_primary, "variantLabel")},
                        QStringLiteral(" · "));
}

// The colour falls back to a dash; the price goes through parseIntOrZero before formatting,
// whatever its JSON type.
QString ProductGroup::priceButtonText(const Json& variant) {
    const Json price = variant.is_object() ? variant.value("listPriceKurus", Json()) : Json();
    return orDash(valueText(variant, "colorKey")) + QStringLiteral("  ") +
           formatKurus(parseIntOrZero(price)) + QStringLiteral(" ₺");
}

}  // namespace pelvoran::inventory
