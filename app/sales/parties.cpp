/*
 * Turns party and ledger records into the text the parties page shows, builds the body of a ledger
 * movement, and drives the page's three dialogs. PartiesModel loads cards through its loader and
 * opens the new-party record form, the movement dialog backed by PartyMovement, and the ledger
 * dialog backed by PartyLedger. It reloads the list after the first two close. Writes go through
 * the journalled write helpers with one operation identifier for each showing of a dialog, so a
 * retry reuses it.
 */
#include "sales/parties.h"

#include "core/forms/dialogs.h"
#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"

namespace pelvoran::sales {
namespace {

// Rebuilds a Party from the record entry that loadParties stores on each card.
Party partyFrom(const QVariant& record) {
    return Party::fromJson(fromQmlValue(record));
}

}  // namespace

QString ledgerKindLabel(const QString& code) {
    // Covers every code a ledger entry can carry, including those the movement dialog cannot
    // create, such as sales, cancellations and POS offsets.
    static const ChoiceList labels = {
        {QStringLiteral("SALE"), QStringLiteral("Ürün satışı")},
        {QStringLiteral("COLLECTION"), QStringLiteral("Tahsilat")},
        {QStringLiteral("PAYMENT"), QStringLiteral("Ödeme")},
        {QStringLiteral("PURCHASE"), QStringLiteral("Alış borcu")},
        {QStringLiteral("RECEIVABLE_OPENING"), QStringLiteral("Açılış alacağı")},
        {QStringLiteral("PAYABLE_OPENING"), QStringLiteral("Açılış borcu")},
        {QStringLiteral("CUSTOMER_REFUND"), QStringLiteral("Müşteriye iade")},
        {QStringLiteral("SUPPLIER_REFUND"), QStringLiteral("Tedarikçiden iade")},
        {QStringLiteral("PURCHASE_RETURN"), QStringLiteral("Alış iadesi")},
        {QStringLiteral("SALE_CANCEL"), QStringLiteral("Satış iptali")},
        {QStringLiteral("SALE_RETURN"), QStringLiteral("Satış iadesi")},
        {QStringLiteral("REFUND"), QStringLiteral("Ödeme iadesi")},
        {QStringLiteral("POS_OFFSET_PAYMENT"), QStringLiteral("Müşteri kartıyla esnafa borç ödemesi")},
        {QStringLiteral("POS_OFFSET_REVERSAL"), QStringLiteral("Esnaf POS mahsubu iadesi")},
    };
    // An unlisted code falls back to itself, so NEW_KIND is shown as NEW_KIND.
    return labels.textOf(code).value_or(code);
}

const ChoiceList& ledgerMovementKinds() {
    // Only these kinds can be created by hand, because setKind refuses any other code. COLLECTION
    // comes first, matching LedgerMovementInput's default.
    static const ChoiceList kinds = {
        {QStringLiteral("COLLECTION"), QStringLiteral("Müşteriden tahsilat")},
        {QStringLiteral("PAYMENT"), QStringLiteral("Tedarikçiye ödeme")},
        {QStringLiteral("PURCHASE"), QStringLiteral("Alış borcu (stok eklemez)")},
        {QStringLiteral("RECEIVABLE_OPENING"), QStringLiteral("Açılış · Bizim alacağımız")},
        {QStringLiteral("PAYABLE_OPENING"), QStringLiteral("Açılış · Bizim borcumuz")},
        {QStringLiteral("CUSTOMER_REFUND"), QStringLiteral("Müşteriye para iadesi")},
        {QStringLiteral("SUPPLIER_REFUND"), QStringLiteral("Tedarikçiden para iadesi")},
        {QStringLiteral("PURCHASE_RETURN"), QStringLiteral("Alış iadesi (stok değiştirmez)")},
    };
    return kinds;
}

const ChoiceList& ledgerPaymentMethods() {
    // CASH comes first, matching LedgerMovementInput's default, and setPaymentMethod refuses codes
    // outside this list.
    static const ChoiceList methods = {
        {QStringLiteral("CASH"), QStringLiteral("Nakit")},
        {QStringLiteral("CARD"), QStringLiteral("Kart")},
        {QStringLiteral("TRANSFER"), QStringLiteral("Havale / EFT")},
    };
    return methods;
}

PartyCard partyCard(const Party& party) {
    PartyCard card;
    card.name = party.name;
    const Json& phone = memberOf(party.raw, "phone");
    // Only a non-empty string phone is formatted; in any other case phones stays empty.
    if (phone.is_string() && !phone.get<std::string>().empty()) {
        card.phones = formatPhoneList(fromStd(phone.get<std::string>()));
    }
    // The optional balance goes to formatCheckedMoney as it is, so a missing one is not read as
    // zero here.
    card.receivable = QStringLiteral("Alacağımız: ") + formatCheckedMoney(party.receivableKurus);
    card.payable = QStringLiteral("Borcumuz: ") + formatCheckedMoney(party.payableKurus);
    // A negative balance on either side sets the flag, so a receivableKurus of -500 sets overpaid;
    // a missing balance never does.
    card.overpaid = (party.receivableKurus && *party.receivableKurus < 0) ||
                    (party.payableKurus && *party.payableKurus < 0);
    return card;
}

LedgerEntryLines ledgerEntryLines(const Json& entry) {
    LedgerEntryLines lines;
    lines.title = ledgerKindLabel(jsonText(memberOf(entry, "kind"))) + QStringLiteral(" · ") +
                  formatMoney(memberOf(entry, "amountKurus"));
    QStringList sub;
    sub.append(formatShopDateTime(memberOf(entry, "createdAt")));
    const Json& note = memberOf(entry, "note");
    if (note.is_string() && !note.get<std::string>().empty()) {
        sub.append(fromStd(note.get<std::string>()));
    }
    const Json& sale = memberOf(entry, "sale");
    if (sale.is_object()) {
        sub.append(QStringLiteral("Müşteri: ") + jsonText(memberOf(sale, "customerName")));
        const Json& saleLines = memberOf(sale, "lines");
        if (saleLines.is_array()) {
            // Each sale line adds two lines: the product label, then quantity × unit = total. The
            // total comes from checkedMul on the optional integers, so 3 × 2500 kuruş gives 7500.
            for (const Json& line : saleLines) {
                const std::optional<qint64> quantity = readInteger(memberOf(line, "quantity"));
                const std::optional<qint64> unit = readInteger(memberOf(line, "unitPriceKurus"));
                sub.append(jsonText(memberOf(line, "productLabel")) + u'\n' + formatCheckedCount(quantity) +
                           QStringLiteral(" adet × ") + formatCheckedMoney(unit) + QStringLiteral(" = ") +
                           formatCheckedMoney(checkedMul(quantity, unit)));
            }
        }
        // The remaining amount is totalKurus minus paidKurus through checkedSub, so 10000 and 4000
        // give 6000; a missing operand is passed on as optional.
        sub.append(QStringLiteral("Toplam alınan: ") + formatMoney(memberOf(sale, "paidKurus")) +
                   QStringLiteral(" · Satışın kalan ödemesi: ") +
                   formatCheckedMoney(checkedSub(readInteger(memberOf(sale, "totalKurus")),
                                                 readInteger(memberOf(sale, "paidKurus")))));
        if (isPresent(sale, "cancelledAt")) {
            sub.append(QStringLiteral("Satış iptal edildi."));
        }
        if (isPresent(sale, "returnedAt")) {
            sub.append(QStringLiteral("Satış iade alındı."));
        }
    }
    // Both deltas close every row, whether or not a sale is attached.
    sub.append(QStringLiteral("Alacak etkisi: ") + formatMoney(memberOf(entry, "receivableDelta")) +
               QStringLiteral(" · Borç etkisi: ") + formatMoney(memberOf(entry, "payableDelta")));
    // Sale lines already contain a newline, so the subtitle has more lines than sub has entries.
    lines.subtitle = sub.join(u'\n');
    return lines;
}

Json buildLedgerEntryRequest(const QString& operationId, const QString& partyId,
                             const LedgerMovementInput& input) {
    // The amount "0", unparsable text and a trimmed note of one character all fail this check,
    // while 1 kuruş with the note "ab" passes.
    const std::optional<qint64> amount = parseKurusNonNegative(input.amountText);
    const QString note = input.noteText.trimmed();
    if (!amount || *amount < 1 || note.size() < 2) {
        throw ApiError(kLedgerCheckText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    body["counterpartyId"] = toStd(partyId);
    body["kind"] = toStd(input.kind);
    // Kind and method are sent as held, since the setters admit only listed codes.
    body["paymentMethod"] = toStd(input.paymentMethod);
    body["amountKurus"] = *amount;
    body["note"] = toStd(note);
    return body;
}

// ---- PartyMovement

PartyMovement::PartyMovement(SessionController* session, Party party, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_party(std::move(party)),
      m_operationId(ApiClient::newOperationId()) {}

QString PartyMovement::title() const {
    return m_party.name + QStringLiteral(" · Cari hareket");
}

QVariantList PartyMovement::kinds() const {
    return ledgerMovementKinds().items();
}

QVariantList PartyMovement::paymentMethods() const {
    return ledgerPaymentMethods().items();
}

void PartyMovement::setKind(const QString& kind) {
    // Refused while inputs are locked, so a kept body cannot drift from what the form shows;
    // unlisted codes are ignored.
    if (inputsEnabled() && kind != m_input.kind && ledgerMovementKinds().offers(kind)) {
        m_input.kind = kind;
        Q_EMIT changed();
    }
}

int PartyMovement::kindIndex() const {
    // Always a valid index, because m_input.kind starts at COLLECTION and setKind admits only
    // listed codes.
    return ledgerMovementKinds().indexOf(m_input.kind);
}

void PartyMovement::setPaymentMethod(const QString& method) {
    if (inputsEnabled() && method != m_input.paymentMethod && ledgerPaymentMethods().offers(method)) {
        m_input.paymentMethod = method;
        Q_EMIT changed();
    }
}

int PartyMovement::paymentMethodIndex() const {
    return ledgerPaymentMethods().indexOf(m_input.paymentMethod);
}

void PartyMovement::setAmountText(const QString& text) {
    if (editInput(inputsEnabled(), m_input.amountText, text)) {
        Q_EMIT changed();
    }
}

void PartyMovement::setNoteText(const QString& text) {
    if (editInput(inputsEnabled(), m_input.noteText, text)) {
        Q_EMIT changed();
    }
}

QString PartyMovement::saveLabel() const {
    // There are three states: sending, a kept body that the next press resends unchanged, or a
    // fresh save.
    if (m_saving) {
        return QStringLiteral("Kaydediliyor…");
    }
    return m_keptBody ? QStringLiteral("Aynı işlemi yeniden dene") : QStringLiteral("Hareketi kaydet");
}

void PartyMovement::submit() {
    // Together with the same check in saveLedgerMovement, a second press while sending starts no
    // second write.
    if (!m_saving) {
        saveLedgerMovement();
    }
}

QCoro::Task<void> PartyMovement::saveLedgerMovement() {
    if (m_saving || !m_session) {
        co_return;
    }
    QPointer<PartyMovement> self(this);
    Json body;
    // A kept body is resent exactly, never rebuilt, because the journal already holds it under
    // m_operationId. Otherwise the body is built from the current inputs under the same
    // identifier.
    if (m_keptBody) {
        body = *m_keptBody;
    } else {
        try {
            body = buildLedgerEntryRequest(m_operationId, m_party.id, m_input);
        } catch (const std::exception& e) {
            m_error = errorText(e);
            Q_EMIT changed();
            co_return;
        }
    }
    // Set before the await, so the inputs and the button stay disabled until the outcome arrives.
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    const QString method = QStringLiteral("POST");
    const ApiPath path{"ledger"};
    auto task = sendJournalledWrite(this, m_session, method, path, body, m_party.name);
    const Outcome<Json> outcome = co_await std::move(task);
    // The dialog may have closed and deleted this object during the write.
    if (!self) {
        co_return;
    }
    if (settleSave(outcome, m_keptBody, body)) {
        // Stays locked while the dialog closes.
        Q_EMIT closeRequested();
        co_return;
    }
    // On failure the error is shown, and inputsEnabled then depends on whether settleSave left a
    // kept body, which also turns the label into a retry.
    m_saving = false;
    m_error = outcome.errorText();
    Q_EMIT changed();
}

// ---- PartyLedger

namespace {

QCoro::Task<QVariant> loadLedger(QPointer<SessionController> session, QString partyId) {
    // The session may be gone by the time the loader runs, so a StateError reaches the loader
    // instead.
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"parties", partyId, "ledger"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    QVariantList rows;
    // Each entry becomes a map with title and subtitle keys, built by ledgerEntryLines.
    for (const Json& entry : list) {
        const LedgerEntryLines lines = ledgerEntryLines(entry);
        rows.append(QVariantMap{{QStringLiteral("title"), lines.title},
                                {QStringLiteral("subtitle"), lines.subtitle}});
    }
    co_return QVariant(rows);
}

QCoro::Task<QVariant> loadParties(QPointer<SessionController> session) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    const ApiPath path{"parties"};
    auto loading = session->apiClient().getList(path);
    const Json list = co_await std::move(loading);
    QVariantList cards;
    // Each card also carries the full record, so openMovement and openLedger can rebuild the Party
    // through partyFrom.
    for (const Party& party : Party::listFromJson(list)) {
        const PartyCard card = partyCard(party);
        cards.append(QVariantMap{{QStringLiteral("id"), party.id},
                                 {QStringLiteral("name"), card.name},
                                 {QStringLiteral("phones"), card.phones},
                                 {QStringLiteral("receivable"), card.receivable},
                                 {QStringLiteral("payable"), card.payable},
                                 {QStringLiteral("overpaid"), card.overpaid},
                                 {QStringLiteral("record"), party.toVariantMap()}});
    }
    co_return QVariant(cards);
}

QCoro::Task<void> postParty(QPointer<QObject> context, QPointer<SessionController> session,
                            QString operationId, Json values) {
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    Json body = Json::object();
    body["operationId"] = toStd(operationId);
    // A missing name, phone or note is sent as an empty string, so the body always has all three
    // keys.
    for (const char* key : {"name", "phone", "note"}) {
        body[key] = values.value(key, std::string());
    }
    const QString method = QStringLiteral("POST");
    const ApiPath path{"parties"};
    // A 2xx whose answer could not be read was applied all the same: the form closes as saved.
    auto task = journalledWrite(context, session, method, path, body);
    co_await std::move(task);
}

}  // namespace

PartyLedger::PartyLedger(SessionController* session, Party party, QObject* parent)
    : QObject(parent), m_session(session), m_party(std::move(party)), m_loader(new AsyncLoader(this)) {
    m_loader->setLoader([this] { return loadLedger(m_session, m_party.id); });
}

QString PartyLedger::title() const {
    return m_party.name + QStringLiteral(" · Son 500 hareket");
}

// ---- PartiesModel

PartiesModel::PartiesModel(QObject* parent) : AccountsModel(parent) {
    // m_session is read at each load, so the list follows whichever session the model holds at
    // that moment.
    loader()->setLoader([this] { return loadParties(m_session); });
}

void PartiesModel::openNewParty() {
    createParty();
}

QCoro::Task<void> PartiesModel::createParty() {
    // canMutate gates creating a party and recording a movement, while viewing the ledger needs
    // only a session.
    if (!m_session || !canMutate()) {
        co_return;
    }
    QPointer<PartiesModel> self(this);
    // One identifier for this opening of the form: every retry is the same write, rebuilt from what the
    // form holds now.
    const QString operationId = ApiClient::newOperationId();
    RecordFormOptions options;
    options.title = QStringLiteral("Cari kartı oluştur");
    options.labels = {{QStringLiteral("name"), QStringLiteral("Firma / kişi adı")},
                      {QStringLiteral("phone"), QStringLiteral("Telefon (isteğe bağlı)")},
                      {QStringLiteral("note"), QStringLiteral("Not (isteğe bağlı)")}};
    options.phoneKeys = {QStringLiteral("phone")};
    // The lambda captures copies and QPointers, not this model, so a save after the session is
    // gone raises the session-closed error inside postParty.
    options.onSave = [context = QPointer<QObject>(this), session = m_session, operationId](Json values) {
        return postParty(context, session, operationId, std::move(values));
    };
    auto shown = showRecordFormDialog(this, std::move(options));
    auto shownAttempt = attempt(std::move(shown));
    auto outcome = co_await std::move(shownAttempt);
    if (!self) {
        co_return;
    }
    if (!outcome.ok()) {
        showMessage(outcome.errorText());
    }
    // Reloads whether or not the form reported an error, so the cards show any party that was
    // saved.
    reload();
}

void PartiesModel::openMovement(const QVariant& party) {
    openLedgerMovement(partyFrom(party));
}

QCoro::Task<void> PartiesModel::openLedgerMovement(Party party) {
    if (!m_session || !canMutate()) {
        co_return;
    }
    QPointer<PartiesModel> self(this);
    // Parented to the model, so the movement object stays alive after the dialog closes until the
    // model is destroyed.
    auto* movement = new PartyMovement(m_session, std::move(party), this);
    auto shown =
        runModelDialog(this, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/PartyMovementDialog.qml")),
                       QStringLiteral("movement"), movement);
    auto closing = attempt(std::move(shown));
    const Outcome<void> closed = co_await std::move(closing);
    if (!self) {
        co_return;
    }
    if (!closed.ok()) {
        showMessage(closed.errorText());
    }
    // Reloads after any close, so the balances reflect a saved movement.
    reload();
}

void PartiesModel::openLedger(const QVariant& party) {
    showPartyLedger(partyFrom(party));
}

QCoro::Task<void> PartiesModel::showPartyLedger(Party party) {
    // Viewing needs no canMutate check, and no reload follows because nothing is written.
    if (!m_session) {
        co_return;
    }
    QPointer<PartiesModel> self(this);
    auto* ledger = new PartyLedger(m_session, std::move(party), this);
    auto shown =
        runModelDialog(this, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/PartyLedgerDialog.qml")),
                       QStringLiteral("ledger"), ledger);
    auto closing = attempt(std::move(shown));
    const Outcome<void> closed = co_await std::move(closing);
    if (self && !closed.ok()) {
        showMessage(closed.errorText());
    }
}

}  // namespace pelvoran::sales
