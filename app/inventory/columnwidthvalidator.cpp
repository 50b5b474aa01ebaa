/*
 * Accepts an empty field or digits-only input whose value is at most kMaxColumnWidth.
 */
#include "inventory/columnwidthvalidator.h"

#include "inventory/columnlayout.h"

namespace pelvoran::inventory {

QValidator::State ColumnWidthValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Acceptable;
    }
    for (QChar ch : input) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return Invalid;
        }
    }
    bool ok = false;
    const qint64 value = input.toLongLong(&ok);
    // A digit string too long for qint64 fails toLongLong and is Invalid. Leading zeros pass, so
    // "02000" is accepted.
    return ok && value <= kMaxColumnWidth ? Acceptable : Invalid;
}

}  // namespace pelvoran::inventory
