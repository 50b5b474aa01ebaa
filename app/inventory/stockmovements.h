#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::inventory {

// One line of the movements list, as shown.
struct StockMovementLine {
    QString title;        // code · type · signed quantity adet
    QString description;  // the variant's stock name
    QString detail;       // rack · time
};

[[nodiscard]] StockMovementLine stockMovementLine(const Json& movement);
// The lines of a list of movements, for the view: {title, description, detail} each.
[[nodiscard]] QVariantList stockMovementLines(const Json& movements);

// The read-only list of posted stock movements, in the server's order. Its loader runs once when the
// page is built and again only on retry.
class StockMovementsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
public:
    explicit StockMovementsModel(QObject* parent = nullptr);

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }

Q_SIGNALS:
    void sessionChanged();

private:
    QPointer<SessionController> m_session;
    AsyncLoader* m_loader;
};

}  // namespace pelvoran::inventory
