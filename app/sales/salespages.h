#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/shell/registereddialogs.h"

namespace pelvoran {
class SessionController;
}

namespace pelvoran::sales {
// Registers the sales area's menu sections with their pages, and its dialogs (also those of
// core/shell/registereddialogs.h), with the workspace shell.
void registerSalesPages();

// Registered too, so a page's tests can put a stand-in in their place.
inline const RegisteredDialog kProductPicker{QStringLiteral("product-picker"),
                                             QStringLiteral("Ürün seçici bu sürümde henüz kullanılamıyor.")};
inline const RegisteredDialog kCollectionDialog{
    QStringLiteral("collection-dialog"), QStringLiteral("Tahsilat ekranı bu sürümde henüz kullanılamıyor.")};

// The product chosen in the picker (the variant in full); nothing when it closed without one.
QCoro::Task<std::optional<QVariantMap>> runProductPicker(QObject* context, SessionController* session);
// A collection into customerFile (the file record as its compact JSON text, so its kuruş stay exact);
// true once a payment was saved.
QCoro::Task<bool> runCollectionDialog(QObject* context, SessionController* session, QString customerFile);
}  // namespace pelvoran::sales
