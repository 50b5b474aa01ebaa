#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"
#include "core/shell/pageregistry.h"

namespace pelvoran {

class Timer;

// The sections in menu order, before permissions: the core's own and those the areas registered.
[[nodiscard]] std::vector<MenuEntry> workspaceSections();
// The sections session may open, in menu order.
[[nodiscard]] std::vector<MenuEntry> menuEntriesFor(const SessionController& session);

// Android and iOS; every other platform is a desktop.
[[nodiscard]] bool isTouchPlatform();
// Compact below 760 wide; touch platforms also while narrower than 1200 or shorter than 600.
[[nodiscard]] bool isCompactLayout(qreal width, qreal height, bool touchPlatform = isTouchPlatform());

// The signed-in workspace: which sections the user may open, which one is shown and with which page,
// the business name for the bars, the periodic identity refresh and sign-out from the menus.
// Made by WorkspaceShell.qml once per sign-in; its timer and requests die with it.
class WorkspaceShell : public pelvoran::PageModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(WorkspaceShellModel)
    Q_PROPERTY(QString currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QVariantList menuEntries READ menuEntriesVariant NOTIFY menuChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY identityChanged)
    Q_PROPERTY(QString locationName READ locationName NOTIFY identityChanged)
    Q_PROPERTY(QVariantMap locationContext READ locationContextVariant NOTIFY identityChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageChanged)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY pageChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool keyboardOpen READ keyboardOpen WRITE setKeyboardOpen NOTIFY layoutChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY layoutChanged)
    Q_PROPERTY(bool showTopBar READ showTopBar NOTIFY layoutChanged)
    Q_PROPERTY(bool showBottomBar READ showBottomBar NOTIFY layoutChanged)
public:
    static constexpr int kRefreshIntervalMs = 60000;
    static constexpr auto kHomeKey = "home";

    explicit WorkspaceShell(QObject* parent = nullptr);
    ~WorkspaceShell() override;

    [[nodiscard]] QString currentPage() const { return m_currentPage; }
    [[nodiscard]] std::vector<MenuEntry> menuEntries() const;
    [[nodiscard]] QVariantList menuEntriesVariant() const;
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString locationName() const;
    [[nodiscard]] QVariantMap locationContextVariant() const;

    // The page of the current section: its component and its properties beyond session and messages.
    [[nodiscard]] QUrl pageUrl() const;
    [[nodiscard]] QVariantMap pageProperties() const;

    [[nodiscard]] qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    [[nodiscard]] qreal windowHeight() const { return m_windowHeight; }
    void setWindowHeight(qreal height);
    [[nodiscard]] bool keyboardOpen() const { return m_keyboardOpen; }
    void setKeyboardOpen(bool open);
    [[nodiscard]] bool compact() const { return pelvoran::isCompactLayout(m_windowWidth, m_windowHeight); }
    [[nodiscard]] bool showTopBar() const { return !compact(); }
    [[nodiscard]] bool showBottomBar() const { return compact() && !m_keyboardOpen; }
    [[nodiscard]] bool started() const { return m_refreshTimer != nullptr; }

    // The shell's start: the business name once, then the refresh every 60 s. Later calls do nothing.
    Q_INVOKABLE void start();
    // Ignored for the current key and for keys outside the menu; true when the section changed.
    Q_INVOKABLE bool selectPage(const QString& key);
    Q_INVOKABLE void logoutFromMenu();
    Q_INVOKABLE [[nodiscard]] bool isCompactLayout(qreal width, qreal height) const {
        return pelvoran::isCompactLayout(width, height);
    }

    QCoro::Task<void> loadContext();
    QCoro::Task<void> refreshWorkspace();
    QCoro::Task<void> logout();

Q_SIGNALS:
    void currentPageChanged();
    void menuChanged();
    void identityChanged();
    // The page must be made anew (a section switch).
    void pageChanged();
    void layoutChanged();

private:
    void onSessionChanged();
    void setCurrentPage(const QString& key);

    QString m_currentPage = QStringLiteral("home");
    std::optional<Json> m_locationContext;
    Timer* m_refreshTimer = nullptr;
    bool m_contextRequested = false;
    qreal m_windowWidth = 1280;
    qreal m_windowHeight = 720;
    bool m_keyboardOpen = false;
};

}  // namespace pelvoran
