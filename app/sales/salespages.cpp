#include "sales/salespages.h"

#include "core/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {
    registerDialog(QStringLiteral("product-picker"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/ProductPickerDialog.qml")));
    registerDialog(QStringLiteral("sale-dialog"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/SaleDialog.qml")));
}

}  // namespace pelvoran::sales
