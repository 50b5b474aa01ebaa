#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "core/net/json.h"
#include "core/shell/readonlylistmodel.h"

namespace pelvoran::inventory {

// One line of the movements list, as shown.
struct StockMovementLine {
    QString title;        // code · type · signed quantity adet
    QString description;  // the variant's stock name
    QString detail;       // rack · time
};

[[nodiscard]] StockMovementLine stockMovementLine(const Json& movement);
// The lines of a list of movements, for the view: {title, description, detail} each.
[[nodiscard]] QVariantList stockMovementLines(const Json& movements);

// The posted stock movements.
class StockMovementsModel : public pelvoran::ReadOnlyListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit StockMovementsModel(QObject* parent = nullptr)
        : ReadOnlyListModel("stock/movements", &stockMovementLines, parent) {}
};

}  // namespace pelvoran::inventory
