#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/updates/updatescope.h"

namespace pelvoran {

// The profile page's update card: what it says and what its one button does, for the scope above it.
class UpdateStatusCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelvoran::UpdateScope* scope READ scope WRITE setScope NOTIFY changed)
    // "Kurulu sürüm: …", empty while the version is unknown.
    Q_PROPERTY(QString installedLine READ installedLine NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    // A check is running: the button shows a progress ring instead of its icon.
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
public:
    explicit UpdateStatusCardModel(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] UpdateScope* scope() const { return m_scope; }
    void setScope(UpdateScope* scope);
    [[nodiscard]] QString installedLine() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] bool checking() const;
    [[nodiscard]] bool buttonEnabled() const;
    // The button: a manual check, or the dialog of the known update.
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void changed();

private:
    QPointer<UpdateScope> m_scope;
};

}  // namespace pelvoran
