#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/forms/messagehost.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran {

// What the view gives a page's or dialog's view model: the session it works for and the page's message
// host. sessionStateChanged follows a new session and every change of the one set (user, permissions),
// for the properties that read it.
class PageModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(pelvoran::MessageHost* messages READ messages WRITE setMessages NOTIFY messagesChanged)
public:
    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] MessageHost* messages() const { return m_messages; }
    void setMessages(MessageHost* messages);

Q_SIGNALS:
    void sessionChanged();
    void sessionStateChanged();
    void messagesChanged();

protected:
    explicit PageModel(QObject* parent = nullptr) : QObject(parent) {}
    // Shown by the page's message host; nothing without one.
    void showMessage(const QString& text);
    [[nodiscard]] bool granted(const QString& permission) const;

    QPointer<SessionController> m_session;
    QPointer<MessageHost> m_messages;

private:
    QMetaObject::Connection m_sessionState;
};

}  // namespace pelvoran
