/*
 * Holds the state of the daily files page: the filter (a view, an optional chosen date and an
 * offset), the last answer and its rows, the busy flags, the message, and the coroutines behind
 * the page's buttons. reload only raises a counter and emits reloadCounterChanged. loadDailyFiles,
 * the loader's function, fetches the list and the summary together and parks the answer in
 * m_answers under a load number. takeResult picks the answer by the number the loader reports and
 * rebuilds the rows. A timer on the session's clock reloads every kRefreshMs while the page is
 * idle, and the actions reload when their dialog or request ends.
 */
#include "sales/dailyfilespagestate.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickWindow>
#include <algorithm>

#include "core/forms/choicelist.h"
#include "core/forms/dialogs.h"
#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/operationjournal.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "core/shell/registereddialogs.h"
#include "sales/customerfiledialog.h"
#include "sales/fileassets.h"
#include "sales/salespages.h"

namespace pelvoran::sales {

// The index pairs each code with the label at the same index in kViewLabels, so the two lists must
// keep the same order and length.
const QStringList DailyFilesPageState::kViews = {QStringLiteral("DAILY"),  QStringLiteral("OPEN"),
                                                 QStringLiteral("UNPAID"), QStringLiteral("DOCUMENTS"),
                                                 QStringLiteral("DONE"),   QStringLiteral("ALL")};
const QString DailyFilesPageState::kUncertainOperationText = kPendingOperationText;
const QString DailyFilesPageState::kFileOpenedText = QStringLiteral("Dosya açıldı ve listeye eklendi.");
const QString DailyFilesPageState::kCheckPaymentText =
    QStringLiteral("Dosyanın güncel ödeme durumunu kontrol edin.");
const QString DailyFilesPageState::kDeleteQuestion =
    QStringLiteral("Bu dosya ve fotoğrafları kalıcı olarak silinsin mi?");

namespace {

const QString kDaily = QStringLiteral("DAILY");

// The fields are zero-padded into the same "yyyy-MM-dd" form listDate uses, so the text comparison
// in isCarriedOver holds for a picked day too.
QString dayText(QDate day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Anything shown in the window's popup layer other than a tooltip: a dialog, a menu, a picker.
bool popupShown(QQuickWindow* window) {
    // Only children of the overlay layer are inspected. Tooltips, and items whose parent is a
    // tooltip, are skipped, so a hovering tooltip does not stop the refresh.
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem* child : layer->childItems()) {
            if (child->isVisible() && !child->inherits("QQuickToolTip") &&
                !(child->parent() && child->parent()->inherits("QQuickToolTip"))) {
                return true;
            }
        }
    }
    return false;
}

bool typingInto(QQuickWindow* window) {
    QQuickItem* focused = window->activeFocusItem();
    if (!focused || !(focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))) {
        return false;
    }
    // A focused read-only field does not count as typing.
    return !focused->property("readOnly").toBool();
}

const QStringList kViewLabels = {QStringLiteral("Tüm durumlar"),      QStringLiteral("Açık dosyalar"),
                                 QStringLiteral("Ödeme bekleyenler"), QStringLiteral("Belge bekleyenler"),
                                 QStringLiteral("Tamamlananlar"),     QStringLiteral("Tüm geçmiş")};

}  // namespace

DailyFilesPageState::DailyFilesPageState(QObject* parent)
    : PageModel(parent), m_loader(new AsyncLoader(this)) {
    m_loader->setLoader([this] { return loadDailyFiles(); });
    connect(m_loader, &AsyncLoader::outcomeChanged, this, &DailyFilesPageState::takeResult);
    connect(this, &PageModel::sessionStateChanged, this, &DailyFilesPageState::permissionsChanged);
    // Today is the session's clock's day, not the machine's.
    connect(this, &PageModel::sessionChanged, this, &DailyFilesPageState::filterChanged);
}

