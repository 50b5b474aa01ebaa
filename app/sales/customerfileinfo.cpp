/*
 * Backs the file-info dialog. The form copies the file's JSON into its fields, loads the party
 * list, and on save sends one journalled PATCH to the customer file. The body is built at the
 * first save and kept in m_cached. While it is kept, editable() is false, so every setter and
 * chooser ignores input, and another press resends that same body. afterSave, given the outcome
 * and the cache, decides whether the dialog closes, recording the server's answer, or stays open
 * with the error shown. showCustomerFileInfoDialog creates the form, starts the party load, runs
 * the QML dialog and returns the answer only when a save closed it.
 */
#include "sales/customerfileinfo.h"

#include <QDate>

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "sales/records.h"

namespace pelvoran::sales {

namespace {

// Built on first call and shared by every form; kindIndex and chooseKind both index into this same
// order.
const ChoiceList& kindChoices() {
    static const ChoiceList kinds{
        {QStringLiteral("VEHICLE"), QStringLiteral("Araç geldi / montaj")},
        {QStringLiteral("COUNTER_SALE"), QStringLiteral("Camı alıp gidiyor / tezgâh satışı")}};
    return kinds;
}

// An absent value becomes an explicit JSON null in the body, not a missing key.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

}  // namespace

// kind falls back to VEHICLE when the file has none. linkedToSale is fixed here from the presence
// of saleId and never changes afterwards.
CustomerFileInfoForm::CustomerFileInfoForm(SessionController* session, Json file, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_file(std::move(file)),
      m_customerName(textOrEmpty(m_file, "customerName")),
      m_plate(textOrEmpty(m_file, "vehiclePlate")),
      m_vehicleName(textOrEmpty(m_file, "vehicleName")),
      m_note(textOrEmpty(m_file, "note")),
      m_kind(textOrNone(m_file, "kind").value_or(QStringLiteral("VEHICLE"))),
      m_counterpartyId(textOrNone(m_file, "counterpartyId")),
      m_linkedToSale(textOrNone(m_file, "saleId").has_value()) {
    // Only the first ten characters are kept, so a date-time value keeps just its yyyy-MM-dd part,
    // the form the picker parses and the save sends.
    if (const std::optional<QString> due = textOrNone(m_file, "dueDate")) {
        m_dueDate = due->left(10);
    }
}

void CustomerFileInfoForm::setCustomerName(const QString& text) {
    // The name is locked both by a pending save and by a link to a sale, matching the same rule in
    // chooseParty.
    if (m_customerName != text && editable() && !m_linkedToSale) {
        m_customerName = text;
        Q_EMIT changed();
    }
}

void CustomerFileInfoForm::setPlate(const QString& text) {
    if (m_plate != text && editable()) {
        m_plate = text;
        Q_EMIT changed();
    }
}

void CustomerFileInfoForm::setVehicleName(const QString& text) {
    if (m_vehicleName != text && editable()) {
        m_vehicleName = text;
        Q_EMIT changed();
    }
}

void CustomerFileInfoForm::setNote(const QString& text) {
    if (m_note != text && editable()) {
        m_note = text;
        Q_EMIT changed();
    }
}

int CustomerFileInfoForm::kindIndex() const {
    return kindChoices().indexOf(m_kind);
}

QVariantList CustomerFileInfoForm::kindItems() const {
    return kindChoices().items();
}

// Rebuilt on each call. Index 0 is always the empty id. When the file's own counterparty is not
// among the loaded parties (for instance before loadParties answers), it is inserted at index 1
// with the file's counterparty name or a fallback label, so partyIndex can still point at it.
ChoiceList CustomerFileInfoForm::partyChoices() const {
    ChoiceList choices{{QString(), QStringLiteral("Müşteri · cariye bağlı değil")}};
    const bool listed =
        m_counterpartyId && std::any_of(m_parties.begin(), m_parties.end(), [this](const Json& party) {
            return textOrNone(party, "id") == m_counterpartyId;
        });
    if (m_counterpartyId && !listed) {
        const QString name = textOrEmpty(memberOf(m_file, "counterparty"), "name");
        choices.add(*m_counterpartyId, name.isEmpty() ? QStringLiteral("Seçili cari") : name);
    }
    for (const Json& party : m_parties) {
        choices.add(textOrEmpty(party, "id"), textOrEmpty(party, "name"));
    }
    return choices;
}

QVariantList CustomerFileInfoForm::partyItems() const {
    return partyChoices().items();
}

int CustomerFileInfoForm::partyIndex() const {
    // No party is the first entry.
    return std::max(0, partyChoices().indexOf(m_counterpartyId.value_or(QString())));
}

QString CustomerFileInfoForm::primaryLabel() const {
    if (m_busy) {
        return QStringLiteral("Kaydediliyor…");
    }
    // While a body is cached, the button resends it unchanged, so the label announces a repeat of
    // the same operation.
    return m_cached ? QStringLiteral("Aynı işlemi yeniden dene") : QStringLiteral("Kaydet");
}

void CustomerFileInfoForm::chooseKind(int index) {
    // An index with no value leaves the kind as it is.
    const std::optional<QString> kind = kindChoices().valueAt(index);
    if (!editable() || !kind) {
        return;
    }
    m_kind = *kind;
    Q_EMIT changed();
}

void CustomerFileInfoForm::chooseParty(int index) {
    const std::optional<QString> chosen = partyChoices().valueAt(index);
    if (!editable() || m_linkedToSale || !chosen) {
        return;
    }
    const QString& value = *chosen;
    // The empty entry only drops the link; the typed name and the kind stay.
    if (value.isEmpty()) {
        m_counterpartyId.reset();
    } else {
        const auto party = std::find_if(m_parties.begin(), m_parties.end(),
                                        [&value](const Json& p) { return textOrNone(p, "id") == value; });
        if (party == m_parties.end()) {
            return;  // the file's own party, missing from the list: nothing changes
        }
        // Choosing a party overwrites the customer name with the party's name and forces the
        // counter-sale kind.
        m_counterpartyId = value;
        m_customerName = textOrEmpty(*party, "name");
        m_kind = QStringLiteral("COUNTER_SALE");
    }
    Q_EMIT changed();
}

void CustomerFileInfoForm::clearDueDate() {
    if (editable() && m_dueDate) {
        m_dueDate.reset();
        Q_EMIT changed();
    }
}

void CustomerFileInfoForm::setDueDate(QDate date) {
    if (editable() && date.isValid()) {
        // Stored in the same yyyy-MM-dd form the constructor keeps and the save sends.
        m_dueDate = date.toString(QStringLiteral("yyyy-MM-dd"));
        Q_EMIT changed();
    }
}

void CustomerFileInfoForm::pickDueDate(QObject* context) {
    if (editable()) {
        // Started and not awaited; pickDueDateNow guards itself against the form being destroyed
        // while the picker is open.
        pickDueDateNow(context);
    }
}

QCoro::Task<void> CustomerFileInfoForm::pickDueDateNow(QPointer<QObject> context) {
    QPointer<CustomerFileInfoForm> self(this);
    // A stored date that does not parse falls back to the shop's today, as does no date at all.
    QDate initial = m_dueDate ? QDate::fromString(*m_dueDate, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!initial.isValid()) {
        initial = shopToday(m_session);
    }
    auto picking = showDatePicker(context, initial);
    auto pickingAttempt = attempt(std::move(picking));
    const Outcome<std::optional<QDate>> chosen = co_await std::move(pickingAttempt);
    // The form may be gone once the picker closes; this check stops before any member is touched.
    if (!self) {
        co_return;
    }
    // A failed picker goes to the error line, and an empty choice (cancelled) changes nothing.
    // setDueDate rechecks editable, so a save started during picking keeps its body.
    if (!chosen.ok()) {
        setError(chosen.errorText());
    } else if (chosen.value()) {
        setDueDate(*chosen.value());
    }
}

void CustomerFileInfoForm::setError(const QString& error) {
    if (m_error != error) {
        m_error = error;
        Q_EMIT changed();
    }
}

// m_loadingParties starts true and keeps saveEnabled false until this finishes. Without a session
// it returns early and the flag stays true, so saving stays disabled.
QCoro::Task<void> CustomerFileInfoForm::loadParties() {
    QPointer<CustomerFileInfoForm> self(this);
    if (!m_session) {
        co_return;
    }
    auto loading = m_session->apiClient().getList("parties");
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> parties = co_await std::move(loadingAttempt);
    if (!self) {
        co_return;
    }
    if (parties.ok()) {
        m_parties = std::move(parties.value());
    } else {
        // Written directly because the single changed() below announces both the list and the
        // error.
        m_error = parties.errorText();
    }
    m_loadingParties = false;
    Q_EMIT changed();
}

void CustomerFileInfoForm::save() {
    saveNow();
}

QCoro::Task<void> CustomerFileInfoForm::saveNow() {
    // Returns silently, with no error shown, when busy, when the session is gone or when the
    // permission is missing.
    if (m_busy || !m_session || !m_session->hasPermission(QStringLiteral("sale.create"))) {
        co_return;
    }
    // Only the first attempt validates and builds the body. Later presses reuse it whole,
    // including its operationId, so a retry after an unclear outcome repeats the same operation.
    if (!m_cached) {
        const QString name = m_customerName.trimmed();
        // The trimmed name needs at least two characters: "A" is refused and "Al" accepted.
        if (name.size() < 2) {
            setError(QStringLiteral("Müşteri / teslim alacak kişi adını girin."));
            co_return;
        }
        Json body = Json::object();
        body["operationId"] = toStd(ApiClient::newOperationId());
        body["customerName"] = toStd(name);
        body["counterpartyId"] = textOrNull(m_counterpartyId);
        body["kind"] = toStd(m_kind);
        body["vehiclePlate"] = toStd(m_plate.trimmed());
        body["vehicleName"] = toStd(m_vehicleName.trimmed());
        body["note"] = toStd(m_note.trimmed());
        body["dueDate"] = textOrNull(m_dueDate);
        m_cached = std::move(body);
    }
    QPointer<CustomerFileInfoForm> self(this);
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    const ApiPath path{"customer-files", textOrEmpty(m_file, "id")};
    const Json body = *m_cached;
    auto patching = sendJournalledWrite(this, m_session, QStringLiteral("PATCH"), path, body,
                                        textOrEmpty(m_file, "customerName"));
    Outcome<Json> outcome = co_await std::move(patching);
    if (!self) {
        co_return;
    }
    m_busy = false;
    // On Close, the cache is dropped and the answer kept, null when the outcome itself failed.
    // Otherwise the error is shown, and what afterSave left in m_cached decides whether the next
    // press resends.
    if (afterSave(outcome, m_cached, body) == AfterSave::Close) {
        m_cached.reset();
        m_saved = true;
        m_answer = outcome.ok() ? outcome.value() : Json(nullptr);
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    m_error = outcome.errorText();
    Q_EMIT changed();
}

QCoro::Task<std::optional<Json>> showCustomerFileInfoDialog(QObject* context, SessionController* session,
                                                            Json file) {
    // Created without a parent and handed to runModelDialog. The party load starts first, so Save
    // stays disabled until the list answers.
    auto* form = new CustomerFileInfoForm(session, std::move(file));
    form->loadParties();
    auto shown =
        runModelDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/CustomerFileInfoDialog.qml")),
                       QStringLiteral("form"), form, [](const CustomerFileInfoForm& closed) {
                           // The dialog yields the server's answer only after a save closed it;
                           // any other close gives nothing.
                           return closed.saved() ? std::optional<Json>(closed.answer()) : std::nullopt;
                       });
    co_return co_await std::move(shown);
}

}  // namespace pelvoran::sales
