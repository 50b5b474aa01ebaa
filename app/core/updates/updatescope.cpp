/*
 * Exposes a gate's update state to the items below it. Every getter reads straight through to the
 * owning UpdateGateState, and the gate's publish emits this scope's changed. maybeOf finds the
 * nearest gate by walking upward, and the attached object redoes that lookup when an item is
 * reparented.
 */
#include "core/updates/updatescope.h"

#include <QQuickItem>

#include "core/look/density.h"
#include "core/updates/updategatestate.h"

namespace pelvoran {

// Parented to its gate, so m_state outlives the scope.
UpdateScope::UpdateScope(UpdateGateState* state) : QObject(state), m_state(state) {}

bool UpdateScope::checking() const {
    return m_state->checking();
}
bool UpdateScope::configured() const {
    return m_state->configured();
}
QString UpdateScope::message() const {
    // Empty when configured, otherwise the not-configured notice, so it changes only with
    // configured.
    return configured() ? QString() : kNotConfiguredText;
}
QVariant UpdateScope::update() const {
    return m_state->hasUpdate() ? QVariant(m_state->updateVariant()) : QVariant();
}
QVariant UpdateScope::installedVersion() const {
    return m_state->installedVersion() ? QVariant(*m_state->installedVersion()) : QVariant();
}
QDateTime UpdateScope::lastSuccessfulCheck() const {
    return m_state->lastSuccessfulCheck().value_or(QDateTime());
}
bool UpdateScope::lastCheckFailed() const {
    return m_state->lastCheckFailed();
}
void UpdateScope::checkNow() {
    m_state->checkNow(true);
}
void UpdateScope::openDialog() {
    m_state->openDialog();
}

UpdateScope* UpdateScope::maybeOf(QObject* object) {
    for (QObject* o = object; o; o = DensityAttached::nextUp(o)) {
        // Each ancestor is asked only for its direct children, and the first hit ends the walk, so
        // the nearest gate wins.
        if (auto* state = o->findChild<UpdateGateState*>(QString(), Qt::FindDirectChildrenOnly)) {
            return state->scope();
        }
    }
    return nullptr;
}

UpdateScopeAttached* UpdateScope::qmlAttachedProperties(QObject* object) {
    return new UpdateScopeAttached(object);
}

UpdateScopeAttached::UpdateScopeAttached(QObject* owner) : QObject(owner), m_owner(owner) {
    find();
    if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        // Items look again on every reparenting; other owners are looked up only here.
        connect(item, &QQuickItem::parentChanged, this, &UpdateScopeAttached::find);
    }
}

void UpdateScopeAttached::find() {
    UpdateScope* found = UpdateScope::maybeOf(m_owner);
    if (found != m_nearest) {
        m_nearest = found;
        Q_EMIT nearestChanged();
    }
}

}  // namespace pelvoran
