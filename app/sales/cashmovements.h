#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/net/json.h"
#include "core/shell/readonlylistmodel.h"

namespace pelvoran::sales {

// One money movement as the list shows it.
struct CashMovementLine {
    QString title;     // kind · signed amount
    QString subtitle;  // method · note, then the time on a second line
};

[[nodiscard]] CashMovementLine cashMovementLine(const Json& movement);
// The lines of a list of movements, for the view: {title, subtitle} each.
[[nodiscard]] QVariantList cashMovementLines(const Json& movements);

// The money that moved in and out.
class CashMovementsModel : public pelvoran::ReadOnlyListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CashMovementsModel(QObject* parent = nullptr)
        : ReadOnlyListModel("cash", &cashMovementLines, parent) {}
};

}  // namespace pelvoran::sales
