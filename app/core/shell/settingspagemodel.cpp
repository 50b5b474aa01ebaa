/*
 * Backs the profile and system page. Its getters read the shared SessionController in m_session to
 * decide which cards show, build the pending-operation rows and turn the backups/status answer
 * into lines. Each user action enters through a Q_INVOKABLE that checks its index or session, then
 * starts a coroutine. The resolve and discard actions go through runAction, which holds m_busy, so
 * a second such action is ignored while one runs. m_lastingRefusals is filled when the server
 * refuses a resend for good, and it makes that entry discardable. m_exportedUnreadable blocks
 * discarding the unreadable journal until its current text has been saved.
 */
#include "core/shell/settingspagemodel.h"

#include <QUrl>

#include "core/forms/dialogs.h"
#include "core/forms/filedialogs.h"
#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/journalledwrites.h"
#include "core/net/operationjournal.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "core/shell/registereddialogs.h"

namespace pelvoran {
namespace {

// Thrown from the backups loader's job when no session is set, before any request is made.
const QString kNoSessionText = QStringLiteral("Oturum bulunamadı.");
// Returned by discardAfterConfirmation after a removal, so runAction shows it as the action's
// result.
const QString kDiscardedText = QStringLiteral("Kayıt işlem günlüğünden silindi.");
// Note for rows that resendable() rejects, and the message resolveUncertainOperation shows instead
// of sending such an entry.
const QString kForeignEntryText = QStringLiteral(
    "Bu kayıt uygulamanın kendi işlemlerinden biri değil; sunucuya gönderilmez. Dışa aktarıp "
    "silebilirsiniz.");

// Answers after which the same request can never succeed: no such path, method or resource.
bool lastingRefusal(std::optional<int> status) {
    // An optional compares equal to an int only when it holds that value, so an error without a
    // status code is never a lasting refusal. 404 counts; 500 or 401 does not, and the entry stays
    // resendable.
    return status == 404 || status == 405 || status == 410;
}

// Used both as the row note and as the start of the discard question; 410, for example, puts "HTTP
// 410" into the text.
QString lastingRefusalText(int status) {
    return QStringLiteral(
               "Sunucu bu işlemi kalıcı olarak reddetti (HTTP %1); aynı kayıt yeniden gönderilse "
               "de kabul edilmez.")
        .arg(status);
}

// Removes the entry once the user agrees to question; what to tell, none when declined.
QCoro::Task<std::optional<QString>> discardAfterConfirmation(QObject* asker,
                                                             QPointer<SessionController> session,
                                                             QString operationId, QString question) {
    QCoro::Task<bool> asked = confirmAction(asker, question);
    const bool confirmed = co_await std::move(asked);
    // The session is checked again after the dialog because it can go away while the user answers.
    // A refusal and a lost session both return nullopt, which runAction treats as nothing to show.
    if (!confirmed || !session) {
        co_return std::nullopt;
    }
    QCoro::Task<void> removing = session->journalRemove(operationId);
    co_await std::move(removing);
    co_return kDiscardedText;
}

// Returns the text paired with the object's "state", taking the first match in table order, or
// otherwise. When there is no state text, nullopt matches no key. Example: {"state":"overdue"}
// with the local table gives its second line.
QString lineByState(const Json& object, const std::vector<std::pair<const char*, QString>>& table,
                    const QString& otherwise) {
    const std::optional<QString> state = textOrNone(object, "state");
    for (const auto& [key, text] : table) {
        if (state == QString::fromLatin1(key)) {
            return text;
        }
    }
    return otherwise;
}

}  // namespace

SettingsPageModel::SettingsPageModel(QObject* parent) : PageModel(parent), m_backups(new AsyncLoader(this)) {
    m_backups->setJsonLoader([this]() -> QCoro::Task<Json> {
        // The session is read each time the loader runs, not when the job is set, so a session set
        // later is the one used.
        QPointer<SessionController> session = m_session;
        if (!session) {
            throw StateError(kNoSessionText);
        }
        QCoro::Task<Json> loading = session->apiClient().getJson("backups/status");
        co_return co_await std::move(loading);
    });
    // backupLines depends only on the loader's value, so the loader's outcome change is what
    // announces it.
    connect(m_backups, &AsyncLoader::outcomeChanged, this, &SettingsPageModel::backupsChanged);
    // Every property notified by changed depends on the session or the messages, so both signals
    // are forwarded to changed.
    connect(this, &PageModel::sessionStateChanged, this, &SettingsPageModel::changed);
    connect(this, &PageModel::messagesChanged, this, &SettingsPageModel::changed);
}

QString SettingsPageModel::username() const {
    return m_session ? m_session->username() : QString();
}

bool SettingsPageModel::showsPaymentAccounts() const {
    return m_session && m_session->hasPermission(QStringLiteral("currentAccount.mutate"));
}

bool SettingsPageModel::managesUsers() const {
    return m_session && m_session->hasPermission(QStringLiteral("user.manage"));
}

bool SettingsPageModel::showsEarlierJournals() const {
    // managesUsers() is true only with a session, so m_session is non-null by the time
    // otherJournals() is read.
    return managesUsers() && !m_session->otherJournals().empty();
}

bool SettingsPageModel::showsSessions() const {
    return m_session && m_session->hasPermission(QStringLiteral("session.manage"));
}

// Shown to whoever is signed in: without it that user's journalled writes stay refused.
bool SettingsPageModel::showsUnreadableJournal() const {
    return m_session && m_session->unreadableJournal();
}

QString SettingsPageModel::unreadableJournalText() const {
    return m_session ? m_session->unreadableJournal().value_or(QString()) : QString();
}

// True only while the journal's current text equals what was last saved from it. If the session's
// unreadable text changes, the earlier file no longer counts and discarding waits for a new
// export.
bool SettingsPageModel::unreadableJournalExported() const {
    return showsUnreadableJournal() && m_exportedUnreadable == m_session->unreadableJournal();
}

// Example: path "orders/7" and an id starting "a1b2c3d4-" give "orders/7 · a1b2c3d4". An entry
// without an id gets an empty tail.
QString SettingsPageModel::pendingTitle(const Json& entry) {
    return JournalEntry::path(entry) + QStringLiteral(" · ") +
           JournalEntry::operationId(entry).value_or(QString()).left(8);
}

QVariantList SettingsPageModel::pendingOperations() const {
    QVariantList out;
    if (!m_session) {
        return out;
    }
    for (const Json& entry : m_session->pendingOperations()) {
        const bool known = resendable(entry);
        const auto refusal = m_lastingRefusals.find(JournalEntry::operationId(entry).value_or(QString()));
        const bool refused = refusal != m_lastingRefusals.end();
        QString note;
        // A foreign entry's note takes precedence over a refusal note. An own entry that was never
        // refused gets an empty note and can only be resolved.
        if (!known) {
            note = kForeignEntryText;
        } else if (refused) {
            note = lastingRefusalText(refusal->second) + QStringLiteral(" Kaydı silebilirsiniz.");
        }
        // discardable is true only for foreign or refused entries that have an id, because removal
        // works by id; discardOperationNow applies the same rule.
        out.append(QVariantMap{{QStringLiteral("title"), pendingTitle(entry)},
                               {QStringLiteral("known"), known},
                               {QStringLiteral("note"), note},
                               {QStringLiteral("discardable"),
                                (!known || refused) && JournalEntry::operationId(entry).has_value()}});
    }
    return out;
}

// Always yields the local state line and the cloud state line, plus up to three optional lines:
// last success, interval and last cloud success.
QStringList SettingsPageModel::backupLinesFor(const Json& status) {
    QStringList lines;
    lines << lineByState(
        status,
        {{"healthy", QStringLiteral("Son şifreli yedek doğrulandı.")},
         {"overdue", QStringLiteral("Yedek gecikmiş veya henüz doğrulanmamış. Kontrol edin.")},
         {"failed", QStringLiteral("Son yedek denemesi başarısız. Docker ve disk alanını kontrol edin.")}},
        QStringLiteral("Bu sunucuda otomatik yedek durumu yapılandırılmamış."));
    if (const Json& last = memberOf(status, "lastSuccessAt"); !last.is_null()) {
        lines << QStringLiteral("Son başarılı yedek: ") + formatDateTime(last);
    }
    if (const Json& interval = memberOf(status, "intervalMinutes"); !interval.is_null()) {
        lines << QStringLiteral("Aralık: ") + jsonText(interval) +
                     QStringLiteral(" dakika · Bilgisayar ve Docker açık olmalıdır.");
    }
    const Json& cloud = memberOf(status, "cloud");
    // A missing or non-object "cloud" is read as an empty object, which gives the not-connected
    // line and no cloud date line.
    const Json& cloudObject = cloud.is_object() ? cloud : Json::object();
    lines << lineByState(
        cloudObject,
        {{"verified", QStringLiteral("R2 bulut kopyası geri okunarak doğrulandı.")},
         {"pending", QStringLiteral("R2 bulut kopyası hazırlanıyor.")},
         {"overdue", QStringLiteral("R2 bulut kopyası gecikmiş. Kontrol edin.")},
         {"failed",
          QStringLiteral("R2 bulut kopyası doğrulanamadı. Bağlantı ve R2 ayarlarını kontrol edin.")}},
        QStringLiteral("R2 bulut yedeği henüz bağlanmadı."));
    if (const Json& last = memberOf(cloudObject, "lastSuccessAt"); !last.is_null()) {
        lines << QStringLiteral("Son başarılı bulut kopyası: ") + formatDateTime(last);
    }
    return lines;
}

QStringList SettingsPageModel::backupLines() const {
    // Empty until the loader has a value.
    return m_backups->hasValue() ? backupLinesFor(fromVariant(m_backups->value())) : QStringList();
}

bool SettingsPageModel::resendable(const Json& entry) {
    return resendableEntry(entry);
}

void SettingsPageModel::setBusy(bool busy) {
    // Emits only on a real change, so runAction's paired true and false calls each notify once.
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void SettingsPageModel::showSessionDialog(const QUrl& url) {
    // self and the url are passed as parameters rather than captures so they are copied into the
    // coroutine frame; captures belong to the temporary lambda, which ends at the end of this
    // statement.
    [](QPointer<SettingsPageModel> self, QUrl dialogUrl) -> QCoro::Task<void> {
        if (!self || !self->m_session) {
            co_return;
        }
        const QVariantMap properties = {
            {QStringLiteral("session"), QVariant::fromValue(self->m_session.data())}};
        QCoro::Task<QVariantMap> showing = runDialog(self, dialogUrl, properties, {});
        auto showingAttempt = attempt(std::move(showing));
        Outcome<QVariantMap> shown = co_await std::move(showingAttempt);
        // Values the dialog returns are dropped. Only a failure to show it reaches the page
        // message, and only while the model exists.
        if (self && !shown.ok()) {
            self->showMessage(shown.errorText());
        }
    }(this, url);
}

void SettingsPageModel::openPaymentAccounts() {
    if (!kPaymentDestinationsDialog.offered()) {
        showMessage(QStringLiteral("Ödeme hesapları bu kurulumda açılamıyor."));
        return;
    }
    showSessionDialog(kPaymentDestinationsDialog.url());
}

void SettingsPageModel::openActiveSessions() {
    // Without the permission the call does nothing, matching the hidden card.
    if (showsSessions()) {
        showSessionDialog(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/ActiveSessionsDialog.qml")));
    }
}

QCoro::Task<bool> SettingsPageModel::saveAndTell(QByteArray bytes, QString proposedName, QString savedText) {
    QPointer<SettingsPageModel> self = this;
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return false;
    }
    QCoro::Task<std::optional<QString>> saving = saveFileAs(*session->services(), bytes, proposedName);
    auto savingAttempt = attempt(std::move(saving));
    Outcome<std::optional<QString>> saved = co_await std::move(savingAttempt);
    // The model can be destroyed while the save dialog is open; self is checked before showMessage
    // touches it.
    if (!self) {
        co_return false;
    }
    if (!saved.ok()) {
        showMessage(saved.errorText());
        co_return false;
    }
    // An empty result means no file was written. Nothing is shown and false is returned, as for a
    // failure.
    if (saved.value()) {
        showMessage(savedText);
    }
    co_return saved.value().has_value();
}

void SettingsPageModel::exportData() {
    exportDataNow();
}

void SettingsPageModel::exportEarlierJournals() {
    exportEarlierJournalsNow();
}

void SettingsPageModel::exportUnreadableJournal() {
    exportUnreadableJournalNow();
}

void SettingsPageModel::discardUnreadableJournal() {
    discardUnreadableJournalNow();
}

void SettingsPageModel::resolve(int index) {
    // The index comes from the list built by pendingOperations(), which keeps the same order. An
    // index out of range, for example after the journal shrank, is ignored.
    if (!m_session || index < 0 || index >= static_cast<int>(m_session->pendingOperations().size())) {
        return;
    }
    resolveUncertainOperation(m_session->pendingOperations()[static_cast<size_t>(index)]);
}

QCoro::Task<void> SettingsPageModel::exportDataNow() {
    QPointer<SettingsPageModel> self = this;
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return;
    }
    QCoro::Task<Json> loading = session->apiClient().getJson("export");
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> answer = co_await std::move(loadingAttempt);
    // The model is needed for showMessage and the session for its clock below.
    if (!self || !session) {
        co_return;
    }
    if (!answer.ok()) {
        showMessage(answer.errorText());
        co_return;
    }
    // The name takes milliseconds from the session's clock; 1700000000000 gives
    // "pelvoran-1700000000000.json".
    const QString name = QStringLiteral("pelvoran-%1.json").arg(session->clock()->now().toMSecsSinceEpoch());
    QCoro::Task<bool> saving =
        saveAndTell(compactJson(answer.value()).toUtf8(), name, QStringLiteral("Veriler dışa aktarıldı."));
    co_await std::move(saving);
}

QCoro::Task<void> SettingsPageModel::exportEarlierJournalsNow() {
    QPointer<SessionController> session = m_session;
    if (!session) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> saving =
        saveFileAs(*session->services(), compactJson(session->otherJournals()).toUtf8(),
                   QStringLiteral("pelvoran-onceki-islem-gunlukleri.json"));
    auto savingAttempt = attempt(std::move(saving));
    co_await std::move(savingAttempt);
}

QCoro::Task<void> SettingsPageModel::resolveUncertainOperation(Json entry) {
    QPointer<SettingsPageModel> self = this;
    QPointer<SessionController> session = m_session;
    const std::optional<QString> operationId = JournalEntry::operationId(entry);
    // m_busy makes a resolve a no-op while another resolve or discard runs.
    if (!session || !operationId || m_busy) {
        co_return;
    }
    if (!resendable(entry)) {
        // Not asked about either: nothing of an entry the app did not make goes to the server.
        showMessage(kForeignEntryText);
        co_return;
    }
    std::function<QCoro::Task<std::optional<QString>>()> step = [&]() -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<PendingResolution> resolving = resolvePendingWrite(self, session, entry);
        // status is copied out of the handler because C++ forbids co_await inside a catch block.
        // The record and the question follow the try.
        int status = 0;
        try {
            const PendingResolution resolved = co_await std::move(resolving);
            co_return resolved.text;
        } catch (const ApiError& e) {
            // Any other failure is shown as it is; these leave the entry that can never succeed.
            if (!lastingRefusal(e.statusCode()) || !self || !session) {
                // Any other error, or a model or session gone meanwhile, is rethrown to runAction,
                // which shows its text.
                throw;
            }
            status = *e.statusCode();
        }
        // Recording the refusal gives the row its refusal note and makes it discardable. changed
        // lets the list update before the question is asked.
        self->m_lastingRefusals[*operationId] = status;
        Q_EMIT self->changed();
        // Declining leaves the refusal recorded, so the entry can still be discarded later from
        // its row.
        QCoro::Task<std::optional<QString>> discarding = discardAfterConfirmation(
            self, session, *operationId,
            lastingRefusalText(status) + QStringLiteral(" Kayıt işlem günlüğünden silinsin mi?"));
        co_return co_await std::move(discarding);
    };
    QCoro::Task<void> running = runAction(std::move(step));
    co_await std::move(running);
}

