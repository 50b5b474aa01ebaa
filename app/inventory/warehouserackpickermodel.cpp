/*
 * Backs a two-step picker that chooses a warehouse, then one of its racks. Racks, warehouses, the
 * selected rack and an optional label function arrive as properties. The selected warehouse is
 * derived from the selected rack's warehouse key when the component completes, and again when
 * racks arrive later or the rack changes. Warehouse choices come from the given list or, when none
 * is set, from the racks themselves. chooseRack never changes the selection here; it only emits
 * picked, and the shown rack changes when the rack is set again from outside.
 */
#include "inventory/warehouserackpickermodel.h"

#include <QJSEngine>
#include <QVariantMap>

namespace pelvoran::inventory {

WarehouseRackPickerModel::WarehouseRackPickerModel(QObject* parent) : QObject(parent) {}

// Setters may run before completion in any order, so the warehouse is placed only now, with racks
// and rack both known.
void WarehouseRackPickerModel::componentComplete() {
    m_complete = true;
    m_selectedWarehouse = warehouseOfRack(m_selectedRack);
    Q_EMIT changed();
}

void WarehouseRackPickerModel::setRacks(std::vector<Rack> racks) {
    m_racks = std::move(racks);
    // Racks that arrive after the caller's rack still place it.
    if (m_complete && !m_selectedWarehouse && m_selectedRack) {
        m_selectedWarehouse = warehouseOfRack(m_selectedRack);
    }
    Q_EMIT changed();
}

void WarehouseRackPickerModel::setWarehouses(std::optional<std::vector<Warehouse>> warehouses) {
    // nullopt means warehouse choices are derived from the racks, whereas an empty vector offers
    // no warehouses at all.
    if (!warehouses) {
        m_warehouses.reset();
    } else {
        std::vector<WarehouseRef> refs;
        refs.reserve(warehouses->size());
        for (const auto& w : *warehouses) {
            refs.push_back({w.id, w.name});
        }
        m_warehouses = std::move(refs);
    }
    Q_EMIT changed();
}

void WarehouseRackPickerModel::setSelectedRack(std::optional<QString> rackId) {
    // An empty id counts as no rack.
    if (rackId && rackId->isEmpty()) {
        rackId.reset();
    }
    const bool different = rackId != m_selectedRack;
    m_selectedRack = std::move(rackId);
    // A change to none keeps the warehouse the user has just chosen.
    if (m_complete && different && m_selectedRack) {
        m_selectedWarehouse = warehouseOfRack(m_selectedRack);
    }
    // Signals only on a real change, so setting the same id again emits nothing.
    if (different) {
        Q_EMIT changed();
    }
}

void WarehouseRackPickerModel::setRackText(RackText text) {
    m_rackText = std::move(text);
    Q_EMIT changed();
}

void WarehouseRackPickerModel::setRacksVariant(const QVariantList& racks) {
    m_racksVariant = racks;
    setRacks(Rack::listFromJson(fromVariant(racks)));
}

void WarehouseRackPickerModel::setWarehousesVariant(const QVariant& warehouses) {
    m_warehousesVariant = warehouses;
    Json list = fromVariant(warehouses);
    // Any non-array value, null included, falls back to the warehouses found among the racks.
    if (list.is_array()) {
        setWarehouses(Warehouse::listFromJson(list));
    } else {
        setWarehouses(std::nullopt);
    }
}

QVariant WarehouseRackPickerModel::selectedRackVariant() const {
    return m_selectedRack ? QVariant(*m_selectedRack) : QVariant();
}

void WarehouseRackPickerModel::setSelectedRackVariant(const QVariant& rackId) {
    Json id = fromVariant(rackId);
    // Null clears the selection; any other value becomes its text, numbers included.
    setSelectedRack(id.is_null() ? std::nullopt : std::optional<QString>(jsonText(id)));
}

void WarehouseRackPickerModel::setEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Q_EMIT changed();
    }
}

void WarehouseRackPickerModel::setKeyPrefix(const QString& prefix) {
    if (prefix != m_keyPrefix) {
        m_keyPrefix = prefix;
        Q_EMIT changed();
    }
}

void WarehouseRackPickerModel::setRackTextFunction(const QJSValue& function) {
    m_rackTextJs = function;
    if (function.isCallable()) {
        // Calls the script function with the rack's raw JSON. Without an engine the argument is an
        // empty QJSValue. A non-string result yields nothing, and textOfRack then shows the rack
        // code.
        m_rackText = [this](const Rack& rack) -> std::optional<QString> {
            QJSEngine* engine = qjsEngine(this);
            QJSValue arg = engine ? engine->toScriptValue(toVariant(rack.raw)) : QJSValue();
            QJSValue result = QJSValue(m_rackTextJs).call({arg});
            if (result.isString()) {
                return result.toString();
            }
            return std::nullopt;
        };
    } else {
        m_rackText = nullptr;
    }
    Q_EMIT changed();
}

