#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <QCoro/QCoroTask>

#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran::inventory {

// The racks of racks, in their order, on which product has a balance above 0.
[[nodiscard]] Json sourceRacks(const Json& racks, const Json& product);

// A dispatch of product from the catalogue: loads racks and warehouses, offers the racks that hold
// the product, shows the dialog. True when one was saved; messages get what stopped it.
QCoro::Task<bool> openShipmentFromCatalog(QObject* context, SessionController* session, Json product,
                                          QPointer<MessageHost> messages);

// The opener the product detail reaches by the registry key "shipment-from-catalog".
class ShipmentCatalogOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY inputsChanged)
    Q_PROPERTY(QVariant product READ product WRITE setProduct NOTIFY inputsChanged)
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY inputsChanged)
public:
    explicit ShipmentCatalogOpener(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] QVariant product() const { return m_product; }
    void setProduct(const QVariant& product);
    [[nodiscard]] QObject* context() const { return m_context ? m_context.data() : parent(); }
    void setContext(QObject* context);

    // Runs the dispatch once; finished(saved) when it is over.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void inputsChanged();
    void finished(bool saved);

private:
    QCoro::Task<void> run();

    QPointer<SessionController> m_session;
    QVariant m_product;
    QPointer<QObject> m_context;
    bool m_started = false;
};

}  // namespace pelvoran::inventory
