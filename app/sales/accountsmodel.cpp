/*
 * Implements the shared account-page base: the permission check against the session, a reload that
 * bumps and announces reloadCounter, and messages shown through the host found for this object.
 */
#include "sales/accountsmodel.h"

#include "core/forms/messagehost.h"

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

}  // namespace pelvoran::sales
