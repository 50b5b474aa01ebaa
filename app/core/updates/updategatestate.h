#pragma once
#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/messagehost.h"
#include "core/shell/appservices.h"
#include "core/updates/releasefeed.h"
#include "core/updates/updatescope.h"
#include "core/updates/updateservice.h"

namespace pelvoran {

class Timer;

// The update gate's state: the check loop (2 s after start, then every 15 minutes, sooner after
// failures, and when the application comes back to the foreground), the known update, the dialog
// once per build number, and the scope the rest of the tree reads.
class UpdateGateState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(pelvoran::AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(pelvoran::MessageHost* messages READ messages WRITE setMessages NOTIFY messagesChanged)
    Q_PROPERTY(pelvoran::UpdateService* service READ service NOTIFY servicesChanged)
    Q_PROPERTY(pelvoran::UpdateScope* scope READ scope CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    // {version, buildNumber, mandatory, notes, url, sha256, size}; empty without an update.
    Q_PROPERTY(QVariantMap update READ updateVariant NOTIFY changed)
    Q_PROPERTY(bool lastCheckFailed READ lastCheckFailed NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY changed)
public:
    static constexpr int kFirstCheckMs = 2'000;
    static constexpr int kIntervalMs = 15 * 60'000;
    static constexpr int kResumeAfterMs = 30'000;
    static constexpr int kRetryMinutes[] = {1, 2, 5, 15};

    explicit UpdateGateState(QObject* parent = nullptr);
    ~UpdateGateState() override;

    [[nodiscard]] AppServices* services() const { return m_services; }
    void setServices(AppServices* services);
    [[nodiscard]] MessageHost* messages() const { return m_messages; }
    void setMessages(MessageHost* messages);
    [[nodiscard]] UpdateService* service() const { return m_service; }
    [[nodiscard]] UpdateScope* scope() const { return m_scope; }

    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] bool hasUpdate() const { return m_update.has_value(); }
    [[nodiscard]] const std::optional<UpdateInfo>& update() const { return m_update; }
    [[nodiscard]] QVariantMap updateVariant() const;
    [[nodiscard]] bool lastCheckFailed() const { return m_lastCheckFailed; }
    [[nodiscard]] bool dialogOpen() const { return m_dialogOpen; }
    [[nodiscard]] int failureCount() const { return m_failureCount; }
    [[nodiscard]] std::optional<qint64> shownBuildNumber() const { return m_shownBuildNumber; }
    [[nodiscard]] const std::optional<QDateTime>& lastSuccessfulCheck() const {
        return m_lastSuccessfulCheck;
    }
    [[nodiscard]] const std::optional<QString>& installedVersion() const { return m_installedVersion; }
    [[nodiscard]] bool configured() const;

    // Once the gate stands: registers for the lifecycle, makes the service, sets the first timer and
    // reads the installed version. Called when the component is complete.
    void start();
    QCoro::Task<void> checkForUpdates(bool manual = false);
    // A check started without waiting for it (the card's button, the timer, a resume).
    Q_INVOKABLE void checkNow(bool manual = true);
    QCoro::Task<void> showUpdateDialog();
    Q_INVOKABLE void openDialog();
    QCoro::Task<void> loadInstalledVersion();

    // Text and button in one row only with 600 px for the content and text that stays small.
    Q_INVOKABLE [[nodiscard]] static bool bannerInOneRow(qreal contentWidth, qreal textScale);

    void classBegin() override {}
    void componentComplete() override;

public Q_SLOTS:
    // A return to the foreground checks when the last check is 30 s old or there was none. The first
    // activation is the start itself.
    void applicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    void servicesChanged();
    void messagesChanged();
    void changed();

private:
    void showMessage(const QString& text);
    // Whether nothing (a dialog, a menu) stands above the gate in its window.
    [[nodiscard]] bool onTop() const;
    void publish();

    QPointer<AppServices> m_services;
    QPointer<MessageHost> m_messages;
    UpdateService* m_service = nullptr;
    UpdateScope* m_scope;
    Timer* m_timer = nullptr;
    std::optional<UpdateInfo> m_update;
    std::optional<QString> m_installedVersion;
    std::optional<qint64> m_lastCheckAt;  // monotonic
    std::optional<QDateTime> m_lastSuccessfulCheck;
    bool m_checking = false;
    bool m_lastCheckFailed = false;
    bool m_dialogOpen = false;
    std::optional<qint64> m_shownBuildNumber;
    int m_failureCount = 0;
    bool m_complete = false;
    bool m_started = false;
    bool m_seenActive = false;
};

}  // namespace pelvoran
