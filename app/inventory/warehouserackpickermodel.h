/*
 * Declares a QML element that turns a rack list, an optional warehouse list and a selected rack id
 * into what two linked choice fields show: their items, current indexes, field keys, a rack note
 * and whether the rack field is enabled. Each input can be set from C++ through a typed setter or
 * from QML through a variant or JSValue property. The racks and warehouses properties read back
 * their stored variant fields, not a conversion of the typed ones. Every property shares the
 * single changed() notification, so any input change makes QML re-read all derived values.
 */
#pragma once
#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "core/forms/choicelist.h"
#include "inventory/records.h"

namespace pelvoran::inventory {

// The two-step choice of a stock location: a warehouse, then one of its racks. It owns only the
// warehouse; the rack belongs to the caller, which is told of every choice through picked() and
// passes the rack back in.
class WarehouseRackPickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(QVariantList racks READ racksVariant WRITE setRacksVariant NOTIFY changed)
    Q_PROPERTY(QVariant warehouses READ warehousesVariant WRITE setWarehousesVariant NOTIFY changed)
    Q_PROPERTY(QVariant selectedRack READ selectedRackVariant WRITE setSelectedRackVariant NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString keyPrefix READ keyPrefix WRITE setKeyPrefix NOTIFY changed)
    Q_PROPERTY(QJSValue rackText READ rackTextFunction WRITE setRackTextFunction NOTIFY changed)
    // What the two fields show.
    Q_PROPERTY(QVariantList warehouseItems READ warehouseItems NOTIFY changed)
    Q_PROPERTY(QVariantList rackItems READ rackItems NOTIFY changed)
    Q_PROPERTY(QVariant selectedWarehouse READ selectedWarehouseVariant NOTIFY changed)
    Q_PROPERTY(int warehouseIndex READ warehouseIndex NOTIFY changed)
    Q_PROPERTY(int rackIndex READ rackIndex NOTIFY changed)
    Q_PROPERTY(QString warehouseFieldKey READ warehouseFieldKey NOTIFY changed)
    Q_PROPERTY(QString rackFieldKey READ rackFieldKey NOTIFY changed)
    Q_PROPERTY(QString rackNote READ rackNote NOTIFY changed)
    Q_PROPERTY(bool rackFieldEnabled READ rackFieldEnabled NOTIFY changed)
public:
    using RackText = std::function<std::optional<QString>(const Rack&)>;
    explicit WarehouseRackPickerModel(QObject* parent = nullptr);

    // m_complete starts true, so a model built from C++ counts as complete at once; only QML
    // creation runs classBegin and holds it false until componentComplete.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

    // C++ inputs (the QML properties convert to these).
    void setRacks(std::vector<Rack> racks);
    // The outer optional lets a caller pass no warehouse list at all, which is distinct from
    // passing an empty one.
    void setWarehouses(std::optional<std::vector<Warehouse>> warehouses);
    void setSelectedRack(std::optional<QString> rackId);
    // The callable may return nullopt for a rack, so a rack can have no text of its own from it.
    void setRackText(RackText text);

    [[nodiscard]] QVariantList racksVariant() const { return m_racksVariant; }
    void setRacksVariant(const QVariantList& racks);
    [[nodiscard]] QVariant warehousesVariant() const { return m_warehousesVariant; }
    void setWarehousesVariant(const QVariant& warehouses);
    [[nodiscard]] QVariant selectedRackVariant() const;
    void setSelectedRackVariant(const QVariant& rackId);
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] QString keyPrefix() const { return m_keyPrefix; }
    void setKeyPrefix(const QString& prefix);
    [[nodiscard]] QJSValue rackTextFunction() const { return m_rackTextJs; }
    void setRackTextFunction(const QJSValue& function);

    [[nodiscard]] ChoiceList warehouseChoices() const;
    [[nodiscard]] ChoiceList rackChoices() const;
    [[nodiscard]] const std::optional<QString>& selectedWarehouse() const { return m_selectedWarehouse; }
    [[nodiscard]] std::optional<QString> shownRack() const;
    [[nodiscard]] QVariantList warehouseItems() const;
    [[nodiscard]] QVariantList rackItems() const;
    [[nodiscard]] QVariant selectedWarehouseVariant() const;
    [[nodiscard]] int warehouseIndex() const;
    [[nodiscard]] int rackIndex() const;
    // The key is the prefix with a fixed suffix: prefix "stock" gives "stock-warehouse", and an
    // empty prefix gives "-warehouse".
    [[nodiscard]] QString warehouseFieldKey() const { return m_keyPrefix + QStringLiteral("-warehouse"); }
    [[nodiscard]] QString rackFieldKey() const;
    [[nodiscard]] QString rackNote() const;
    [[nodiscard]] bool rackFieldEnabled() const;

    // The user's choices.
    Q_INVOKABLE void chooseWarehouse(const QString& key);
    Q_INVOKABLE void chooseRack(const QString& rackId);

Q_SIGNALS:
    // One signal serves as NOTIFY for every property, inputs and derived values alike.
    void changed();
    // (rack id or null, warehouse key)
    void picked(const QVariant& rackId, const QString& warehouseKey);

private:
    [[nodiscard]] std::optional<QString> warehouseOfRack(const std::optional<QString>& rackId) const;
    [[nodiscard]] std::vector<const Rack*> racksOfWarehouse() const;
    [[nodiscard]] QString textOfRack(const Rack& rack) const;

    std::vector<Rack> m_racks;
    // The variant form of the racks input, which is what racksVariant returns.
    QVariantList m_racksVariant;
    std::optional<std::vector<WarehouseRef>> m_warehouses;
    QVariant m_warehousesVariant;
    std::optional<QString> m_selectedRack;
    std::optional<QString> m_selectedWarehouse;
    bool m_enabled = true;
    // True outside QML parsing; false between classBegin and componentComplete.
    bool m_complete = true;
    bool m_started = false;
    QString m_keyPrefix;
    // What rackTextFunction returns. m_rackText holds the C++ callable that setRackText stores.
    QJSValue m_rackTextJs;
    RackText m_rackText;
};

}  // namespace pelvoran::inventory
