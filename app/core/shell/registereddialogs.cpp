#include "core/shell/registereddialogs.h"

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pageregistry.h"

namespace pelvoran {

bool RegisteredDialog::offered() const {
    const std::optional<QUrl> found = registeredDialog(key);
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
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject*>(session));
    auto shown = runDialog(context, dialog.url(), std::move(properties), std::move(results));
    co_return co_await std::move(shown);
}

QCoro::Task<bool> runSavingDialog(QObject* context, RegisteredDialog dialog, SessionController* session,
                                  QVariantMap properties) {
    auto running = runRegisteredDialog(context, std::move(dialog), session, std::move(properties),
                                       {QStringLiteral("result")});
    const QVariantMap closed = co_await std::move(running);
    co_return closed.value(QStringLiteral("result")).toBool();
}

QCoro::Task<SaleDialogResult> runSaleDialog(QObject* context, SaleDialogProperties properties) {
    const QVariantMap shown{{QStringLiteral("product"), properties.product},
                            {QStringLiteral("customerFile"), properties.customerFile},
                            {QStringLiteral("collectLater"), properties.collectLater},
                            {QStringLiteral("createsFile"), properties.createsFile},
                            {QStringLiteral("photo"), properties.photo}};
    auto running = runRegisteredDialog(context, kSaleDialog, properties.session, shown,
                                       {QStringLiteral("result"), QStringLiteral("answer")});
    const QVariantMap closed = co_await std::move(running);
    co_return SaleDialogResult{closed.value(QStringLiteral("result")).toBool(),
                               fromVariant(closed.value(QStringLiteral("answer")))};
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
