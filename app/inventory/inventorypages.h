#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include "core/shell/registereddialogs.h"

namespace pelvoran {
class SessionController;
}

namespace pelvoran::inventory {
// Registers the inventory area's menu sections with their pages, and its dialogs, with the workspace
// shell.
void registerInventoryPages();

inline const RegisteredDialog kShipmentFromCatalog{
    QStringLiteral("shipment-from-catalog"), QStringLiteral("Sevk ekranı bu sürümde henüz kullanılamıyor.")};

// A dispatch of product (the product record) to another warehouse; true once one was saved.
QCoro::Task<bool> runShipmentFromCatalog(QObject* context, SessionController* session, QVariant product);
}  // namespace pelvoran::inventory
