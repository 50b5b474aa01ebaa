#include "sales/accountsmodel.h"

#include <QVariantMap>
#include <exception>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/net/errors.h"

namespace pelvoran::sales {

AccountsModel::AccountsModel(QObject* parent) : PageModel(parent), m_loader(new AsyncLoader(this)) {}

bool AccountsModel::canMutate() const {
    return m_session && m_session->hasPermission(QStringLiteral("currentAccount.mutate"));
}

void AccountsModel::reload() {
    ++m_reloadCounter;
    Q_EMIT reloadCounterChanged();
}

void AccountsModel::showMessage(const QString& text) {
    if (MessageHost* messages = messageHostOf(this)) {
        messages->show(text);
    }
}

QCoro::Task<QString> showStateDialog(QObject* context, QUrl url, const char* name, QObject* state) {
    QPointer<QObject> dialog;
    try {
        dialog =
            openDialog(context, url, {{QString::fromLatin1(name), QVariant::fromValue<QObject*>(state)}});
    } catch (const std::exception& e) {
        delete state;
        co_return errorText(e);
    }
    state->setParent(dialog);
    auto closing = untilClosed(dialog);
    co_await std::move(closing);
    if (dialog) {
        dialog->deleteLater();
    }
    co_return QString();
}

}  // namespace pelvoran::sales
