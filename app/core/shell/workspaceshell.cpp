/*
 * Builds the workspace's navigation and chooses the page shown. workspaceSections lists home, the
 * registered sections and the profile page; menuEntriesFor keeps those the session permits, and
 * selectPage only moves to a key in that list. pageUrl and pageProperties map the current key to a
 * QML page in a fixed order of precedence. After start(), the shell loads the company context once
 * and refreshes the identity on a repeating timer. Each session change re-announces the menu and
 * identity, and falls back to home when the current section was withdrawn.
 */
#include "core/shell/workspaceshell.h"

#include <exception>

#include "core/look/theme.h"
#include "core/net/errors.h"
#include "core/shell/clock.h"
#include "core/shell/pageregistry.h"

namespace pelvoran {
namespace {

const QString kDashboardUrl = QStringLiteral("qrc:/qt/qml/Pelvoran/Core/DashboardPage.qml");
const QString kPlaceholderUrl = QStringLiteral("qrc:/qt/qml/Pelvoran/Core/PagePlaceholder.qml");
const QString kSettingsUrl = QStringLiteral("qrc:/qt/qml/Pelvoran/Core/SettingsPage.qml");
constexpr const char* kSettingsKey = "settings";

}  // namespace

// Home comes first and the profile page last, with the registered sections in between in their own
// order.
std::vector<MenuEntry> workspaceSections() {
    std::vector<MenuEntry> out{{.icon = QStringLiteral("home"),
                                .key = QString::fromLatin1(WorkspaceShell::kHomeKey),
                                .label = QStringLiteral("Ana Sayfa"),
                                .onMobileBar = true}};
    for (MenuEntry& section : registeredSections()) {
        out.push_back(std::move(section));
    }
    out.push_back({.icon = QStringLiteral("settings"),
                   .key = QString::fromLatin1(kSettingsKey),
                   .label = QStringLiteral("Profilim ve Sistem")});
    return out;
}

std::vector<MenuEntry> menuEntriesFor(const SessionController& session) {
    std::vector<MenuEntry> out;
    for (const MenuEntry& entry : workspaceSections()) {
        // An entry with an empty permission is kept for any session.
        if (entry.permission.isEmpty() || session.hasPermission(entry.permission)) {
            out.push_back(entry);
        }
    }
    return out;
}

bool isTouchPlatform() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

// Narrower than Theme::compactWidth is compact everywhere, and a desktop is wide otherwise. A
// touch device also needs at least 1200 in width and 600 on its shorter side: given both clear
// compactWidth, 1280×800 is wide while 1280×500 and 1000×800 are compact.
bool isCompactLayout(qreal width, qreal height, bool touchPlatform) {
    if (width < Theme::compactWidth()) {
        return true;
    }
    if (!touchPlatform) {
        return false;
    }
    return !(width >= 1200 && std::min(width, height) >= 600);
}

WorkspaceShell::WorkspaceShell(QObject* parent) : PageModel(parent) {
    connect(this, &PageModel::sessionStateChanged, this, &WorkspaceShell::onSessionChanged);
}

WorkspaceShell::~WorkspaceShell() = default;

std::vector<MenuEntry> WorkspaceShell::menuEntries() const {
    return m_session ? menuEntriesFor(*m_session) : std::vector<MenuEntry>{};
}

QVariantList WorkspaceShell::menuEntriesVariant() const {
    QVariantList list;
    for (const MenuEntry& entry : menuEntries()) {
        list.append(entry.toVariant());
    }
    return list;
}

QString WorkspaceShell::userName() const {
    if (m_session && m_session->user()) {
        if (auto name = scalarTextOrNone(*m_session->user(), "username")) {
            return *name;
        }
    }
    return QStringLiteral("Kullanıcı");
}

// Reads company.name from the context that loadContext stores; until it arrives, or if it failed,
// the fallback name is used.
QString WorkspaceShell::locationName() const {
    if (m_locationContext) {
        auto company = m_locationContext->find("company");
        if (company != m_locationContext->end()) {
            if (auto name = scalarTextOrNone(*company, "name")) {
                return *name;
            }
        }
    }
    return QStringLiteral("İşletme");
}

QVariantMap WorkspaceShell::locationContextVariant() const {
    return m_locationContext ? pelvoran::toVariant(*m_locationContext).toMap() : QVariantMap();
}

QUrl WorkspaceShell::pageUrl() const {
    if (m_currentPage == QLatin1String(kHomeKey)) {
        return QUrl(kDashboardUrl);
    }
    // A page registered for a section goes first; the profile page is core's own otherwise.
    if (auto page = registeredPage(m_currentPage)) {
        return page->url;
    }
    if (m_currentPage == QLatin1String(kSettingsKey)) {
        return QUrl(kSettingsUrl);
    }
    for (const MenuEntry& entry : workspaceSections()) {
        if (entry.key == m_currentPage) {
            return QUrl(kPlaceholderUrl);
        }
    }
    return QUrl(kDashboardUrl);
}

QVariantMap WorkspaceShell::pageProperties() const {
    if (m_currentPage == QLatin1String(kHomeKey)) {
        return {};
    }
    if (auto page = registeredPage(m_currentPage)) {
        return page->properties;
    }
    if (m_currentPage == QLatin1String(kSettingsKey)) {
        return {};
    }
    for (const MenuEntry& entry : workspaceSections()) {
        if (entry.key == m_currentPage) {
            return {{QStringLiteral("title"), entry.label}};
        }
    }
    return {};
}

void WorkspaceShell::setWindowWidth(qreal width) {
    // qFuzzyCompare is relative and fails near zero, so both sides are shifted by one before
    // comparing.
    if (!qFuzzyCompare(width + 1, m_windowWidth + 1)) {
        m_windowWidth = width;
        Q_EMIT layoutChanged();
    }
}

void WorkspaceShell::setWindowHeight(qreal height) {
    if (!qFuzzyCompare(height + 1, m_windowHeight + 1)) {
        m_windowHeight = height;
        Q_EMIT layoutChanged();
    }
}

void WorkspaceShell::setKeyboardOpen(bool open) {
    if (open != m_keyboardOpen) {
        m_keyboardOpen = open;
        Q_EMIT layoutChanged();
    }
}

void WorkspaceShell::start() {
    // Repeat calls and calls without a session do nothing; the timer's existence marks the shell
    // as started.
    if (m_refreshTimer || !m_session) {
        return;
    }
    loadContext();
    // The timer comes from the session's clock and ticks every kRefreshIntervalMs.
    m_refreshTimer = m_session->clock()->createTimer(this);
    m_refreshTimer->setSingleShot(false);
    connect(m_refreshTimer, &Timer::timeout, this, [this] { refreshWorkspace(); });
    m_refreshTimer->start(kRefreshIntervalMs);
}

bool WorkspaceShell::selectPage(const QString& key) {
    // Returns true only when the page changed; the same key, or one not in the permitted menu,
    // changes nothing.
    if (key == m_currentPage) {
        return false;
    }
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.key == key) {
            setCurrentPage(key);
            return true;
        }
    }
    return false;
}

