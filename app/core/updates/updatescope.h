#pragma once
#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace pelvoran {

class UpdateGateState;
class UpdateScopeAttached;

// What the update gate publishes to everything below it (the profile page's card reads it). Changes
// of any field notify; the two actions are the gate's.
class UpdateScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("published by the update gate")
    QML_ATTACHED(pelvoran::UpdateScopeAttached)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    // A note on the configuration: empty when configured.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The known update as a map, or null.
    Q_PROPERTY(QVariant update READ update NOTIFY changed)
    // The installed version text, or null until read.
    Q_PROPERTY(QVariant installedVersion READ installedVersion NOTIFY changed)
    // Invalid before the first successful check.
    Q_PROPERTY(QDateTime lastSuccessfulCheck READ lastSuccessfulCheck NOTIFY changed)
    Q_PROPERTY(bool lastCheckFailed READ lastCheckFailed NOTIFY changed)
public:
    static inline const QString kNotConfiguredText =
        QStringLiteral("Güncelleme yayını henüz yapılandırılmadı.");

    explicit UpdateScope(UpdateGateState* state);

    [[nodiscard]] bool checking() const;
    [[nodiscard]] bool configured() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QVariant update() const;
    [[nodiscard]] QVariant installedVersion() const;
    [[nodiscard]] QDateTime lastSuccessfulCheck() const;
    [[nodiscard]] bool lastCheckFailed() const;

    // A manual check; the update dialog.
    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void openDialog();

    // The scope of the nearest gate above object (through popups to their owners), or nullptr.
    [[nodiscard]] static UpdateScope* maybeOf(QObject* object);
    static UpdateScopeAttached* qmlAttachedProperties(QObject* object);

Q_SIGNALS:
    void changed();

private:
    UpdateGateState* m_state;
};

// UpdateScope.nearest on any item: the scope of the nearest gate above it.
class UpdateScopeAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(pelvoran::UpdateScope* nearest READ nearest NOTIFY nearestChanged)
public:
    explicit UpdateScopeAttached(QObject* owner);
    [[nodiscard]] UpdateScope* nearest() const { return m_nearest; }

Q_SIGNALS:
    void nearestChanged();

private:
    void find();
    QObject* m_owner;
    QPointer<UpdateScope> m_nearest;
};

}  // namespace pelvoran
