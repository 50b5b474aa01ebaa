/*
 * Holds a page model's session and message host, and relays the session's changes as
 * sessionStateChanged.
 */
#include "core/shell/pagemodel.h"

namespace pelvoran {

void PageModel::setSession(SessionController* session) {
    if (m_session == session) {
        return;
    }
    // On the first set the connection is empty, and disconnecting it does nothing.
    disconnect(m_sessionState);
    m_session = session;
    if (m_session) {
        m_sessionState =
            connect(m_session, &SessionController::changed, this, &PageModel::sessionStateChanged);
    }
    Q_EMIT sessionChanged();
    // Emitted even for a null session, so properties that read it are re-read.
    Q_EMIT sessionStateChanged();
}

void PageModel::setMessages(MessageHost* messages) {
    if (m_messages != messages) {
        m_messages = messages;
        Q_EMIT messagesChanged();
    }
}

void PageModel::showMessage(const QString& text) {
    if (m_messages) {
        m_messages->show(text);
    }
}

bool PageModel::granted(const QString& permission) const {
    // False when no session is set or it has been destroyed.
    return m_session && m_session->hasPermission(permission);
}

}  // namespace pelvoran
