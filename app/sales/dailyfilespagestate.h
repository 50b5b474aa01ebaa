#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/forms/asyncloader.h"
#include "core/forms/messagehost.h"
#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/clock.h"
#include "core/shell/pagemodel.h"
#include "sales/dailyfiles.h"

namespace pelvoran::sales {

// The daily list of customer files: the status filter and the day, the page of 50 shown, the flows
// started from it (a new file, a collection, a deletion) and the reload every 30 seconds while the
// user is idle on it. Lives as long as the page; a new visit starts at "DAILY", today, offset 0.
class DailyFilesPageState : public pelvoran::PageModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The page item: the dialogs it opens belong to it, and its window tells whether the user is idle.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(pelvoran::AsyncLoader* loader READ loader CONSTANT)
    Q_PROPERTY(QString view READ view NOTIFY filterChanged)
    Q_PROPERTY(int viewIndex READ viewIndex NOTIFY filterChanged)
    Q_PROPERTY(QVariantList viewItems READ viewItems CONSTANT)
    Q_PROPERTY(QString chosenDate READ chosenDateText NOTIFY filterChanged)
    Q_PROPERTY(QString listDate READ listDate NOTIFY filterChanged)
    Q_PROPERTY(QString dayButtonText READ dayButtonText NOTIFY filterChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY filterChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    Q_PROPERTY(int reloadCounter READ reloadCounter NOTIFY reloadCounterChanged)
    Q_PROPERTY(int offset READ offset NOTIFY filterChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The page's progress: while it waits on the server, not while one of its dialogs waits on the user
    // (behind the dialog it would only be drawn over and over, unseen, for as long as the dialog is open).
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY busyChanged)
    Q_PROPERTY(int loadsInFlight READ loadsInFlight NOTIFY loadsInFlightChanged)
    Q_PROPERTY(bool canCreateFiles READ canCreateFiles NOTIFY permissionsChanged)
    Q_PROPERTY(bool canOpenPaymentAccounts READ canOpenPaymentAccounts NOTIFY permissionsChanged)
    // What the last load shows.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY contentChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY contentChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY contentChanged)
    Q_PROPERTY(QString pagingText READ pagingText NOTIFY contentChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY contentChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY contentChanged)
    Q_PROPERTY(QStringList totalsTexts READ totalsTexts NOTIFY contentChanged)
public:
    static constexpr int kPageSize = 50;
    static constexpr int kRefreshMs = 30'000;
    static const QStringList kViews;
    static const QString kUncertainOperationText;
    static const QString kFileOpenedText;
    static const QString kCheckPaymentText;
    static const QString kDeleteQuestion;

    explicit DailyFilesPageState(QObject* parent = nullptr);
    ~DailyFilesPageState() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QQuickItem* context() const { return m_context; }
    void setContext(QQuickItem* context);
    [[nodiscard]] AsyncLoader* loader() const { return m_loader; }

    [[nodiscard]] QString view() const { return m_view; }
    [[nodiscard]] int viewIndex() const { return static_cast<int>(kViews.indexOf(m_view)); }
    [[nodiscard]] QVariantList viewItems() const;
    [[nodiscard]] const std::optional<QString>& chosenDate() const { return m_chosenDate; }
    [[nodiscard]] QString chosenDateText() const { return m_chosenDate.value_or(QString()); }
    // The chosen day, else today in shop time, as year-month-day.
    [[nodiscard]] QString listDate() const;
    [[nodiscard]] QString dayButtonText() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString messageText() const { return m_message.value_or(QString()); }
    [[nodiscard]] bool hasMessage() const { return m_message.has_value(); }
    [[nodiscard]] int reloadCounter() const { return m_reloadCounter; }
    [[nodiscard]] int offset() const { return m_offset; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool progressShown() const { return m_busy && !m_userTurn; }
    [[nodiscard]] int loadsInFlight() const { return m_loadsInFlight; }
    [[nodiscard]] bool canCreateFiles() const;
    [[nodiscard]] bool canOpenPaymentAccounts() const;

    [[nodiscard]] QVariantList rows() const { return m_rows; }
    [[nodiscard]] bool empty() const { return m_result.items.empty(); }
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] QString pagingText() const;
    [[nodiscard]] bool canGoBack() const { return m_offset != 0; }
    [[nodiscard]] bool canGoForward() const;
    [[nodiscard]] QStringList totalsTexts() const;

    // The query of GET "customer-files" as it stands now.
    [[nodiscard]] Json listQuery() const;
    // Whether the 30-second tick may reload: nothing running, no day chosen, the window active with
    // nothing above the page, and no text being typed.
    [[nodiscard]] bool idle() const;
    // One row for the totals when the strip is wide enough for the user's text size.
    [[nodiscard]] Q_INVOKABLE static bool totalsInOneRow(qreal width, qreal textScale);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void showToday();
    Q_INVOKABLE void chooseView(const QString& code);
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void pickListDate();
    Q_INVOKABLE void openNewFile(bool withPhoto);
    // A row's "record": the customer file as the list sent it.
    Q_INVOKABLE void openFileFromList(const QVariantMap& file);
    Q_INVOKABLE void openCollectionForFile(const QVariantMap& file);
    Q_INVOKABLE void confirmDeleteFile(const QVariantMap& file);
    Q_INVOKABLE void openPhoto(const QString& customerFileId, const QVariantMap& asset);
    Q_INVOKABLE void openPaymentDestinations();

Q_SIGNALS:
    void contextChanged();
    void filterChanged();
    void messageChanged();
    void reloadCounterChanged();
    void busyChanged();
    void loadsInFlightChanged();
    void permissionsChanged();
    void contentChanged();

private:
    QCoro::Task<QVariant> loadDailyFiles();
    QCoro::Task<void> runPickListDate();
    QCoro::Task<void> runNewFile(bool withPhoto);
    // A file creation or sale whose outcome is unknown blocks a new file: settled here first.
    QCoro::Task<void> settleOlderFile(QString olderOperationId);
    QCoro::Task<void> runOpenFile(QString fileId);
    QCoro::Task<void> runCollection(QString fileId);
    QCoro::Task<void> runDelete(QString fileId);
    QCoro::Task<void> runPhoto(QString fileId, Json asset);
    QCoro::Task<void> runPaymentDestinations();
    void refreshTick();
    void takeResult();
    void setBusy(bool busy);
    void setUserTurn(bool userTurn);
    void setMessage(std::optional<QString> message);
    void setLoadsInFlight(int count);
    void setFilter(QString view, std::optional<QString> chosenDate, int offset);

    QPointer<QQuickItem> m_context;
    AsyncLoader* m_loader;
    Timer* m_refreshTimer = nullptr;
    QString m_view = QStringLiteral("DAILY");
    std::optional<QString> m_chosenDate;
    std::optional<QString> m_message;
    int m_reloadCounter = 0;
    int m_offset = 0;
    bool m_busy = false;
    bool m_userTurn = false;
    int m_loadsInFlight = 0;
    DailyFilesResult m_result;
    // Answers not yet shown, by load; the last load started and the last one shown.
    std::map<quint64, Json> m_answers;
    quint64 m_lastLoad = 0;
    quint64 m_takenLoad = 0;
    // The answer the rows were made from, and the day and permissions they were made for.
    std::optional<Json> m_shown;
    QString m_rowsKey;
    int m_resultOffset = 0;
    QVariantList m_rows;
};

}  // namespace pelvoran::sales
