/*
 * Runs the update check loop for one gate and decides when the update dialog appears. start runs
 * once both services and componentComplete have arrived; it creates the UpdateService and a
 * single-shot timer. Each timeout, or a qualifying return to the foreground, calls
 * checkForUpdates. That stores the result, shows the dialog or a message, and re-arms the timer
 * with the normal interval or a retry delay. showUpdateDialog opens the QML dialog only when no
 * other popup is open. Every state change goes through publish, which notifies both this object's
 * bindings and the UpdateScope read below it.
 */
#include "core/updates/updategatestate.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QUrl>
#include <algorithm>

#include "core/forms/dialogs.h"
#include "core/forms/messagehost.h"
#include "core/net/outcome.h"
#include "core/session/devicefacts.h"
#include "core/shell/appservices.h"
#include "core/shell/clock.h"
#include "core/updates/updatescope.h"
#include "core/updates/updateservice.h"

namespace pelvoran {
namespace {

const QString kUpToDateText = QStringLiteral("Pelvoran güncel.");
const QString kCheckFailedText = QStringLiteral(
    "Güncelleme sunucusuna ulaşılamadı veya yayın doğrulanamadı. Otomatik olarak yeniden denenecek.");

// An open popup other than a tooltip anywhere in the tree below node.
bool hasOpenPopup(QObject* node, QSet<QObject*>& seen) {
    // seen stops revisits, because a node can be reached both as a QObject child and as a visual
    // child item, and onTop shares one set between the window and its root.
    if (!node || seen.contains(node)) {
        return false;
    }
    seen.insert(node);
    // Matched by class name, so the popup types need no include. Tooltips are excluded, so a
    // visible tooltip does not block the dialog.
    if (node->inherits("QQuickPopup") && !node->inherits("QQuickToolTip") &&
        node->property("visible").toBool()) {
        return true;
    }
    // QObject children are searched first, then visual children, so an open popup reachable
    // through either tree is found.
    const QObjectList children = node->children();
    if (std::any_of(children.begin(), children.end(),
                    [&](QObject* child) { return hasOpenPopup(child, seen); })) {
        return true;
    }
    if (auto* item = qobject_cast<QQuickItem*>(node)) {
        const QList<QQuickItem*> items = item->childItems();
        return std::any_of(items.begin(), items.end(),
                           [&](QQuickItem* child) { return hasOpenPopup(child, seen); });
    }
    return false;
}

}  // namespace

// The scope is parented to the gate, so it exists from construction, lives as long as the gate,
// and QML can bind to it before start.
UpdateGateState::UpdateGateState(QObject* parent) : QObject(parent), m_scope(new UpdateScope(this)) {}

UpdateGateState::~UpdateGateState() = default;

void UpdateGateState::setServices(AppServices* services) {
    if (services == m_services) {
        return;
    }
    m_services = services;
    Q_EMIT servicesChanged();
    // start is tried both here and from componentComplete; whichever comes last passes its checks.
    start();
}

void UpdateGateState::setMessages(MessageHost* messages) {
    if (messages == m_messages) {
        return;
    }
    m_messages = messages;
    Q_EMIT messagesChanged();
}

QVariantMap UpdateGateState::updateVariant() const {
    return m_update ? m_update->toVariant() : QVariantMap();
}

bool UpdateGateState::configured() const {
    return m_service && m_service->configured();
}

void UpdateGateState::componentComplete() {
    m_complete = true;
    start();
}

void UpdateGateState::start() {
    // Runs once, and only after the component is complete and services with a clock are set.
    // Earlier calls return, and the later trigger tries again.
    if (m_started || !m_complete || !m_services || !m_services->clock()) {
        return;
    }
    m_started = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // If the app is not yet active, applicationStateChanged treats the first activation as the
        // start itself rather than as a resume.
        m_seenActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &UpdateGateState::applicationStateChanged);
    }
    // servicesChanged is emitted again because the service property reads m_service, which exists
    // only from here.
    m_service = new UpdateService(*m_services, this);
    Q_EMIT servicesChanged();
    m_timer = m_services->clock()->createTimer(this);
    m_timer->setSingleShot(true);
    // The timer is single-shot and each check re-arms it, so every check decides when the next one
    // runs; the first comes after kFirstCheckMs.
    connect(m_timer, &Timer::timeout, this, [this] { checkNow(false); });
    m_timer->start(kFirstCheckMs);
    loadInstalledVersion();
    publish();
}

void UpdateGateState::applicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive || !m_started) {
        return;
    }
    if (!m_seenActive) {
        m_seenActive = true;
        return;
    }
    // For example, with the last check at monotonic 100,000 ms, a resume at 125,000 is 25,000 ms
    // later, under 30,000, so there is no check. A resume at 131,000 checks. With no check yet, it
    // checks.
    if (!m_lastCheckAt || m_services->clock()->monotonicMs() - *m_lastCheckAt >= kResumeAfterMs) {
        checkNow(false);
    }
}

void UpdateGateState::checkNow(bool manual) {
    checkForUpdates(manual);
}

