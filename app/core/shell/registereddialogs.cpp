/*
 * Resolves dialogs that areas registered by key and opens them with a session. For the sale dialog
 * it calls a single runner function registered by the sales area. Each opener first checks that
 * something is registered and throws StateError with the dialog's text otherwise.
 */
#include "core/shell/registereddialogs.h"

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pageregistry.h"

namespace pelvoran {

bool RegisteredDialog::offered() const {
    const std::optional<QUrl> found = registeredDialog(key);
    // A registered but empty URL counts as not offered, the same as url().
    return found && !found->isEmpty();
}

QUrl RegisteredDialog::url() const {
    const std::optional<QUrl> found = registeredDialog(key);
    if (!found || found->isEmpty()) {
        throw StateError(unavailableText);
    }
    return *found;
}

QCoro::Task<QVariantMap> runRegisteredDialog(QObject* context, RegisteredDialog dialog,
                                             SessionController* session, QVariantMap properties,
                                             QStringList results) {
    // Inserted after the caller's properties, so this replaces any "session" they passed.
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject*>(session));
    // url() throws before runDialog is called, so nothing opens for a missing dialog.
    auto shown = runDialog(context, dialog.url(), std::move(properties), std::move(results));
    co_return co_await std::move(shown);
}

QCoro::Task<bool> runSavingDialog(QObject* context, RegisteredDialog dialog, SessionController* session,
                                  QVariantMap properties) {
    auto running = runRegisteredDialog(context, std::move(dialog), session, std::move(properties),
                                       {QStringLiteral("result")});
    const QVariantMap closed = co_await std::move(running);
    // A dialog closed without a "result", or with its context, reads as false.
    co_return closed.value(QStringLiteral("result")).toBool();
}

namespace {
SaleDialogRunner& saleDialogRunner() {
    // Null until the sales area registers. A later registration replaces the earlier runner.
    static SaleDialogRunner runner = nullptr;
    return runner;
}
}  // namespace

void registerSaleDialogRunner(SaleDialogRunner runner) {
    saleDialogRunner() = runner;
}

QCoro::Task<SaleDialogResult> runSaleDialog(QObject* context, SaleDialogProperties properties) {
    const SaleDialogRunner runner = saleDialogRunner();
    if (!runner) {
        throw StateError(kSaleDialog.unavailableText);
    }
    auto running = runner(context, std::move(properties));
    co_return co_await std::move(running);
}

QCoro::Task<void> runCustomerFileDialog(QObject* context, SessionController* session,
                                        QString customerFileId) {
    auto running = runRegisteredDialog(context, kCustomerFileDialog, session,
                                       {{QStringLiteral("fileId"), customerFileId}}, {});
    (void)co_await std::move(running);
}

QCoro::Task<void> runPaymentDestinationsDialog(QObject* context, SessionController* session) {
    auto running = runRegisteredDialog(context, kPaymentDestinationsDialog, session, {}, {});
    (void)co_await std::move(running);
}

}  // namespace pelvoran
