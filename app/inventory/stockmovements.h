#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/json.h"
#include "core/sessioncontroller.h"

namespace pelvoran::inventory {

// One line of the movements list, as shown.
struct StockMovementLine {
    QString title;        // code · type · signed quantity adet
    QString description;  // the variant's stock name
    QString detail;       // rack · time
};

[[nodiscard]] StockMovementLine stockMovementLine(const Json& movement);

// The read-only list of posted stock movements, in the server's order. It loads once when the page
// is built and again only on retry.
class StockMovementsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
public:
    explicit StockMovementsModel(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasValue() const { return m_hasValue; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QVariantList lines() const { return m_lines; }

    // Starts a load; what is shown stays until the new outcome arrives.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void sessionChanged();
    void changed();

private:
    QCoro::Task<> run(int generation);

    QPointer<SessionController> m_session;
    bool m_loading = false;
    bool m_hasValue = false;
    QString m_error;
    QVariantList m_lines;
    int m_generation = 0;
};

}  // namespace pelvoran::inventory