QCoro::Task<void> UpdateGateState::checkForUpdates(bool manual) {
    if (!m_started || m_checking || !configured()) {
        co_return;
    }
    // Stopped so a manual or resume check is not followed by a pending timer check; the end of
    // this method starts it again.
    m_timer->stop();
    Clock* clock = m_services->clock();
    // Stamped when the check begins, so the resume rule measures from the start of the last check.
    m_lastCheckAt = clock->monotonicMs();
    m_checking = true;
    publish();

    QPointer<UpdateGateState> self = this;
    QCoro::Task<std::optional<UpdateInfo>> fetching = m_service->fetchReleaseManifest();
    auto fetchingAttempt = attempt(std::move(fetching));
    Outcome<std::optional<UpdateInfo>> outcome = co_await std::move(fetchingAttempt);
    if (!self) {
        co_return;
    }
    if (outcome.ok()) {
        // A successful check with no newer release stores an empty value, so hasUpdate turns
        // false.
        m_update = outcome.value();
        m_lastCheckFailed = false;
        m_failureCount = 0;
        m_lastSuccessfulCheck = m_services->clock()->now();
        publish();
        // Automatic checks show the dialog once per build. If build 41 was already shown, another
        // result for 41 opens nothing unless the check is manual; build 42 opens it.
        if (m_update && (manual || m_shownBuildNumber != m_update->buildNumber)) {
            showUpdateDialog();
        } else if (!m_update && manual) {
            showMessage(kUpToDateText);
        }
    } else {
        m_lastCheckFailed = true;
        ++m_failureCount;
        publish();
        if (manual) {
            showMessage(kCheckFailedText);
        }
    }
    m_checking = false;
    publish();
    // The retry delay depends on failureCount: 1 gives 1 min, 2 gives 2 min, 3 gives 5 min, and 4
    // or more give 15 min, since the index is clamped to 0..3. With no failures, kIntervalMs is
    // used instead.
    const int retry = kRetryMinutes[std::clamp(m_failureCount - 1, 0, 3)] * 60'000;
    m_timer->start(m_failureCount == 0 ? kIntervalMs : retry);
}

void UpdateGateState::openDialog() {
    showUpdateDialog();
}

QCoro::Task<void> UpdateGateState::showUpdateDialog() {
    // A blocked attempt returns before m_shownBuildNumber is set, so a later check can still show
    // this build.
    if (!m_update || m_dialogOpen || !onTop()) {
        co_return;
    }
    m_dialogOpen = true;
    // Set before showing, so a check finishing while the dialog is open, or after it closes, does
    // not reopen it for the same build.
    m_shownBuildNumber = m_update->buildNumber;
    publish();
    QPointer<UpdateGateState> self = this;
    try {
        const QVariantMap properties = {{QStringLiteral("update"), m_update->toVariant()},
                                        {QStringLiteral("service"), QVariant::fromValue(m_service)}};
        QCoro::Task<QVariantMap> showing = runDialog(
            this, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/UpdateDialog.qml")), properties, {});
        co_await std::move(showing);
    } catch (const std::exception&) {
        // Not shown; the next automatic check tries again only for another build.
    }
    if (!self) {
        co_return;
    }
    // Cleared whether the dialog closed normally or failed to open, so openDialog works again.
    m_dialogOpen = false;
    publish();
}

QCoro::Task<void> UpdateGateState::loadInstalledVersion() {
    // Without services or device facts the installed version stays unknown, and a failed read
    // leaves it unknown as well.
    const std::shared_ptr<DeviceFactsSource> facts = m_services ? m_services->deviceFacts() : nullptr;
    if (!facts) {
        co_return;
    }
    QPointer<UpdateGateState> self = this;
    QCoro::Task<PackageFacts> reading = facts->readPackage();
    auto readingAttempt = attempt(std::move(reading));
    Outcome<PackageFacts> outcome = co_await std::move(readingAttempt);
    if (!self || !outcome.ok()) {
        co_return;
    }
    m_installedVersion = outcome.value().version;
    publish();
}

bool UpdateGateState::bannerInOneRow(qreal contentWidth, qreal textScale) {
    // For example, width 640 at scale 1.4 gives 19.6, which is 20 or less, so one row. Scale 1.5
    // gives 21, so two rows. Any width below 600 gives two rows.
    return contentWidth >= 600 && 14 * textScale <= 20;
}

bool UpdateGateState::onTop() const {
    // When no root is found, the gate counts as not on top, so no dialog is shown.
    QQuickItem* root = windowRoot(const_cast<UpdateGateState*>(this));
    if (!root) {
        return false;
    }
    QSet<QObject*> seen;
    return !hasOpenPopup(root->window(), seen) && !hasOpenPopup(root, seen);
}

void UpdateGateState::showMessage(const QString& text) {
    if (m_messages) {
        m_messages->show(text);
    }
}

void UpdateGateState::publish() {
    Q_EMIT changed();
    // The scope keeps no state and reads through to this object, so both signals fire on each
    // change for bindings on either to refresh.
    Q_EMIT m_scope->changed();
}

}  // namespace pelvoran
