/*
 * Reads payment destinations from server JSON, turns them into list entries, and runs the add or
 * edit form along with the list dialog that opens it. PaymentDestinationsModel loads the list
 * through its loader. When a form is asked for, it fetches the parties, creates a
 * PaymentDestinationForm, waits for its dialog to close and then reloads. The form keeps its
 * inputs in m_input and builds the request body once, at the first save, holding it in
 * m_cachedRequest. Inputs stay locked, and a repeated save resends that same body with the same
 * operationId until afterSave lets it go. The kind decides whether the IBAN or the counterparty
 * reaches the body.
 */
#include "sales/paymentdestinations.h"

#include "core/forms/dialogs.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "sales/records.h"

namespace pelvoran::sales {
namespace {

const QString kTransfer = QStringLiteral("TRANSFER");
const QString kSupplierPos = QStringLiteral("SUPPLIER_POS");

// Built once on first use from paymentDestinationKinds(). The form's kinds list, kindIndex and the
// offers check in setKind therefore share one order and one set of four codes.
const ChoiceList& kindChoices() {
    static const ChoiceList choices = paymentMethodChoices(paymentDestinationKinds());
    return choices;
}

}  // namespace

PaymentDestination PaymentDestination::fromJson(const Json& value) {
    PaymentDestination d;
    d.id = valueText(value, "id");
    d.kind = valueText(value, "kind");
    d.label = valueText(value, "label");
    d.beneficiary = valueText(value, "beneficiary");
    d.iban = valueText(value, "iban");
    d.counterpartyId = textOrNone(value, "counterpartyId");
    d.counterpartyName = valueText(memberOf(value, "counterparty"), "name");
    const Json& active = memberOf(value, "active");
    // inUse is false only for an explicit false: a missing, null or non-boolean "active" counts as
    // in use. active is true only for an explicit true. For example, no "active" member gives
    // inUse true and active false.
    d.inUse = !(active.is_boolean() && !active.get<bool>());
    d.active = active.is_boolean() && active.get<bool>();
    // For a non-object value, raw keeps its default empty object, so raw is always an object when
    // toVariant(d.raw) builds the list entry's "record".
    if (value.is_object()) {
        d.raw = value;
    }
    return d;
}

const QStringList& paymentDestinationKinds() {
    static const QStringList kinds{kTransfer, QStringLiteral("OWN_POS"), kSupplierPos,
                                   QStringLiteral("MAIL_ORDER")};
    return kinds;
}

PaymentDestinationLines paymentDestinationLines(const PaymentDestination& destination) {
    PaymentDestinationLines lines;
    // The " · Pasif" suffix follows inUse, so a record without an "active" member is shown without
    // it.
    lines.title = destination.inUse ? destination.label : destination.label + QStringLiteral(" · Pasif");
    lines.detail = paymentMethodLabel(destination.kind) + QStringLiteral(" · ") + destination.beneficiary;
    // The party name wins over the IBAN; with neither, extra is the empty string.
    if (!destination.counterpartyName.isEmpty()) {
        lines.extra = destination.counterpartyName;
    } else {
        lines.extra = destination.iban;
    }
    return lines;
}

Json buildPaymentDestinationRequest(const QString& operationId, const PaymentDestinationInput& input,
                                    bool editing) {
    const QString label = input.label.trimmed();
    // The length is measured after trimming, so " a " (one character) is refused.
    // savePaymentDestination catches the ApiError and shows kDestinationLabelText through
    // setError.
    if (label.size() < 2) {
        throw ApiError(kDestinationLabelText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["kind"] = toStd(input.kind);
    body["label"] = toStd(label);
    body["beneficiary"] = toStd(input.beneficiary.trimmed());
    // Kinds other than TRANSFER send an empty string instead of leaving the key out, so "iban" is
    // present in every body.
    body["iban"] = input.kind == kTransfer ? toStd(input.iban.trimmed()) : std::string();
    // This is a JSON null unless the kind is SUPPLIER_POS and a party was chosen; a party left in
    // the inputs under another kind is not sent.
    body["counterpartyId"] =
        input.kind == kSupplierPos && input.counterpartyId ? Json(toStd(*input.counterpartyId)) : Json();
    // Only an edit sends "active"; a new destination's body has no such key.
    if (editing) {
        body["active"] = input.active;
    }
    return body;
}

// ---- PaymentDestinationForm

PaymentDestinationForm::PaymentDestinationForm(SessionController* session, std::optional<Json> destination,
                                               const Json& parties, QObject* parent)
    : QObject(parent), m_session(session) {
    if (destination) {
        const PaymentDestination d = PaymentDestination::fromJson(*destination);
        // A record without a kind falls back to TRANSFER, the first kind offered.
        m_input.kind = d.kind.isEmpty() ? kTransfer : d.kind;
        m_input.label = d.label;
        m_input.beneficiary = d.beneficiary;
        m_input.iban = d.iban;
        m_input.counterpartyId = d.counterpartyId;
        // Taken from inUse, not active, so a record lacking "active" opens with the switch on.
        m_input.active = d.inUse;
        m_destination = d;
    }
    // Parties keep their list order; partyIndex looks the chosen id up among them.
    for (const Party& party : Party::listFromJson(parties)) {
        m_parties.add(party.id, party.name);
    }
}

QString PaymentDestinationForm::title() const {
    return editing() ? QStringLiteral("Ödeme hesabını düzenle") : QStringLiteral("Ödeme hesabı / POS ekle");
}

QVariantList PaymentDestinationForm::kinds() const {
    return kindChoices().items();
}

void PaymentDestinationForm::setKind(const QString& kind) {
    // Ignored while saving or while a body is held, for the current kind, and for any code outside
    // the four kinds.
    if (!inputsEnabled() || kind == m_input.kind || !kindChoices().offers(kind)) {
        return;
    }
    m_input.kind = kind;
    // Any kind change drops the chosen party, so returning to SUPPLIER_POS starts with none
    // selected.
    m_input.counterpartyId.reset();
    Q_EMIT changed();
}

int PaymentDestinationForm::kindIndex() const {
    return kindChoices().indexOf(m_input.kind);
}

void PaymentDestinationForm::setLabelText(const QString& text) {
    // The enabled flag goes to editInput along with the field; changed is emitted only when
    // editInput returns true.
    if (editInput(inputsEnabled(), m_input.label, text)) {
        Q_EMIT changed();
    }
}

void PaymentDestinationForm::setBeneficiaryText(const QString& text) {
    if (editInput(inputsEnabled(), m_input.beneficiary, text)) {
        Q_EMIT changed();
    }
}

void PaymentDestinationForm::setIbanText(const QString& text) {
    if (editInput(inputsEnabled(), m_input.iban, text)) {
        Q_EMIT changed();
    }
}

void PaymentDestinationForm::setCounterpartyId(const QString& id) {
    if (!inputsEnabled() || id == counterpartyId()) {
        return;
    }
    // An empty id clears the party instead of storing "". counterpartyId() maps none back to "",
    // so the equality check above treats none and "" alike.
    m_input.counterpartyId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    Q_EMIT changed();
}

int PaymentDestinationForm::partyIndex() const {
    return m_parties.indexOf(m_input.counterpartyId);
}

void PaymentDestinationForm::setActive(bool active) {
    if (editInput(inputsEnabled(), m_input.active, active)) {
        Q_EMIT changed();
    }
}

bool PaymentDestinationForm::showsIban() const {
    return m_input.kind == kTransfer;
}

bool PaymentDestinationForm::showsSupplier() const {
    return m_input.kind == kSupplierPos;
}

QString PaymentDestinationForm::saveLabel() const {
    return m_saving ? QStringLiteral("Kaydediliyor…") : QStringLiteral("Kaydet");
}

void PaymentDestinationForm::setError(const QString& error) {
    m_error = error;
    Q_EMIT changed();
}

void PaymentDestinationForm::submit() {
    // The coroutine runs without being awaited here; its own first check repeats this guard.
    if (!m_saving) {
        savePaymentDestination();
    }
}

QCoro::Task<void> PaymentDestinationForm::savePaymentDestination() {
    if (m_saving || !m_session) {
        co_return;
    }
    // The form can be deleted while the request is in flight; self is checked after the await
    // before any member is touched.
    QPointer<PaymentDestinationForm> self(this);
    // Built only when no body is held. After an unknown outcome, the next save resends the same
    // body, with the same operationId, instead of building a new one from the inputs.
    if (!m_cachedRequest) {
        try {
            m_cachedRequest = buildPaymentDestinationRequest(ApiClient::newOperationId(), m_input, editing());
        } catch (const std::exception& e) {
            // A too-short label stops here with the error shown. m_saving was never set and no
            // body is held, so the inputs stay editable.
            setError(errorText(e));
            co_return;
        }
    }
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    const QString method = editing() ? QStringLiteral("PATCH") : QStringLiteral("POST");
    // This copy taken before the await is what is sent, and it is handed to afterSave together
    // with m_cachedRequest once the outcome is known.
    const Json body = *m_cachedRequest;
    // The edit path carries the record's id; m_destination is set exactly when editing() is true,
    // so the dereference only runs for an edit.
    const ApiPath path =
        editing() ? ApiPath{"payment-destinations", m_destination->id} : ApiPath{"payment-destinations"};
    auto task = sendJournalledWrite(this, m_session, method, path, body);
    const Outcome<Json> outcome = co_await std::move(task);
    if (!self) {
        co_return;
    }
    // afterSave decides from the outcome whether the form closes. Otherwise saving ends and the
    // outcome's error text is shown, while the inputs stay locked for as long as m_cachedRequest
    // still holds a body.
    if (afterSave(outcome, m_cachedRequest, body) == AfterSave::Close) {
        // Stays locked while the form closes.
        Q_EMIT closeRequested();
        co_return;
    }
    m_saving = false;
    setError(outcome.errorText());
}

// ---- PaymentDestinationsModel

namespace {

// Loader for the model's list. It fails with StateError once the session is gone. Otherwise it
// maps each array item through fromJson and paymentDestinationLines into a map of id, title,
// detail, extra and the raw record, and that record is what openDestinationForm later receives
// back.
QCoro::Task<QVariant> loadDestinations(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"payment-destinations"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    QVariantList entries;
    for (const Json& item : list) {
        const PaymentDestination d = PaymentDestination::fromJson(item);
        const PaymentDestinationLines lines = paymentDestinationLines(d);
        entries.append(QVariantMap{{QStringLiteral("id"), d.id},
                                   {QStringLiteral("title"), lines.title},
                                   {QStringLiteral("detail"), lines.detail},
                                   {QStringLiteral("extra"), lines.extra},
                                   {QStringLiteral("record"), toVariant(d.raw)}});
    }
    co_return QVariant(entries);
}

}  // namespace

PaymentDestinationsModel::PaymentDestinationsModel(QObject* parent) : AccountsModel(parent) {
    // The lambda reads m_session at each load, so a session set after construction is the one
    // used.
    loader()->setLoader([this] { return loadDestinations(m_session); });
}

void PaymentDestinationsModel::setFormOpen(bool open) {
    if (m_opening != open) {
        m_opening = open;
        Q_EMIT formOpenChanged();
    }
}

void PaymentDestinationsModel::openDestinationForm(const QVariant& destination) {
    // An undefined or null value from QML opens the form for a new destination.
    const bool isNew = !destination.isValid() || destination.isNull();
    showDestinationForm(isNew ? std::nullopt : std::optional<Json>(fromQmlValue(destination)));
}

QCoro::Task<void> PaymentDestinationsModel::showDestinationForm(std::optional<Json> destination) {
    // m_opening blocks a second form while one is being prepared or shown. Nothing opens after
    // markClosed, without a session, or when canMutate() is false.
    if (m_opening || m_closed || !m_session || !canMutate()) {
        co_return;
    }
    QPointer<PaymentDestinationsModel> self(this);
    setFormOpen(true);
    const ApiPath partiesPath{"parties"};
    auto partiesTask = m_session->apiClient().getList(partiesPath);
    // attempt turns a failed request into an Outcome instead of an exception, so formOpen can be
    // reset below.
    auto partiesTaskAttempt = attempt(std::move(partiesTask));
    const Outcome<Json> parties = co_await std::move(partiesTaskAttempt);
    if (!self) {
        co_return;
    }
    // The list dialog may have closed while the parties loaded; in that case the form is never
    // created.
    if (m_closed) {
        setFormOpen(false);
        co_return;
    }
    if (!parties.ok()) {
        setFormOpen(false);
        showMessage(parties.errorText());
        co_return;
    }
    // Parented to the model, so the form is deleted with it at the latest; runModelDialog shows it
    // under the QML name "form".
    auto* form = new PaymentDestinationForm(m_session, std::move(destination), parties.value(), this);
    auto shown =
        runModelDialog(this, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/PaymentDestinationForm.qml")),
                       QStringLiteral("form"), form);
    auto closing = attempt(std::move(shown));
    const Outcome<void> closed = co_await std::move(closing);
    if (!self) {
        co_return;
    }
    // formOpen drops whether the dialog ended cleanly or failed. The list reloads after every form
    // unless the list dialog has closed.
    setFormOpen(false);
    if (!closed.ok()) {
        showMessage(closed.errorText());
    }
    if (!m_closed) {
        reload();
    }
}

}  // namespace pelvoran::sales
