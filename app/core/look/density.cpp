#include "core/look/density.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace pelvoran {
namespace {

// Attached objects without a parent; a newly set density adopts those below it.
QList<DensityAttached*>& roots() {
    static QList<DensityAttached*> all;
    return all;
}

bool isPopup(const QObject* object) {
    return object->inherits("QQuickPopup");
}

DensityAttached* existingAttached(QObject* object) {
    return qobject_cast<DensityAttached*>(qmlAttachedPropertiesObject<Density>(object, false));
}

}  // namespace

QObject* DensityAttached::nextUp(QObject* object) {
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        // The contents of a popup (and its visual item) belong to the popup, not to the overlay.
        QObject* owner = item->parent();
        if (owner && isPopup(owner)) {
            return owner;
        }
        if (item->parentItem()) {
            return item->parentItem();
        }
        return owner;
    }
    if (isPopup(object) && !object->parent()) {
        return object->property("parent").value<QQuickItem*>();
    }
    return object->parent();
}

bool DensityAttached::compactAt(QObject* object) {
    for (QObject* o = object; o; o = nextUp(o)) {
        if (auto* attached = existingAttached(o)) {
            return attached->compact();
        }
    }
    return false;
}

DensityAttached::DensityAttached(QObject* owner) : QObject(owner), m_owner(owner) {
    findParent();
    // Objects inside may have asked first (bindings run in no set order). A popup also collects
    // those among the parentless, since it often gets its owner only after it is made.
    if (m_parent || isPopup(owner)) {
        adoptDescendants();
    }
    if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        connect(item, &QQuickItem::parentChanged, this, &DensityAttached::findParent);
    } else if (isPopup(owner)) {
        connect(owner, SIGNAL(parentChanged()), this, SLOT(findParent()));
        // A popup made elsewhere and handed to its owner with setParent() gets no signal for that;
        // by the time it opens it has its owner.
        connect(owner, SIGNAL(aboutToShow()), this, SLOT(findParent()));
    }
}

DensityAttached::~DensityAttached() {
    // Those below move up to what is above (they are usually going away as well).
    const auto children = m_children;
    for (DensityAttached* child : children) {
        child->setParentDensity(m_parent);
    }
    if (m_parent) {
        m_parent->m_children.removeOne(this);
    } else {
        roots().removeOne(this);
    }
}

void DensityAttached::findParent() {
    DensityAttached* found = nullptr;
    for (QObject* o = nextUp(m_owner); o && !found; o = nextUp(o)) {
        found = existingAttached(o);
    }
    setParentDensity(found);
}

void DensityAttached::setParentDensity(DensityAttached* parent) {
    if (parent == m_parent && (parent || roots().contains(this))) {
        update();
        return;
    }
    if (m_parent) {
        m_parent->m_children.removeOne(this);
    } else {
        roots().removeOne(this);
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.append(this);
    } else {
        roots().append(this);
    }
    update();
}

bool DensityAttached::isBelow(const DensityAttached* other) const {
    for (QObject* o = nextUp(m_owner); o; o = nextUp(o)) {
        if (o == other->m_owner) {
            return true;
        }
    }
    return false;
}

void DensityAttached::adoptDescendants() {
    const QList<DensityAttached*> candidates = m_parent ? m_parent->m_children : roots();
    for (DensityAttached* candidate : candidates) {
        if (candidate != this && candidate->isBelow(this)) {
            candidate->setParentDensity(this);
        }
    }
}

void DensityAttached::setCompact(bool compact) {
    const bool wasExplicit = m_explicit.has_value();
    m_explicit = compact;
    if (!wasExplicit) {
        adoptDescendants();
    }
    update();
}

void DensityAttached::resetCompact() {
    m_explicit.reset();
    update();
}

void DensityAttached::update() {
    const bool value = m_explicit.value_or(m_parent ? m_parent->m_value : false);
    if (value == m_value) {
        return;
    }
    m_value = value;
    Q_EMIT compactChanged();
    for (DensityAttached* child : m_children) {
        child->update();
    }
}

ThemeMetrics* DensityAttached::metrics() const {
    return m_value ? ThemeMetrics::workspace() : ThemeMetrics::standard();
}

}  // namespace pelvoran
