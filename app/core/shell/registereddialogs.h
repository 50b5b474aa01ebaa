#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "core/net/json.h"

namespace pelvoran {

class SessionController;

// A dialog an area offers to others under a key of the page registry, and what is said when no area
// registered it (a build without that area). Each area declares its own next to a typed opener, the
// one place that knows the dialog's properties and results by name.
struct RegisteredDialog {
    QString key;
    QString unavailableText;

    [[nodiscard]] bool offered() const;
    // The registered view; StateError with unavailableText when there is none.
    [[nodiscard]] QUrl url() const;
};

// Opens dialog above context with session as its "session" and the other properties, and completes
// when it has closed: the named results it then holds, none when it went with its context. Nothing
// opens when it is not offered (StateError, as url()). The dialog is up when this returns to its
// caller, before the first wait.
QCoro::Task<QVariantMap> runRegisteredDialog(QObject* context, RegisteredDialog dialog,
                                             SessionController* session, QVariantMap properties,
                                             QStringList results);
// The same for a dialog whose "result" is true once it saved: that result.
QCoro::Task<bool> runSavingDialog(QObject* context, RegisteredDialog dialog, SessionController* session,
                                  QVariantMap properties);

// The sales area's dialogs that other areas open; sales registers their views.
inline const RegisteredDialog kSaleDialog{QStringLiteral("sale-dialog"),
                                          QStringLiteral("Satış ekranı bu sürümde henüz kullanılamıyor.")};
inline const RegisteredDialog kCustomerFileDialog{
    QStringLiteral("customer-file-dialog"),
    QStringLiteral("Müşteri dosyası ekranı bu sürümde henüz kullanılamıyor.")};
inline const RegisteredDialog kPaymentDestinationsDialog{
    QStringLiteral("payment-destinations-dialog"),
    QStringLiteral("Ödeme hesapları ekranı bu sürümde henüz kullanılamıyor.")};

// One product sold, into a customer file or with a new one.
struct SaleDialogProperties {
    SessionController* session = nullptr;
    QVariant product;           // the product record with its stock balances
    QVariant customerFile;      // the file it is sold into; null: none
    bool collectLater = false;  // payment may be left open
    bool createsFile = false;   // the sale opens a new file
    QVariant photo;             // the new file's photo; null: none
};
struct SaleDialogResult {
    bool saved = false;
    Json answer;  // the server's answer to the sale when saved
};
// Fails with kSaleDialog's text when no area offers the dialog.
QCoro::Task<SaleDialogResult> runSaleDialog(QObject* context, SaleDialogProperties properties);
// What runSaleDialog runs: the sales area's opener, the one place that names the dialog's properties
// and results.
using SaleDialogRunner = QCoro::Task<SaleDialogResult> (*)(QObject* context, SaleDialogProperties properties);
void registerSaleDialogRunner(SaleDialogRunner runner);

// One customer file and every action on it; callers reload once it has closed.
QCoro::Task<void> runCustomerFileDialog(QObject* context, SessionController* session, QString customerFileId);

// The shop's payment accounts and POS.
QCoro::Task<void> runPaymentDestinationsDialog(QObject* context, SessionController* session);

}  // namespace pelvoran
