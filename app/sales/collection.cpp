/*
 * Backs the payment-taking form for one customer file. Setting the file derives the remainder from
 * its sale, and start() fills the amount with that remainder and loads the active payment
 * destinations that non-cash methods pick from. Setters refuse edits while a save runs or a sent
 * body is cached. submitCollection builds the body once through buildFilePaymentRequest, keeps it
 * in m_cachedRequest and sends it as a journalled write; afterSave then decides whether the dialog
 * closes. Otherwise the error shows and, for some failures, the file reloads so the remainder
 * follows the server. QPointer guards and m_closed keep late coroutine answers from touching a
 * destroyed or closed model.
 */
#include "sales/collection.h"

#include <algorithm>

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "core/shell/registereddialogs.h"
#include "sales/accountsmodel.h"
#include "sales/records.h"

namespace pelvoran::sales {
namespace {

const QString kCash = QStringLiteral("CASH");
const QString kTransfer = QStringLiteral("TRANSFER");

}  // namespace

// Built once on the first call. This order is what methodIndex reports and the order in which the
// choices are offered.
const QStringList& collectionMethods() {
    static const QStringList methods{kCash, kTransfer, QStringLiteral("OWN_POS"),
                                     QStringLiteral("SUPPLIER_POS"), QStringLiteral("MAIL_ORDER")};
    return methods;
}

Json buildFilePaymentRequest(const QString& operationId, const CollectionInput& input,
                             std::optional<qint64> remainingKurus) {
    // Checked before the inputs, so an unreadable remainder gives its own message even when the
    // amount is wrong as well.
    if (!remainingKurus) {
        throw ApiError(kRemainderUnreadableText);
    }
    // Text that does not parse yields no value and falls into the check below, the same as an
    // out-of-range amount.
    const std::optional<qint64> amount = parseKurusNonNegative(input.amountText);
    const bool cash = input.method == kCash;
    // Example: with a remainder of 15000 kuruş, 15000 passes while 0 and 15001 throw. TRANSFER
    // without a destination throws even with a valid amount, but CASH needs none.
    if (!amount || *amount < 1 || *amount > *remainingKurus || (!cash && !input.destinationId)) {
        throw ApiError(kCollectionCheckText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["amountKurus"] = *amount;
    body["method"] = toStd(input.method);
    // Cash always sends an explicit null, so a destination left in the input never reaches the
    // server with a cash payment.
    body["destinationId"] = cash ? Json() : Json(toStd(*input.destinationId));
    body["note"] = toStd(input.noteText.trimmed());
    return body;
}

void CollectionModel::setCustomerFile(const QVariant& file) {
    // Openers pass the file as its JSON text: through QML, kuruş would become doubles and round beyond 2^53.
    if (file.typeId() == QMetaType::QString) {
        // Text that does not parse becomes an empty object, which the Json overload then stores as
        // the file.
        setCustomerFile(parseJson(file.toString().toUtf8()).value_or(Json::object()));
        return;
    }
    setCustomerFile(fromQmlValue(file));
}

void CollectionModel::setCustomerFile(Json file) {
    // Anything that is not an object is replaced by an empty one, so memberOf below always reads
    // an object.
    m_file = file.is_object() ? std::move(file) : Json::object();
    const Sale sale = Sale::fromJson(memberOf(m_file, "sale"));
    // When the difference cannot be formed, the result holds no value. headline shows it through
    // formatCheckedMoney, and buildFilePaymentRequest refuses every amount with the
    // unreadable-remainder text.
    m_remaining = checkedSub(sale.totalKurus, sale.paidKurus);
    Q_EMIT customerFileChanged();
}

QString CollectionModel::headline() const {
    return jsonText(memberOf(m_file, "customerName")) + QStringLiteral(" · Kalan ") +
           formatCheckedMoney(m_remaining);
}

QVariantList CollectionModel::methods() const {
    return paymentMethodChoices(collectionMethods()).items();
}

void CollectionModel::setAmountText(const QString& text) {
    // editInput receives inputsEnabled, so edits are ignored while saving or while a sent body is
    // pending. changed fires only when an edit was made.
    if (editInput(inputsEnabled(), m_input.amountText, text)) {
        Q_EMIT changed();
    }
}

void CollectionModel::setNoteText(const QString& text) {
    if (editInput(inputsEnabled(), m_input.noteText, text)) {
        Q_EMIT changed();
    }
}

void CollectionModel::setMethod(const QString& method) {
    // Unknown names are dropped, so m_input.method always stays one of collectionMethods.
    if (!inputsEnabled() || method == m_input.method || !collectionMethods().contains(method)) {
        return;
    }
    m_input.method = method;
    // Destinations are filtered by method, so switching clears the choice; chosen() and
    // destinationIndex would otherwise point at nothing.
    m_input.destinationId.reset();
    Q_EMIT changed();
}

int CollectionModel::methodIndex() const {
    return static_cast<int>(collectionMethods().indexOf(m_input.method));
}

std::vector<const PaymentDestination*> CollectionModel::fitting() const {
    std::vector<const PaymentDestination*> list;
    for (const PaymentDestination& d : m_destinations) {
        // Keeps the loaded order. The pointers refer into m_destinations and stay valid only until
        // the next successful load clears it.
        if (d.kind == m_input.method) {
            list.push_back(&d);
        }
    }
    return list;
}

ChoiceList CollectionModel::destinationChoices() const {
    ChoiceList choices;
    for (const PaymentDestination* d : fitting()) {
        choices.add(d->id, d->label);
    }
    return choices;
}

QVariantList CollectionModel::destinations() const {
    return destinationChoices().items();
}

void CollectionModel::setDestinationId(const QString& id) {
    if (!inputsEnabled() || id == destinationId()) {
        return;
    }
    // An empty id clears the choice instead of storing an empty string, so chosen() and the cash
    // check agree.
    m_input.destinationId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    Q_EMIT changed();
}

const PaymentDestination* CollectionModel::chosen() const {
    if (!m_input.destinationId) {
        return nullptr;
    }
    // Searching only the fitting list means an id kept from another method, or one no longer
    // loaded, resolves to none.
    for (const PaymentDestination* d : fitting()) {
        if (d->id == *m_input.destinationId) {
            return d;
        }
    }
    return nullptr;
}

int CollectionModel::destinationIndex() const {
    return destinationChoices().indexOf(m_input.destinationId);
}

QString CollectionModel::destinationLabel() const {
    return m_input.method == kTransfer ? QStringLiteral("Havale hangi hesaba geldi?")
                                       : QStringLiteral("Hangi POS / mail order?");
}

bool CollectionModel::showsDestination() const {
    return m_input.method != kCash;
}

bool CollectionModel::showsDefineButton() const {
    // Shown only once loading has finished and the chosen non-cash method has no active
    // destination, so it does not flash during the first load.
    return showsDestination() && !m_loading && fitting().empty();
}

QString CollectionModel::beneficiary() const {
    const PaymentDestination* d = chosen();
    return d ? d->beneficiary : QString();
}

QString CollectionModel::iban() const {
    const PaymentDestination* d = chosen();
    return d ? d->iban : QString();
}

QString CollectionModel::notice() const {
    if (m_input.method == QLatin1String("SUPPLIER_POS")) {
        return QStringLiteral(
            "Bu çekim müşterinin borcunu ve seçilen esnafa olan borcunuzu aynı anda azaltır. Dükkân kasasına "
            "para girişi oluşturmaz.");
    }
    if (m_input.method == QLatin1String("MAIL_ORDER")) {
        return QStringLiteral(
            "Ödeme kaydedilir. Maskelenmiş slip, fatura belgesi ve fatura numarası tamamlanana kadar belge "
            "takibi açık kalır. Kart numarası veya CVV girilmez.");
    }
    return {};
}

QString CollectionModel::saveLabel() const {
    if (m_busy) {
        return QStringLiteral("Kaydediliyor…");
    }
    // A cached body means the last send's outcome is unknown, so the button offers to send the
    // same body again.
    return m_cachedRequest ? QStringLiteral("Aynı ödemeyi yeniden dene") : QStringLiteral("Ödemeyi kaydet");
}

void CollectionModel::start() {
    // A remainder that could not be read leaves the amount empty rather than filling in a figure.
    m_input.amountText = m_remaining ? formatKurus(*m_remaining) : QString();
    Q_EMIT changed();
    loadPaymentDestinations();
}

QCoro::Task<void> CollectionModel::loadPaymentDestinations(bool showProgress) {
    // Without a session m_loading keeps its value, and it starts true.
    if (!m_session) {
        co_return;
    }
    QPointer<CollectionModel> self(this);
    // The refresh after the destinations dialog passes false, so the form does not switch back
    // into its loading state.
    if (showProgress && !m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }
    const ApiPath path{"payment-destinations"};
    auto task = m_session->apiClient().getList(path);
    auto taskAttempt = attempt(std::move(task));
    const Outcome<Json> list = co_await std::move(taskAttempt);
    // After markClosed the answer is dropped entirely and m_loading is left as it was.
    if (!self || m_closed) {
        co_return;
    }
    if (list.ok()) {
        // Cleared only on success, so a failed load keeps the earlier list and only sets the
        // error.
        m_destinations.clear();
        for (const Json& item : list.value()) {
            PaymentDestination d = PaymentDestination::fromJson(item);
            if (d.active) {
                m_destinations.push_back(std::move(d));
            }
        }
    } else {
        m_error = list.errorText();
    }
    m_loading = false;
    Q_EMIT changed();
}

void CollectionModel::submit() {
    // saveEnabled mirrors this check for the view.
    if (!m_busy && !m_loading) {
        submitCollection();
    }
}

QCoro::Task<void> CollectionModel::submitCollection() {
    // Checked here as well, so a direct call of submitCollection is refused without the
    // permission.
    if (m_busy || !m_session || !m_session->hasPermission(QStringLiteral("currentAccount.mutate"))) {
        co_return;
    }
    QPointer<CollectionModel> self(this);
    // An existing cached body is sent again unchanged, so a retry carries the same operation
    // identifier as the first send.
    if (!m_cachedRequest) {
        try {
            m_cachedRequest = buildFilePaymentRequest(ApiClient::newOperationId(), m_input, m_remaining);
        } catch (const std::exception& e) {
            // A failed check leaves m_cachedRequest empty, so the inputs stay editable for a
            // correction.
            m_error = errorText(e);
            Q_EMIT changed();
            co_return;
        }
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    const QString method = QStringLiteral("POST");
    // Copied before the await, so the body handed to afterSave is the one that was sent.
    const Json body = *m_cachedRequest;
    const ApiPath path{"customer-files", jsonText(memberOf(m_file, "id")), "payments"};
    const QString label = textOrNone(m_file, "customerName").value_or(QString());
    auto task = sendJournalledWrite(this, m_session, method, path, body, label);
    const Outcome<Json> outcome = co_await std::move(task);
    if (!self) {
        co_return;
    }
    if (afterSave(outcome, m_cachedRequest, body) == AfterSave::Close) {
        // Stays busy while the dialog closes.
        Q_EMIT closeRequested();
        co_return;
    }
    m_error = outcome.errorText();
    // The reload finishes before busy clears, so the clerk sees the server's remainder before
    // trying again.
    if (reloadsAfter(outcome.failure())) {
        // The file as the server now holds it: what is still owed after that answer.
        auto reloading = reloadFile();
        co_await std::move(reloading);
        if (!self) {
            co_return;
        }
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> CollectionModel::reloadFile() {
    QPointer<CollectionModel> self(this);
    const ApiPath path{"customer-files", jsonText(memberOf(m_file, "id"))};
    auto loading = m_session->apiClient().getJson(path);
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> loaded = co_await std::move(loadingAttempt);
    // A failed reload changes nothing: the save's error stays shown and the old remainder stands.
    if (!self || m_closed || !loaded.ok()) {
        co_return;
    }
    // The remainder and its check follow the server; the amount stays as the clerk typed it.
    setCustomerFile(std::move(loaded.value()));
}

void CollectionModel::defineDestinations() {
    if (inputsEnabled()) {
        openPaymentDestinations();
    }
}

QCoro::Task<void> CollectionModel::openPaymentDestinations() {
    // m_defining keeps a second dialog from opening while one is already open.
    if (m_defining || !m_session || !kPaymentDestinationsDialog.offered()) {
        co_return;
    }
    QPointer<CollectionModel> self(this);
    m_defining = true;
    QString failure;
    try {
        auto shown = runPaymentDestinationsDialog(this, m_session);
        co_await std::move(shown);
    } catch (const std::exception& e) {
        // A dialog failure is kept for display, but the destinations still load again afterwards.
        failure = errorText(e);
    }
    if (!self) {
        co_return;
    }
    // Reset before the closed check, so only a destroyed model skips it.
    m_defining = false;
    if (m_closed) {
        co_return;
    }
    if (!failure.isEmpty()) {
        m_error = failure;
        Q_EMIT changed();
    }
    // false keeps the form out of its loading state during this refresh.
    auto loading = loadPaymentDestinations(false);
    co_await std::move(loading);
}

}  // namespace pelvoran::sales
