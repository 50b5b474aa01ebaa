/*
 * Turns posted stock movements from the server's JSON into display lines. stockMovementLine builds
 * the three texts for one movement. stockMovementLines maps a whole list into the {title,
 * description, detail} maps that StockMovementsModel gives its view.
 */
#include "inventory/stockmovements.h"

#include "core/forms/formatters.h"
#include "inventory/records.h"

namespace pelvoran::inventory {
StockMovementLine stockMovementLine(const Json& movement) {
    const Json& variant = memberOf(movement, "productVariant");
    const Json& delta = memberOf(movement, "quantityDelta");
    const Json& rack = memberOf(movement, "rack");
    // Only a delta that parses above zero gets an explicit "+", so 5 reads "+5". Zero, or a delta
    // that does not parse, is shown as received with no sign added.
    const QString sign = parseIntOrZero(delta) > 0 ? QStringLiteral("+") : QString();
    StockMovementLine line;
    line.title = jsonText(memberOf(variant, "olimpiaCode")) + QStringLiteral(" · ") +
                 jsonText(memberOf(movement, "type")) + QStringLiteral(" · ") + sign + jsonText(delta) +
                 QStringLiteral(" adet");
    line.description = jsonText(memberOf(variant, "description"));
    // A movement without a rack object gets the fixed placeholder instead of a label built from
    // null.
    const QString rackText = rack.is_object() ? rackLabel(rack) : QStringLiteral("Raf —");
    line.detail = rackText + QStringLiteral(" · ") + formatDateTime(memberOf(movement, "createdAt"));
    return line;
}

QVariantList stockMovementLines(const Json& movements) {
    QVariantList lines;
    for (const Json& movement : movements) {
        const StockMovementLine line = stockMovementLine(movement);
        lines.append(QVariantMap{{QStringLiteral("title"), line.title},
                                 {QStringLiteral("description"), line.description},
                                 {QStringLiteral("detail"), line.detail}});
    }
    return lines;
}

}  // namespace pelvoran::inventory
