#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran {

// The profile and system page: which cards the user's permissions show, the exports, the backups'
// status and the resolution of writes whose outcome is still uncertain.
class SettingsPageModel : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(bool showsPaymentAccounts READ showsPaymentAccounts NOTIFY changed)
    Q_PROPERTY(bool showsDataExport READ managesUsers NOTIFY changed)
    Q_PROPERTY(bool showsBackups READ managesUsers NOTIFY changed)
    Q_PROPERTY(bool showsEarlierJournals READ showsEarlierJournals NOTIFY changed)
    Q_PROPERTY(bool showsSessions READ showsSessions NOTIFY changed)
    // The journal the sign-in could not read: its stored text, and whether that text was saved to a file
    // here, which its discard waits for.
    Q_PROPERTY(bool showsUnreadableJournal READ showsUnreadableJournal NOTIFY changed)
    Q_PROPERTY(QString unreadableJournalText READ unreadableJournalText NOTIFY changed)
    Q_PROPERTY(bool unreadableJournalExported READ unreadableJournalExported NOTIFY changed)
    // One {title, known, note, discardable} per pending operation, in the journal's order: known when it
    // is one of the app's own kinds of write (only those are sent again); note says why one is not.
    Q_PROPERTY(QVariantList pendingOperations READ pendingOperations NOTIFY changed)
    Q_PROPERTY(pelvoran::AsyncLoader* backups READ backups CONSTANT)
    // The backup card's lines for what was last loaded.
    Q_PROPERTY(QStringList backupLines READ backupLines NOTIFY backupsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit SettingsPageModel(QObject* parent = nullptr);

    [[nodiscard]] QString username() const;
    [[nodiscard]] bool showsPaymentAccounts() const;
    [[nodiscard]] bool managesUsers() const;
    [[nodiscard]] bool showsEarlierJournals() const;
    [[nodiscard]] bool showsSessions() const;
    [[nodiscard]] bool showsUnreadableJournal() const;
    [[nodiscard]] QString unreadableJournalText() const;
    [[nodiscard]] bool unreadableJournalExported() const;
    [[nodiscard]] QVariantList pendingOperations() const;
    [[nodiscard]] AsyncLoader* backups() const { return m_backups; }
    [[nodiscard]] QStringList backupLines() const;
    [[nodiscard]] bool busy() const { return m_busy; }

    // "path · first 8 characters of the operation id".
    [[nodiscard]] static QString pendingTitle(const Json& entry);
    [[nodiscard]] static QStringList backupLinesFor(const Json& status);
    // Whether a stored entry may go to the server again as it is: a UUID and one of the app's own kinds
    // of write (method and path shape, journalledwrites).
    [[nodiscard]] static bool resendable(const Json& entry);

    Q_INVOKABLE void openPaymentAccounts();
    Q_INVOKABLE void openActiveSessions();
    Q_INVOKABLE void exportData();
    Q_INVOKABLE void exportEarlierJournals();
    Q_INVOKABLE void resolve(int index);
    // Saves the entry as JSON to a file the user chooses.
    Q_INVOKABLE void exportOperation(int index);
    // Removes an entry that is not sent again (not the app's own, or lastingly refused) after a
    // confirmation.
    Q_INVOKABLE void discardOperation(int index);
    Q_INVOKABLE void exportUnreadableJournal();
    Q_INVOKABLE void discardUnreadableJournal();

    QCoro::Task<void> exportDataNow();
    QCoro::Task<void> exportEarlierJournalsNow();
    QCoro::Task<void> resolveUncertainOperation(Json entry);
    QCoro::Task<void> discardOperationNow(Json entry);
    QCoro::Task<void> exportUnreadableJournalNow();
    QCoro::Task<void> discardUnreadableJournalNow();

Q_SIGNALS:
    void changed();
    void backupsChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    // Opens the dialog of url with the session and lets it run; its results are not used.
    void showSessionDialog(const QUrl& url);
    // Offers bytes under proposedName; true when a file was written. A failure is shown.
    QCoro::Task<bool> saveAndTell(QByteArray bytes, QString proposedName, QString savedText);
    // Runs step while busy, then shows the text it ends with, or its failure.
    QCoro::Task<void> runAction(std::function<QCoro::Task<std::optional<QString>>()> step);

    AsyncLoader* m_backups;
    bool m_busy = false;
    std::optional<QString> m_exportedUnreadable;
    // Entries the server refused for good when they were sent again: operation id → status.
    std::map<QString, int> m_lastingRefusals;
};

}  // namespace pelvoran
