#pragma once
#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

#include "core/look/theme.h"

namespace pelvoran {

// Density.compact on an item or popup, inherited by everything below it: items through their parent
// items, popups and their contents through the object that owns the popup (a popup's visual item sits
// in the window's overlay, outside the tree it was opened from).
class DensityAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool compact READ compact WRITE setCompact RESET resetCompact NOTIFY compactChanged)
    // The sizes that apply here: Theme.compact inside a compact subtree, else Theme.standard.
    Q_PROPERTY(pelvoran::ThemeMetrics* metrics READ metrics NOTIFY compactChanged)
public:
    explicit DensityAttached(QObject* owner);
    ~DensityAttached() override;

    [[nodiscard]] bool compact() const { return m_value; }
    void setCompact(bool compact);
    void resetCompact();
    [[nodiscard]] ThemeMetrics* metrics() const;

    // The density that applies to object (false when nothing above it sets one).
    [[nodiscard]] static bool compactAt(QObject* object);
    // The next object up the chain density follows; nullptr at the top.
    [[nodiscard]] static QObject* nextUp(QObject* object);

Q_SIGNALS:
    void compactChanged();

private Q_SLOTS:
    void findParent();

private:
    void setParentDensity(DensityAttached* parent);
    void adoptDescendants();
    void update();
    [[nodiscard]] bool isBelow(const DensityAttached* other) const;

    QObject* m_owner;
    QPointer<DensityAttached> m_parent;
    QList<DensityAttached*> m_children;
    std::optional<bool> m_explicit;
    bool m_value = false;
};

class Density : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Density is an attached property")
    QML_ATTACHED(pelvoran::DensityAttached)
public:
    static DensityAttached* qmlAttachedProperties(QObject* object) { return new DensityAttached(object); }
};

}  // namespace pelvoran
