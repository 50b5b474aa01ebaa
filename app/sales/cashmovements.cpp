/*
 * Turns cash movement JSON into two-line list entries. The title joins the kind and the formatted
 * amount change, and the subtitle joins the method and note with the creation time on a second
 * line.
 */
#include "sales/cashmovements.h"

#include "core/forms/formatters.h"

namespace pelvoran::sales {

CashMovementLine cashMovementLine(const Json& movement) {
    CashMovementLine line;
    line.title = jsonText(memberOf(movement, "kind")) + QStringLiteral(" · ") +
                 formatMoney(memberOf(movement, "amountDelta"));
    line.subtitle = jsonText(memberOf(movement, "method")) + QStringLiteral(" · ") +
                    jsonText(memberOf(movement, "note")) + u'\n' +
                    formatDateTime(memberOf(movement, "createdAt"));
    return line;
}

QVariantList cashMovementLines(const Json& movements) {
    QVariantList lines;
    // Any value that is not a JSON array, null included, yields an empty list.
    if (!movements.is_array()) {
        return lines;
    }
    for (const Json& movement : movements) {
        const CashMovementLine line = cashMovementLine(movement);
        lines.append(
            QVariantMap{{QStringLiteral("title"), line.title}, {QStringLiteral("subtitle"), line.subtitle}});
    }
    return lines;
}

}  // namespace pelvoran::sales