void WorkspaceShell::setCurrentPage(const QString& key) {
    m_currentPage = key;
    Q_EMIT currentPageChanged();
    Q_EMIT pageChanged();
}

void WorkspaceShell::onSessionChanged() {
    Q_EMIT menuChanged();
    Q_EMIT identityChanged();
    // A section whose permission was withdrawn is left for the home page.
    const auto entries = menuEntries();
    const bool present = std::any_of(entries.begin(), entries.end(),
                                     [this](const MenuEntry& e) { return e.key == m_currentPage; });
    // A signed-out session keeps the current key.
    if (!present && m_session && m_session->signedIn()) {
        setCurrentPage(QString::fromLatin1(kHomeKey));
    }
}

QCoro::Task<void> WorkspaceShell::loadContext() {
    if (m_contextRequested || !m_session) {
        co_return;
    }
    // The flag is set before the request, so the context is requested once per shell even when
    // that request fails.
    m_contextRequested = true;
    QPointer<WorkspaceShell> self(this);
    QPointer<SessionController> session = m_session;
    try {
        auto loading = session->apiClient().getJson("context");
        Json context = co_await std::move(loading);
        if (!self) {
            co_return;
        }
        m_locationContext = std::move(context);
        // identityChanged lets the bars re-read locationName and the context map.
        Q_EMIT identityChanged();
    } catch (const std::exception&) {
        // The bars keep "İşletme" for this session.
    }
}

QCoro::Task<void> WorkspaceShell::refreshWorkspace() {
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return;
    }
    try {
        auto refreshing = session->refreshIdentity();
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        // The next tick tries again; a 401 has already ended the session through the client's hook.
    }
}

void WorkspaceShell::logoutFromMenu() {
    // The task is started and left running; logout reports its own failure.
    logout();
}

QCoro::Task<void> WorkspaceShell::logout() {
    QPointer<WorkspaceShell> self(this);
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto leaving = session->logout();
        co_await std::move(leaving);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // The message is shown only while the shell exists and has a message host.
    if (failure && self && m_messages) {
        m_messages->show(*failure);
    }
}

}  // namespace pelvoran