void SettingsPageModel::exportOperation(int index) {
    if (!m_session || index < 0 || index >= static_cast<int>(m_session->pendingOperations().size())) {
        return;
    }
    const Json& entry = m_session->pendingOperations()[static_cast<size_t>(index)];
    // An entry without an id gets the name "pelvoran-islem-.json".
    const QString name = QStringLiteral("pelvoran-islem-%1.json")
                             .arg(JournalEntry::operationId(entry).value_or(QString()).left(8));
    // saveAndTell shows its own result, so its task is not awaited here.
    saveAndTell(compactJson(entry).toUtf8(), name, QStringLiteral("İşlem kaydı dışa aktarıldı."));
}

void SettingsPageModel::discardOperation(int index) {
    if (!m_session || index < 0 || index >= static_cast<int>(m_session->pendingOperations().size())) {
        return;
    }
    discardOperationNow(m_session->pendingOperations()[static_cast<size_t>(index)]);
}

QCoro::Task<void> SettingsPageModel::discardOperationNow(Json entry) {
    QPointer<SettingsPageModel> self = this;
    QPointer<SessionController> session = m_session;
    const std::optional<QString> operationId = JournalEntry::operationId(entry);
    // Mirrors the row's discardable flag: an own entry can be dropped here only after a lasting
    // refusal.
    if (!session || !operationId || m_busy ||
        (resendable(entry) && !m_lastingRefusals.contains(*operationId))) {
        co_return;
    }
    std::function<QCoro::Task<std::optional<QString>>()> step = [&]() -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> discarding = discardAfterConfirmation(
            self, session, *operationId,
            QStringLiteral("Bu kayıt işlem günlüğünden silinsin mi? Sunucuya gönderilmez; dışa "
                           "aktarmadıysanız içeriği kaybolur."));
        co_return co_await std::move(discarding);
    };
    QCoro::Task<void> running = runAction(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> SettingsPageModel::runAction(std::function<QCoro::Task<std::optional<QString>>()> step) {
    QPointer<SettingsPageModel> self = this;
    // Busy is set before the step starts, so the callers' m_busy guards see it while confirmation
    // dialogs are open.
    setBusy(true);
    QCoro::Task<std::optional<QString>> running = step();
    auto runningAttempt = attempt(std::move(running));
    Outcome<std::optional<QString>> outcome = co_await std::move(runningAttempt);
    // Nothing is touched once the model is gone.
    if (!self) {
        co_return;
    }
    setBusy(false);
    if (!outcome.ok()) {
        showMessage(outcome.errorText());
    } else if (outcome.value()) {
        showMessage(*outcome.value());
    }
}

QCoro::Task<void> SettingsPageModel::exportUnreadableJournalNow() {
    QPointer<SettingsPageModel> self = this;
    const std::optional<QString> text = m_session ? m_session->unreadableJournal() : std::nullopt;
    if (!text) {
        co_return;
    }
    // Saved as it was stored: it is not JSON, and what can be recovered from it is for a person to read.
    QCoro::Task<bool> saving =
        saveAndTell(text->toUtf8(), QStringLiteral("pelvoran-okunamayan-islem-gunlugu.txt"),
                    QStringLiteral("Okunamayan işlem günlüğü dışa aktarıldı."));
    const bool saved = co_await std::move(saving);
    if (self && saved) {
        // Remembers the exact text that was saved, which unreadableJournalExported compares with
        // the current journal. Only a written file counts.
        m_exportedUnreadable = text;
        Q_EMIT changed();
    }
}

QCoro::Task<void> SettingsPageModel::discardUnreadableJournalNow() {
    QPointer<SettingsPageModel> self = this;
    QPointer<SessionController> session = m_session;
    // Discarding is refused until the current text has been exported.
    if (!session || m_busy || !unreadableJournalExported()) {
        co_return;
    }
    // Copied before the dialog so the session receives exactly the text that was exported.
    const QString text = *m_exportedUnreadable;
    std::function<QCoro::Task<std::optional<QString>>()> step = [&]() -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<bool> asked = confirmAction(
            self, QStringLiteral("Okunamayan işlem günlüğü silinsin mi? İçindeki kayıtlar yalnızca dışa "
                                 "aktardığınız dosyada kalır."));
        const bool confirmed = co_await std::move(asked);
        if (!confirmed || !session) {
            co_return std::nullopt;
        }
        QCoro::Task<void> discarding = session->discardUnreadableJournal(text);
        co_await std::move(discarding);
        co_return QStringLiteral("İşlem günlüğü silindi. Yeni işlemler yeniden kaydedilebilir.");
    };
    QCoro::Task<void> running = runAction(std::move(step));
    co_await std::move(running);
}

}  // namespace pelvoran
