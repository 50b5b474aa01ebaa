/*
 * Drives the dialog that shows one customer file and the actions on it. An AsyncLoader fetches the
 * file by its id, and each load becomes a CustomerFile and a content map limited by the session's
 * permissions. Writes such as sale actions, uploads and deletion run through runFileAction, which
 * holds the busy flag, shows failures and raises the reload counter whenever the server answered.
 * Child dialogs for selling, collecting, file info and invoice documents run through reloadAfter,
 * which raises the reload counter when the step reports true. Every coroutine keeps a QPointer to
 * the model and returns once the model is gone.
 */
#include "sales/customerfiledialog.h"

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/net/operationjournal.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "core/shell/registereddialogs.h"
#include "sales/customerfileinfo.h"
#include "sales/customerfileview.h"
#include "sales/fileassets.h"
#include "sales/invoicedocuments.h"
#include "sales/salespages.h"

namespace pelvoran::sales {

namespace {

const QString kDialogUrl = QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/CustomerFileDialog.qml");

// Any action other than deliver gets the cancel wording. The return action asks its own dialog and
// never comes here.
QString confirmText(const QString& action) {
    return action == QLatin1String("deliver")
               ? QStringLiteral("Camın fiziksel teslimini onaylıyor musunuz? Stok tekrar düşmez.")
               : QStringLiteral(
                     "Dosya / satış iptal edilsin mi? Satış varsa stok ve tahsilatın iade kaydı "
                     "oluşur. Gerçek para iadesini ayrıca yapın.");
}

// The session is held by QPointer, so a session already closed when the load starts raises a
// StateError instead of calling through a dead pointer.
QCoro::Task<Json> loadFile(QPointer<SessionController> session, QString customerFileId) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    auto loading = session->apiClient().getJson({"customer-files", customerFileId});
    co_return co_await std::move(loading);
}

}  // namespace

QCoro::Task<void> deleteCustomerFile(SessionController& session, QString customerFileId) {
    const ApiPath path{"customer-files", customerFileId, "delete"};
    std::optional<QString> operationId;
    // Reuses the operation identifier of a pending journalled write to the same delete path, so a
    // repeated delete carries the first attempt's identifier. Otherwise a new identifier is made.
    for (const Json& entry : session.pendingOperations()) {
        if (JournalEntry::path(entry) == path.text()) {
            operationId = JournalEntry::operationId(entry);
            break;
        }
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId.value_or(ApiClient::newOperationId()));
    body["note"] = "Kullanılmamış müşteri dosyası silindi";
    QPointer<SessionController> guard(&session);
    auto posting = session.apiClient().apiRequest(QStringLiteral("POST"), path, body);
    (void)co_await std::move(posting);
    // The session may be gone after the await, so the thumbnail cache is cleared only if it still
    // exists.
    if (guard) {
        guard->apiClient().clearThumbnailCache();
    }
}

QCoro::Task<void> showCustomerFileDialog(QObject* context, SessionController* session,
                                         QString customerFileId) {
    const QVariantMap properties{{QStringLiteral("session"), QVariant::fromValue<QObject*>(session)},
                                 {QStringLiteral("fileId"), customerFileId}};
    // No result keys are requested; the value of the shown dialog is not used.
    auto shown = runDialog(context, QUrl(kDialogUrl), properties, {});
    (void)co_await std::move(shown);
}

CustomerFileDialogModel::CustomerFileDialogModel(QObject* parent)
    : PageModel(parent), m_loader(new AsyncLoader(this)) {
    // The lambda reads m_session and m_customerFileId at each load, so values set after
    // construction are the ones used.
    m_loader->setJsonLoader([this]() -> QCoro::Task<Json> { return loadFile(m_session, m_customerFileId); });
    connect(m_loader, &AsyncLoader::outcomeChanged, this, &CustomerFileDialogModel::fileLoaded);
}

void CustomerFileDialogModel::setCustomerFileId(const QString& id) {
    if (m_customerFileId != id) {
        m_customerFileId = id;
        Q_EMIT customerFileIdChanged();
    }
}

QObject* CustomerFileDialogModel::context() const {
    // Without an explicit context, dialogs open against the model's parent.
    return m_context ? m_context.data() : parent();
}

void CustomerFileDialogModel::setContext(QObject* context) {
    if (m_context != context) {
        m_context = context;
        Q_EMIT contextChanged();
    }
}

