#include "sales/salespages.h"

#include "core/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {
    // Props session and fileId; callers reload once it has closed.
    registerDialog(QStringLiteral("customer-file-dialog"),
                   QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/CustomerFileDialog.qml")));
}

}  // namespace pelvoran::sales