DailyFilesPageState::~DailyFilesPageState() = default;

void DailyFilesPageState::componentComplete() {
    // The timer is made once, and only if a session is set at completion. A page completed without
    // a session never refreshes on its own.
    if (m_session && !m_refreshTimer) {
        m_refreshTimer = m_session->clock()->createTimer(this);
        connect(m_refreshTimer, &Timer::timeout, this, &DailyFilesPageState::refreshTick);
        m_refreshTimer->start(kRefreshMs);
    }
}

void DailyFilesPageState::setContext(QQuickItem* context) {
    if (m_context != context) {
        m_context = context;
        Q_EMIT contextChanged();
    }
}

QVariantList DailyFilesPageState::viewItems() const {
    ChoiceList views;
    for (qsizetype i = 0; i < kViews.size(); ++i) {
        views.add(kViews.at(i), kViewLabels.at(i));
    }
    return views.items();
}

QString DailyFilesPageState::listDate() const {
    if (m_chosenDate) {
        return *m_chosenDate;
    }
    return shopToday(m_session).toString(QStringLiteral("yyyy-MM-dd"));
}

QString DailyFilesPageState::dayButtonText() const {
    // "ALL" without a chosen date shows every date. Otherwise the date's parts are reversed, so
    // "yyyy-MM-dd" becomes "dd.MM.yyyy".
    if (m_view == QLatin1String("ALL") && !m_chosenDate) {
        return QStringLiteral("Tüm tarihler");
    }
    QStringList parts = listDate().split(QLatin1Char('-'));
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString DailyFilesPageState::subtitle() const {
    return !m_chosenDate && m_view == kDaily
               ? QStringLiteral("Bugünün işlemleri ve önceki günlerden açık kalan dosyalar")
               : QStringLiteral("Cam çıkışı, müşteri dosyası ve tahsilatlar tek listede");
}

bool DailyFilesPageState::canCreateFiles() const {
    return m_session && m_session->hasPermission(QStringLiteral("sale.create"));
}

bool DailyFilesPageState::canOpenPaymentAccounts() const {
    return m_session && m_session->hasPermission(QStringLiteral("currentAccount.mutate"));
}

QString DailyFilesPageState::summaryText() const {
    return summaryLineText(m_result.total, m_result.summary);
}

QString DailyFilesPageState::pagingText() const {
    return sales::pagingText(m_resultOffset, static_cast<int>(m_result.items.size()), m_result.total);
}

bool DailyFilesPageState::canGoForward() const {
    // With offset 50, 20 items and a total of 70, 70 < 70 fails, so there is no next page.
    return m_resultOffset + static_cast<qint64>(m_result.items.size()) < m_result.total;
}

QStringList DailyFilesPageState::totalsTexts() const {
    // The server's totals win. Without them the page's own sums are shown, and the first text is
    // prefixed "Bu sayfa: ".
    const bool ofPage = !m_result.totals;
    const FileTotals totals = m_result.totals.value_or(FileTotals::ofPage(m_result.items));
    const auto texts = sales::totalsTexts(totals, ofPage, m_result.total);
    return {texts.begin(), texts.end()};
}

Json DailyFilesPageState::listQuery() const {
    Json query = Json::object();
    query["view"] = toStd(m_view);
    query["offset"] = m_offset;
    // A date goes into the query only when one was chosen or the view is DONE.
    if (m_chosenDate || m_view == QLatin1String("DONE")) {
        query["date"] = toStd(listDate());
    }
    return query;
}

bool DailyFilesPageState::idle() const {
    // A refresh rebuilds rows under the user, so it waits while an action runs, a load is pending,
    // a past day is shown, or the page has no context. It also waits while the window is inactive,
    // the on-screen keyboard is up, a popup is open, or the user is typing.
    if (m_busy || m_loadsInFlight != 0 || m_chosenDate || !m_context) {
        return false;
    }
    QQuickWindow* window = m_context->window();
    if (!window || !m_context->isVisible() || !window->isActive() ||
        QGuiApplication::applicationState() != Qt::ApplicationActive) {
        return false;
    }
    if (QGuiApplication::inputMethod()->isVisible()) {
        return false;
    }
    return !popupShown(window) && !typingInto(window);
}

bool DailyFilesPageState::totalsInOneRow(qreal width, qreal textScale) {
    return width >= 1100 && 14 * textScale <= 18;
}

void DailyFilesPageState::reload() {
    ++m_reloadCounter;
    Q_EMIT reloadCounterChanged();
}

void DailyFilesPageState::setFilter(QString view, std::optional<QString> chosenDate, int offset) {
    m_view = std::move(view);
    m_chosenDate = std::move(chosenDate);
    // Every filter change sets all three parts and triggers a reload. Callers pass offset 0 when
    // the view or day changes, so the list starts from its first page.
    m_offset = offset;
    Q_EMIT filterChanged();
    reload();
}

void DailyFilesPageState::showToday() {
    setFilter(kDaily, std::nullopt, 0);
}

void DailyFilesPageState::chooseView(const QString& code) {
    if (kViews.contains(code)) {
        setFilter(code, std::nullopt, 0);
    }
}

void DailyFilesPageState::previousPage() {
    if (m_offset != 0) {
        // The offset is clamped at zero, so going back from an offset smaller than a page lands on
        // the first page.
        setFilter(m_view, m_chosenDate, std::max(0, m_offset - kPageSize));
    }
}

void DailyFilesPageState::nextPage() {
    if (canGoForward()) {
        setFilter(m_view, m_chosenDate, m_offset + kPageSize);
    }
}

void DailyFilesPageState::refreshTick() {
    if (idle()) {
        reload();
    }
}

void DailyFilesPageState::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void DailyFilesPageState::setUserTurn(bool userTurn) {
    if (m_userTurn != userTurn) {
        m_userTurn = userTurn;
        Q_EMIT busyChanged();
    }
}

void DailyFilesPageState::setMessage(std::optional<QString> message) {
    if (m_message != message) {
        m_message = std::move(message);
        Q_EMIT messageChanged();
    }
}

void DailyFilesPageState::setLoadsInFlight(int count) {
    // The signal fires even when the count did not change.
    m_loadsInFlight = count;
    Q_EMIT loadsInFlightChanged();
}

QCoro::Task<QVariant> DailyFilesPageState::loadDailyFiles() {
    QPointer<DailyFilesPageState> self(this);
    if (!m_session) {
        throw StateError(kSessionClosedText);
    }
    setLoadsInFlight(m_loadsInFlight + 1);
    // The offset is captured before the awaits, so the answer records the page it asked for even
    // if m_offset changes meanwhile.
    const int offset = m_offset;
    const quint64 id = ++m_lastLoad;
    ApiClient& api = m_session->apiClient();
    // Both requests are under way before either is awaited.
    auto listTask = api.getJson("customer-files", listQuery());
    auto summaryTask = api.getJson("customer-files/summary");
    auto listAttempt = attempt(std::move(listTask));
    auto summaryAttempt = attempt(std::move(summaryTask));
    Outcome<Json> list = co_await std::move(listAttempt);
    Outcome<Json> summary = co_await std::move(summaryAttempt);
    if (!self) {
        co_return QVariant();
    }
    // The count drops before the failure check below, so a failed request does not leave it raised
    // and block idle. A destroyed page never drops it.
    setLoadsInFlight(m_loadsInFlight - 1);
    for (const Outcome<Json>* answer : {&list, &summary}) {
        // If either request failed, ApiError is thrown with that failure's text and status, and
        // the other answer is discarded.
        if (!answer->ok()) {
            throw ApiError(answer->errorText(), answer->failure().status);
        }
    }
    Json result = Json::object();
    // Room for all three first: an ordered object that grows copies what it holds (its keys are const,
    // so its members cannot move), and here that would be the whole page, twice.
    result.get_ref<Json::object_t&>().reserve(3);
    // Moved, not copied: a page of 50 files is thousands of values, copied and freed on the GUI thread.
    result["list"] = std::move(list.value());
    result["summary"] = std::move(summary.value());
    result["offset"] = offset;
    // The answer stays here and the loader carries only its number: QML would convert an answer for
    // the section on every refresh, or hold it until its collector runs.
    if (id > m_takenLoad) {
        m_answers.emplace(id, std::move(result));
    }
    co_return QVariant::fromValue(id);
}

void DailyFilesPageState::takeResult() {
    // If the loader holds no value, or the answer under its number is already gone, nothing
    // changes.
    const auto answer =
        m_loader->hasValue() ? m_answers.find(m_loader->value().value<quint64>()) : m_answers.end();
    if (answer == m_answers.end()) {
        return;
    }
    m_takenLoad = answer->first;
    Json value = std::move(answer->second);
    // This answer and those of loads it replaced.
    m_answers.erase(m_answers.begin(), std::next(answer));
    // Most refreshes find the list as it was: announcing it again would make every row, and its photo,
    // anew. The rows also tell the day and what the user may do, so those count too.
    const QString rowsKey =
        listDate() + u'|' + QString::number(canCreateFiles()) + QString::number(canOpenPaymentAccounts()) +
        QString::number(m_session && m_session->hasPermission(QStringLiteral("sale.cancel")));
    // m_takenLoad has already advanced even when the rows stay as they are.
    if (m_shown && *m_shown == value && rowsKey == m_rowsKey) {
        return;
    }
    m_result = DailyFilesResult::fromJson(value);
    // The offset comes from the answer, not m_offset, so the paging text describes the page
    // actually shown.
    m_resultOffset = static_cast<int>(parseIntOrZero(memberOf(value, "offset")));
    m_rows.clear();
    // Without a session m_result is still replaced, but the rows stay empty.
    if (m_session) {
        const QString day = listDate();
        for (const CustomerFile& file : m_result.items) {
            m_rows.append(dailyFileRow(*m_session, file, day));
        }
    }
    m_shown = std::move(value);
    m_rowsKey = rowsKey;
    Q_EMIT contentChanged();
}

void DailyFilesPageState::pickListDate() {
    runPickListDate();
}

QCoro::Task<void> DailyFilesPageState::runPickListDate() {
    QPointer<DailyFilesPageState> self(this);
    if (!m_session || !m_context) {
        co_return;
    }
    const QDate today = shopToday(m_session);
    const QDate initial =
        m_chosenDate ? QDate::fromString(*m_chosenDate, QStringLiteral("yyyy-MM-dd")) : today;
    // Days from year 1 up to today can be picked. A pick switches to the DAILY view at offset 0,
    // and a cancelled picker changes nothing.
    auto picking = showDatePicker(m_context, initial, QDate(1, 1, 1), today);
    auto pickingAttempt = attempt(std::move(picking));
    Outcome<std::optional<QDate>> picked = co_await std::move(pickingAttempt);
    if (!self) {
        co_return;
    }
    if (!picked.ok()) {
        showMessage(picked.errorText());
        co_return;
    }
    if (picked.value()) {
        setFilter(kDaily, dayText(*picked.value()), 0);
    }
}

void DailyFilesPageState::openNewFile(bool withPhoto) {
    if (m_busy || !canCreateFiles()) {
        return;
    }
    // An earlier file opening still unresolved is settled first, and this tap does not go on to
    // open a new file.
    if (const auto older = unresolvedFileOpening(*m_session)) {
        settleOlderFile(*older);
        return;
    }
    runNewFile(withPhoto);
}

QCoro::Task<void> DailyFilesPageState::settleOlderFile(QString olderOperationId) {
    QPointer<DailyFilesPageState> self(this);
    setBusy(true);
    QCoro::Task<Failure> settling = settleOlderWrite(m_context, m_session, std::move(olderOperationId));
    const Failure settled = co_await std::move(settling);
    if (!self) {
        co_return;
    }
    setBusy(false);
    showMessage(settled.text);
    // The list is reloaded only when the older write was settled.
    if (settled.olderSettled) {
        reload();
    }
}

QCoro::Task<void> DailyFilesPageState::runNewFile(bool withPhoto) {
    QPointer<DailyFilesPageState> self(this);
    setBusy(true);
    // Every step is a dialog's: the photo, the glass, the sale, each with its own progress.
    setUserTurn(true);
    setMessage(std::nullopt);
    std::optional<QString> failure;
    QVariant photo;
    bool go = true;
    if (withPhoto) {
        auto picking = pickPhotoFile(*m_session->services());
        auto pickingAttempt = attempt(std::move(picking));
        Outcome<std::optional<FilePayload>> picked = co_await std::move(pickingAttempt);
        if (!self) {
            co_return;
        }
        if (!picked.ok()) {
            failure = picked.errorText();
        } else if (picked.value()) {
            photo = toVariant(picked.value()->toJson());
        }
        // A picker error and a cancelled pick both stop the flow. Only the error leaves a message.
        go = picked.ok() && picked.value();
    }
    std::optional<QVariantMap> product;
    if (go) {
        auto picking = runProductPicker(m_context, m_session);
        auto pickingAttempt = attempt(std::move(picking));
        Outcome<std::optional<QVariantMap>> picked = co_await std::move(pickingAttempt);
        if (!self) {
            co_return;
        }
        if (!picked.ok()) {
            failure = picked.errorText();
        } else {
            product = std::move(picked.value());
        }
        // A cancelled product pick (no map) ends the flow quietly.
        go = !failure && product;
    }
    if (go) {
        SaleDialogProperties sale;
        sale.session = m_session;
        sale.product = *product;
        sale.createsFile = true;
        sale.photo = photo;
        auto selling = runSaleDialog(m_context, std::move(sale));
        auto sellingAttempt = attempt(std::move(selling));
        Outcome<SaleDialogResult> closed = co_await std::move(sellingAttempt);
        if (!self) {
            co_return;
        }
        if (!closed.ok()) {
            failure = closed.errorText();
        } else {
            // The list reloads whether or not the dialog saved. The success message shows only for
            // a save.
            reload();
            if (closed.value().saved) {
                showMessage(kFileOpenedText);
            }
        }
    }
    if (failure) {
        setMessage(failure);
    }
    setUserTurn(false);
    setBusy(false);
}

void DailyFilesPageState::openFileFromList(const QVariantMap& file) {
    // Only the id is taken from the row's record; the dialog is opened by that id.
    runOpenFile(CustomerFile::fromJson(fromVariant(file)).id);
}

QCoro::Task<void> DailyFilesPageState::runOpenFile(QString fileId) {
    QPointer<DailyFilesPageState> self(this);
    if (!m_session) {
        co_return;
    }
    auto shown = runCustomerFileDialog(m_context, m_session, fileId);
    auto shownAttempt = attempt(std::move(shown));
    Outcome<void> closed = co_await std::move(shownAttempt);
    if (!self) {
        co_return;
    }
    // A dialog error shows its text and skips the reload.
    if (!closed.ok()) {
        showMessage(closed.errorText());
        co_return;
    }
    reload();
}

void DailyFilesPageState::openCollectionForFile(const QVariantMap& file) {
    if (m_busy || !canOpenPaymentAccounts()) {
        return;
    }
    runCollection(CustomerFile::fromJson(fromVariant(file)).id);
}

QCoro::Task<void> DailyFilesPageState::runCollection(QString fileId) {
    QPointer<DailyFilesPageState> self(this);
    setBusy(true);
    // The file is read again rather than taken from the row, since the row can be as old as the
    // last refresh.
    auto reading = m_session->apiClient().getJson({"customer-files", fileId});
    auto readingAttempt = attempt(std::move(reading));
    Outcome<Json> fresh = co_await std::move(readingAttempt);
    if (!self) {
        co_return;
    }
    if (!fresh.ok()) {
        showMessage(fresh.errorText());
    } else {
        const CustomerFile file = CustomerFile::fromJson(fresh.value());
        if (const std::optional<qint64> remaining = fileRemainingKurus(file);
            !remaining || *remaining <= 0 || isFileCancelled(file)) {
            showMessage(kCheckPaymentText);
        } else {
            setUserTurn(true);
            auto shown = runCollectionDialog(m_context, m_session, compactJson(fresh.value()));
            auto shownAttempt = attempt(std::move(shown));
            Outcome<bool> closed = co_await std::move(shownAttempt);
            if (!self) {
                co_return;
            }
            setUserTurn(false);
            if (!closed.ok()) {
                showMessage(closed.errorText());
            }
        }
    }
    setBusy(false);
    // The list reloads on every path, including errors.
    reload();
}

void DailyFilesPageState::confirmDeleteFile(const QVariantMap& file) {
    const CustomerFile record = CustomerFile::fromJson(fromVariant(file));
    // The delete permission is checked again against the record passed in, not only against the
    // row's canDelete.
    if (m_busy || !m_session || !canDeleteFile(*m_session, record)) {
        return;
    }
    runDelete(record.id);
}

QCoro::Task<void> DailyFilesPageState::runDelete(QString fileId) {
    QPointer<DailyFilesPageState> self(this);
    auto asking = confirmAction(m_context, kDeleteQuestion);
    auto askingAttempt = attempt(std::move(asking));
    Outcome<bool> answer = co_await std::move(askingAttempt);
    if (!self) {
        co_return;
    }
    if (!answer.ok()) {
        showMessage(answer.errorText());
        co_return;
    }
    // Busy and session are checked again because another action may have started while the
    // question was open.
    if (!answer.value() || m_busy || !m_session) {
        co_return;
    }
    setBusy(true);
    auto deleting = deleteCustomerFile(*m_session, fileId);
    auto deletingAttempt = attempt(std::move(deleting));
    Outcome<void> deleted = co_await std::move(deletingAttempt);
    if (!self) {
        co_return;
    }
    if (!deleted.ok()) {
        showMessage(deleted.errorText());
    }
    setBusy(false);
    reload();
}

void DailyFilesPageState::openPhoto(const QString& customerFileId, const QVariantMap& asset) {
    runPhoto(customerFileId, fromVariant(asset));
}

QCoro::Task<void> DailyFilesPageState::runPhoto(QString fileId, Json asset) {
    QPointer<DailyFilesPageState> self(this);
    auto opening = openCustomerFileAsset(m_context, m_session, fileId, asset);
    auto openingAttempt = attempt(std::move(opening));
    Outcome<void> opened = co_await std::move(openingAttempt);
    // No reload follows, since opening a photo changes nothing on the list.
    if (self && !opened.ok()) {
        showMessage(opened.errorText());
    }
}

void DailyFilesPageState::openPaymentDestinations() {
    if (canOpenPaymentAccounts()) {
        runPaymentDestinations();
    }
}

QCoro::Task<void> DailyFilesPageState::runPaymentDestinations() {
    QPointer<DailyFilesPageState> self(this);
    auto shown = runPaymentDestinationsDialog(m_context, m_session);
    auto shownAttempt = attempt(std::move(shown));
    Outcome<void> closed = co_await std::move(shownAttempt);
    if (self && !closed.ok()) {
        showMessage(closed.errorText());
    }
}

}  // namespace pelvoran::sales