std::optional<QString> WarehouseRackPickerModel::warehouseOfRack(const std::optional<QString>& rackId) const {
    if (!rackId) {
        return std::nullopt;
    }
    for (const auto& rack : m_racks) {
        if (rack.id == *rackId) {
            return rackWarehouseKey(rack);
        }
    }
    return std::nullopt;
}

std::vector<const Rack*> WarehouseRackPickerModel::racksOfWarehouse() const {
    std::vector<const Rack*> result;
    if (!m_selectedWarehouse) {
        return result;
    }
    for (const auto& rack : m_racks) {
        if (rackWarehouseKey(rack) == *m_selectedWarehouse) {
            result.push_back(&rack);
        }
    }
    return result;
}

QString WarehouseRackPickerModel::textOfRack(const Rack& rack) const {
    if (m_rackText) {
        if (auto text = m_rackText(rack)) {
            return *text;
        }
    }
    return rack.code;
}

ChoiceList WarehouseRackPickerModel::warehouseChoices() const {
    ChoiceList choices;
    for (const auto& ref : m_warehouses ? *m_warehouses : warehousesFromRacks(m_racks)) {
        choices.add(ref.id, ref.name);
    }
    return choices;
}

ChoiceList WarehouseRackPickerModel::rackChoices() const {
    ChoiceList choices;
    for (const Rack* rack : racksOfWarehouse()) {
        choices.add(rack->id, textOfRack(*rack));
    }
    return choices;
}

// The selected rack shows only while it belongs to the selected warehouse; otherwise the picker
// shows none while m_selectedRack still holds the id.
std::optional<QString> WarehouseRackPickerModel::shownRack() const {
    if (!m_selectedRack) {
        return std::nullopt;
    }
    for (const Rack* rack : racksOfWarehouse()) {
        if (rack->id == *m_selectedRack) {
            return m_selectedRack;
        }
    }
    return std::nullopt;
}

QVariantList WarehouseRackPickerModel::warehouseItems() const {
    return warehouseChoices().items();
}

QVariantList WarehouseRackPickerModel::rackItems() const {
    return rackChoices().items();
}

QVariant WarehouseRackPickerModel::selectedWarehouseVariant() const {
    return m_selectedWarehouse ? QVariant(*m_selectedWarehouse) : QVariant();
}

int WarehouseRackPickerModel::warehouseIndex() const {
    return warehouseChoices().indexOf(m_selectedWarehouse);
}

int WarehouseRackPickerModel::rackIndex() const {
    return rackChoices().indexOf(shownRack());
}

QString WarehouseRackPickerModel::rackFieldKey() const {
    const QString none = QStringLiteral("null");
    // The key follows both warehouse and shown rack. For example, prefix "src", warehouse "w1" and
    // no shown rack give "src-rack-w1-null".
    return m_keyPrefix + QStringLiteral("-rack-") + m_selectedWarehouse.value_or(none) + QStringLiteral("-") +
           shownRack().value_or(none);
}

QString WarehouseRackPickerModel::rackNote() const {
    if (!m_selectedWarehouse) {
        return QStringLiteral("Önce ambar seçin");
    }
    // The two notes cover no warehouse chosen and a chosen warehouse without racks; a usable rack
    // field gets an empty note.
    if (racksOfWarehouse().empty()) {
        return QStringLiteral("Bu ambarda raf yok. Depo ve Raflar’dan ekleyin.");
    }
    return {};
}

bool WarehouseRackPickerModel::rackFieldEnabled() const {
    return m_enabled && m_selectedWarehouse && !racksOfWarehouse().empty();
}

void WarehouseRackPickerModel::chooseWarehouse(const QString& key) {
    if (!m_enabled) {
        return;
    }
    // The key is not checked against the choices. m_selectedRack is left as it was, and picked
    // reports a null rack for the new warehouse.
    m_selectedWarehouse = key;
    Q_EMIT changed();
    Q_EMIT picked(QVariant(), key);
}

void WarehouseRackPickerModel::chooseRack(const QString& rackId) {
    if (!rackFieldEnabled()) {
        return;
    }
    // m_selectedWarehouse is set here, because rackFieldEnabled requires it. The id is not checked
    // against the rack choices.
    Q_EMIT picked(rackId, *m_selectedWarehouse);
}

}  // namespace pelvoran::inventory