void CustomerFileDialogModel::fileLoaded() {
    // A load without a value leaves the previous file and content in place.
    if (!m_loader->hasValue()) {
        return;
    }
    m_file = CustomerFile::fromJson(fromVariant(m_loader->value()));
    const CustomerFileContent shown =
        customerFileContent(m_file, [this](const QString& permission) { return granted(permission); });
    m_content = shown.toVariant();
    Q_EMIT contentChanged();
}

void CustomerFileDialogModel::raiseReload() {
    // A deleted file is not there to load again: the dialog only closes.
    if (m_deleted) {
        return;
    }
    // A counter rather than a flag, so each raise is a new value and notifies even when two come
    // in a row.
    ++m_reloadCounter;
    Q_EMIT reloadCounterChanged();
}

void CustomerFileDialogModel::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void CustomerFileDialogModel::setError(const QString& error) {
    if (m_error != error) {
        m_error = error;
        Q_EMIT errorChanged();
    }
}

Json CustomerFileDialogModel::receipt(const QString& id) const {
    for (const PaymentReceipt& receipt : fileReceipts(m_file)) {
        if (receipt.id == id) {
            return receipt.raw;
        }
    }
    // Gives a null Json when none of the file's receipts has that id.
    return nullptr;
}

QCoro::Task<void> CustomerFileDialogModel::runFileAction(std::function<QCoro::Task<void>()> action) {
    // One action at a time: a second click while busy is ignored.
    if (m_busy) {
        co_return;
    }
    QPointer<CustomerFileDialogModel> self(this);
    setBusy(true);
    setError(QString());
    // Cleared so that only a throwIfFailed call during this run can mark the server as having
    // answered.
    m_writeAnswered = false;
    auto running = action();
    auto runningAttempt = attempt(std::move(running));
    const Outcome<void> outcome = co_await std::move(runningAttempt);
    if (!self) {
        co_return;
    }
    // After any answer of the server (or none, when a write may have reached it) the file is loaded
    // again, so no action is offered on a state it no longer holds: a sale cancelled meanwhile, a write
    // applied though its answer was lost. A failure of the app's own checks sent nothing.
    if (!outcome.ok()) {
        setError(outcome.errorText());
    }
    // Example: a 409 from the server passes through throwIfFailed, so the error shows and the file
    // reloads. A StateError for a closed session before any send leaves the flag false and only
    // shows the error. A cancelled question ends without a throw and reloads.
    if (outcome.ok() || m_writeAnswered) {
        raiseReload();
    }
    // Reset so a later run never inherits it.
    m_writeAnswered = false;
    setBusy(false);
}

void CustomerFileDialogModel::throwIfFailed(const Outcome<Json>& outcome) {
    // Set before any throw, so runFileAction reloads even when this answer is an error.
    m_writeAnswered = true;
    // A 2xx whose answer could not be read stands as applied.
    if (!outcome.ok() && !outcome.failure().applied()) {
        throw ApiError(outcome.errorText(), outcome.failure().status);
    }
}

QCoro::Task<void> CustomerFileDialogModel::runSaleAction(QString action) {
    const CustomerFile file = m_file;
    QPointer<CustomerFileDialogModel> self(this);
    // Refused before any question when the file has no sale to act on.
    (void)saleActionRequest(file, action, false, QString());
    bool usable = false;
    if (action == QLatin1String("return")) {
        auto asking =
            runDialog(context(), QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/ReturnConditionDialog.qml")),
                      {}, {QStringLiteral("answer")});
        const QVariantMap closed = co_await std::move(asking);
        const QVariant answer = closed.value(QStringLiteral("answer"));
        // Anything other than a bool answer ends the action without a write.
        if (!self || answer.typeId() != QMetaType::Bool) {
            co_return;
        }
        // Carried into the return request as its usable flag.
        usable = answer.toBool();
    } else {
        auto asking = confirmAction(context(), confirmText(action));
        const bool confirmed = co_await std::move(asking);
        if (!self || !confirmed) {
            co_return;
        }
    }
    // Checked after the question, since the session may have closed while the question was open.
    if (!m_session) {
        throw StateError(kSessionClosedText);
    }
    // Built with a fresh operation identifier only now that the action has been confirmed.
    const SaleActionRequest request = saleActionRequest(file, action, usable, ApiClient::newOperationId());
    auto posting = sendJournalledWrite(context(), m_session, QStringLiteral("POST"), request.path,
                                       request.body, m_file.customerName);
    const Outcome<Json> posted = co_await std::move(posting);
    // A model destroyed during the send does not record the answer.
    if (self) {
        throwIfFailed(posted);
    }
}

