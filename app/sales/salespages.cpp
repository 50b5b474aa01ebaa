#include "sales/salespages.h"

#include "core/pageregistry.h"

namespace pelvoran::sales {

void registerSalesPages() {
    registerPage(QStringLiteral("sales"),
                 {QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/DailyFilesPage.qml")), {}});
}

}  // namespace pelvoran::sales
