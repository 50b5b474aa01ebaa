#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::sales {

// One money movement as the list shows it.
struct CashMovementLine {
    QString title;     // kind · signed amount
    QString subtitle;  // method · note, then the time on a second line
};

[[nodiscard]] CashMovementLine cashMovementLine(const Json& movement);
// The lines of a list of movements, for the view: {title, subtitle} each.
[[nodiscard]] QVariantList cashMovementLines(const Json& movements);

// The read-only list of money that moved in and out, in the server's order. Loaded once when the page
// is built and again only on retry.
class CashMovementsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
public:
    explicit CashMovementsModel(QObject* parent = nullptr);

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }

Q_SIGNALS:
    void sessionChanged();

private:
    QPointer<SessionController> m_session;
    AsyncLoader* m_loader;
};

}  // namespace pelvoran::sales
