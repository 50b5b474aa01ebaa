#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/net/json.h"
#include "core/shell/pagemodel.h"

namespace pelvoran::inventory {

// One shipment card of the shipments page, line by line.
struct ShipmentCard {
    QString id;
    QString title;       // code · colour · description
    QString route;       // source warehouse / rack → target warehouse
    QString quantities;  // dispatched, received usable and broken, on the way
    QString created;     // time · who
    QString note;        // empty: not shown
    qint64 remaining = 0;
};
[[nodiscard]] ShipmentCard shipmentCard(const Json& shipment);

// The shipments between warehouses, a server page of 100 at a time, with their receipts.
class ShipmentsPageModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY pageChanged)
    Q_PROPERTY(int offset READ offset NOTIFY pageChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY pageChanged)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY pageChanged)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY pageChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY pageChanged)
    Q_PROPERTY(bool canReceive READ canReceive NOTIFY sessionStateChanged)
public:
    static constexpr int kPageSize = 100;
    explicit ShipmentsPageModel(QObject* parent = nullptr);

    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] int offset() const { return m_offset; }
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] QString totalLine() const;
    [[nodiscard]] bool canPrevious() const { return m_offset > 0; }
    [[nodiscard]] bool canNext() const;
    [[nodiscard]] bool canReceive() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    // "Teslim al" on the card of the shipment with id.
    Q_INVOKABLE void receive(const QString& shipmentId);
    QCoro::Task<void> openShipmentReceipt(Json shipment);

Q_SIGNALS:
    void pageChanged();

private:
    void takeLoaded();
    void bumpReload();

    AsyncLoader* m_loader;
    int m_reloadCounter = 0;
    int m_offset = 0;
    Json m_items = Json::array();
    Json m_total;
};

}  // namespace pelvoran::inventory