QCoro::Task<void> CustomerFileDialogModel::uploadFileAsset(QString kind, std::optional<QString> receiptId) {
    QPointer<CustomerFileDialogModel> self(this);
    bool masked = false;
    // Only slips ask for the masking confirmation; for other kinds, masked stays false.
    if (kind == QLatin1String("SLIP")) {
        auto asking =
            confirmAction(context(), QStringLiteral("Slipte tam kart numarası, CVV veya kart fotoğrafı "
                                                    "bulunmadığını ve kart bilgilerinin maskelendiğini "
                                                    "onaylıyor musunuz?"));
        masked = co_await std::move(asking);
        if (!self || !masked) {
            co_return;
        }
    }
    if (!m_session) {
        throw StateError(kSessionClosedText);
    }
    // A local QPointer, so a session closed while the picker is open ends the upload before
    // anything is sent.
    QPointer<SessionController> session = m_session;
    auto picking = kind == QLatin1String("PHOTO") ? pickPhotoFile(*session->services())
                                                  : pickDocumentFile(*session->services());
    const std::optional<FilePayload> payload = co_await std::move(picking);
    // No payload means the picker closed without a file. Nothing is sent, and runFileAction sees a
    // success.
    if (!self || !payload || !session) {
        co_return;
    }
    const Json body = assetUploadRequest(ApiClient::newOperationId(), kind, receiptId, masked, *payload);
    const ApiPath path{"customer-files", m_customerFileId, "assets"};
    auto posting =
        sendJournalledWrite(context(), session, QStringLiteral("POST"), path, body, m_file.customerName);
    const Outcome<Json> posted = co_await std::move(posting);
    if (self) {
        throwIfFailed(posted);
    }
}

QCoro::Task<void> CustomerFileDialogModel::confirmDeleteFileInDialog() {
    // Deletion needs sale.cancel and is skipped silently while busy.
    if (m_busy || !granted(QStringLiteral("sale.cancel"))) {
        co_return;
    }
    QPointer<CustomerFileDialogModel> self(this);
    auto asking =
        confirmAction(context(), QStringLiteral("Bu dosya ve fotoğrafları kalıcı olarak silinsin mi?"));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    // Run under runFileAction, so the delete holds the busy flag and any error it throws is shown.
    auto running = runFileAction([this] { return deleteThenClose(); });
    co_await std::move(running);
}

QCoro::Task<void> CustomerFileDialogModel::deleteThenClose() {
    if (!m_session) {
        throw StateError(kSessionClosedText);
    }
    QPointer<CustomerFileDialogModel> self(this);
    auto deleting = deleteCustomerFile(*m_session, m_customerFileId);
    co_await std::move(deleting);
    // m_deleted turns the reload that runFileAction raises after this success into a no-op.
    if (self) {
        m_deleted = true;
        Q_EMIT closeRequested();
    }
}

QCoro::Task<void> CustomerFileDialogModel::reloadAfter(std::function<QCoro::Task<bool>()> step) {
    // Unlike runFileAction, this does not set busy. A thrown error is shown without a reload, and
    // a false result just ends the step.
    QPointer<CustomerFileDialogModel> self(this);
    auto running = step();
    auto runningAttempt = attempt(std::move(running));
    const Outcome<bool> outcome = co_await std::move(runningAttempt);
    if (!self) {
        co_return;
    }
    if (!outcome.ok()) {
        setError(outcome.errorText());
    } else if (outcome.value()) {
        raiseReload();
    }
}

QCoro::Task<void> CustomerFileDialogModel::sellIntoFile() {
    return reloadAfter([this] { return pickThenSell(); });
}

QCoro::Task<bool> CustomerFileDialogModel::pickThenSell() {
    QPointer<CustomerFileDialogModel> self(this);
    QPointer<SessionController> session = m_session;
    // Nothing opens unless both can: a product picked for no sale would be lost.
    if (!kSaleDialog.offered()) {
        throw StateError(kSaleDialog.unavailableText);
    }
    auto picking = runProductPicker(context(), session);
    const std::optional<QVariantMap> product = co_await std::move(picking);
    // A picker closed without a product ends the flow without a reload.
    if (!self || !session || !product) {
        co_return false;
    }
    SaleDialogProperties sale;
    sale.session = session;
    sale.product = *product;
    sale.customerFile = m_file.toVariantMap();
    sale.collectLater = true;
    auto selling = runSaleDialog(context(), std::move(sale));
    (void)co_await std::move(selling);
    // The sale dialog's result is not read, so the file reloads whether or not a sale was made.
    co_return true;
}

