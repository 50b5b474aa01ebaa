#pragma once
#include <QtQml/qqmlregistration.h>
#include <QAccessible>
#include <QObject>

namespace pelvoran {

// Whether an assistive technology is listening. Views that repeat an item by the hundred (the sheet's
// cells) bind their accessible texts through it, so nothing evaluates them while nobody reads them;
// when a reader arrives they fill in at once.
class ScreenReader : public QObject, public QAccessible::ActivationObserver {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)
public:
    explicit ScreenReader(QObject* parent = nullptr);
    ~ScreenReader() override;

    [[nodiscard]] bool active() const { return m_active; }
    void accessibilityActiveChanged(bool active) override;

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active;
};

// Qt reports every Quick item as enabled; from here on a disabled control is reported disabled and
// out of the focus order, as the screen shows it. Called before the first window; repeating is harmless.
void reportDisabledControls();

}  // namespace pelvoran
