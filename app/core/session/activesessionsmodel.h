#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran {

// The signed-in sessions of the business and their revocation. A failed revoke leaves the list as it was
// and shows nothing.
class ActiveSessionsModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AsyncLoader* sessions READ sessions CONSTANT)
    // One {title, subtitle} per session, in the order received.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY revokeChanged)
public:
    explicit ActiveSessionsModel(QObject* parent = nullptr);

    [[nodiscard]] AsyncLoader* sessions() const { return m_sessions; }
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool busy() const { return m_busy; }

    // username (empty without a user) + " · " + device name; "Son etkinlik " + the last activity.
    [[nodiscard]] static QVariantMap rowFor(const Json& session);
    // "auth/sessions/" + the id (text or number) as one percent-encoded segment + "/revoke"; FormatError
    // for any other id.
    [[nodiscard]] static ApiPath revokePath(const Json& id);

    Q_INVOKABLE void revoke(int index);
    QCoro::Task<void> revokeSession(Json id);

Q_SIGNALS:
    void rowsChanged();
    void revokeChanged();

private:
    [[nodiscard]] Json list() const;
    void finishRevoke();

    AsyncLoader* m_sessions;
    bool m_busy = false;
};

}  // namespace pelvoran