QCoro::Task<void> CustomerFileDialogModel::collectPayment() {
    return reloadAfter([this]() -> QCoro::Task<bool> { return showedCollection(); });
}

QCoro::Task<bool> CustomerFileDialogModel::showedCollection() {
    // The file is handed over as compact JSON text, the form the collection model's string setter
    // parses back.
    auto shown = runCollectionDialog(context(), m_session, compactJson(m_file.raw));
    (void)co_await std::move(shown);
    co_return true;
}

QCoro::Task<void> CustomerFileDialogModel::editFileInfo() {
    return reloadAfter([this]() -> QCoro::Task<bool> { return showedFileInfo(); });
}

QCoro::Task<bool> CustomerFileDialogModel::showedFileInfo() {
    auto editing = showCustomerFileInfoDialog(context(), m_session, m_file.raw);
    (void)co_await std::move(editing);
    co_return true;
}

QCoro::Task<void> CustomerFileDialogModel::saveReceiptDocuments(QString receiptId) {
    return reloadAfter(
        [this, receiptId]() -> QCoro::Task<bool> { return showedInvoiceDocuments(receiptId); });
}

QCoro::Task<bool> CustomerFileDialogModel::showedInvoiceDocuments(QString receiptId) {
    // receipt() gives null for an id that is not among the file's receipts.
    auto editing = showInvoiceDocumentsDialog(context(), m_session, m_customerFileId, receipt(receiptId));
    co_await std::move(editing);
    co_return true;
}

void CustomerFileDialogModel::deleteFile() {
    // The busy and permission checks live inside the coroutine.
    confirmDeleteFileInDialog();
}

void CustomerFileDialogModel::editInfo() {
    // Editing the file info is gated by sale.create.
    if (!m_busy && granted(QStringLiteral("sale.create"))) {
        editFileInfo();
    }
}

void CustomerFileDialogModel::uploadPhoto() {
    // runFileAction ignores this while another action is running.
    runFileAction([this] { return uploadFileAsset(QStringLiteral("PHOTO"), std::nullopt); });
}

void CustomerFileDialogModel::sell() {
    if (!m_busy && granted(QStringLiteral("sale.create"))) {
        sellIntoFile();
    }
}

void CustomerFileDialogModel::collect() {
    // Gated by currentAccount.mutate, the same permission CollectionModel checks before sending.
    if (!m_busy && granted(QStringLiteral("currentAccount.mutate"))) {
        collectPayment();
    }
}

void CustomerFileDialogModel::deliver() {
    runFileAction([this] { return runSaleAction(QStringLiteral("deliver")); });
}

void CustomerFileDialogModel::cancelSale() {
    // The action follows the label the content shows. The full-return label maps to return, which
    // asks for the item's condition; any other label cancels.
    const QString action =
        m_content.value(QStringLiteral("cancelLabel")).toString() == QLatin1String("Tam iade al")
            ? QStringLiteral("return")
            : QStringLiteral("cancel");
    runFileAction([this, action] { return runSaleAction(action); });
}

void CustomerFileDialogModel::openPhoto() {
    // Does nothing when the file has no photo.
    if (const std::optional<FileAsset> photo = m_file.photo()) {
        openAsset(toVariant(photo->raw));
    }
}

void CustomerFileDialogModel::openAsset(const QVariant& asset) {
    // The asset is converted once when the click arrives, so the lambda holds Json rather than the
    // QVariant.
    runFileAction([this, asset = fromVariant(asset)] {
        return openCustomerFileAsset(context(), m_session, m_customerFileId, asset);
    });
}

void CustomerFileDialogModel::uploadSlip(const QString& receiptId) {
    runFileAction([this, receiptId] { return uploadFileAsset(QStringLiteral("SLIP"), receiptId); });
}

void CustomerFileDialogModel::uploadInvoice(const QString& receiptId) {
    runFileAction([this, receiptId] { return uploadFileAsset(QStringLiteral("INVOICE"), receiptId); });
}

void CustomerFileDialogModel::editInvoice(const QString& receiptId) {
    // Runs through reloadAfter, which does not hold the busy flag itself.
    if (!m_busy) {
        saveReceiptDocuments(receiptId);
    }
}

}  // namespace pelvoran::sales
