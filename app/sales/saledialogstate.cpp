/*
 * Backs the sale dialog. Its inputs (product, optional customer file, photo, collectLater and
 * createsFile) can be changed only until start(), which runs once, after componentComplete() and
 * with a session set. start() seeds the form from the inputs and loads parties when the user may
 * create sales. After that the editing setters change m_form and emit changed() only on a real
 * change. The read-only properties work out labels, errors and totals from the product and form.
 * submitSale() builds the request body once and keeps it, so a retry resends the same body under
 * the same operation ids. When createsFile is set, it first opens a customer file and writes that
 * file's id into the sale body. handleFailure() then decides whether the kept body and the ids are
 * dropped.
 */
#include "sales/saledialogstate.h"

#include "core/forms/formatters.h"
#include "core/net/apiclient.h"
#include "core/net/errors.h"
#include "core/session/pendingwrites.h"
#include "sales/saleprice.h"

namespace pelvoran::sales {

namespace {

// salesAllowed() checks this permission. Without it the dialog's title is a discount calculator,
// the cancel button reads "Kapat", parties are not loaded and submitSale() refuses.
const QString kCreatePermission = QStringLiteral("sale.create");

QString money(qint64 kurus) {
    return formatKurus(kurus) + QStringLiteral(" ₺");
}

// An invalid, null or empty value all read as no id, so pickRack() with any of them clears the
// chosen rack.
std::optional<QString> idFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    const QString id = value.toString();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Only a JSON object comes back. For anything else, setProductVariant() falls back to an empty
// object, and the customer file or photo becomes unset.
std::optional<Json> objectFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    Json json = fromQmlValue(value);
    return json.is_object() ? std::optional<Json>(std::move(json)) : std::nullopt;
}

// kPayLater is not one of these choices. start() and chooseParty() set it when trackPayment()
// holds, and choosePayMode() can never pick it.
const ChoiceList& payModeChoices() {
    static const ChoiceList choices{{kPayFull, QStringLiteral("Tamamı ödendi")},
                                    {kPayPartial, QStringLiteral("Kısmi ödeme")},
                                    {kPayCredit, QStringLiteral("Tamamı cariye")}};
    return choices;
}

// choosePaymentMethod() accepts exactly these three codes, so the two lists must change together.
const ChoiceList& saleMethodChoices() {
    static const ChoiceList choices{{QStringLiteral("CASH"), QStringLiteral("Nakit")},
                                    {QStringLiteral("CARD"), QStringLiteral("Kart")},
                                    {QStringLiteral("TRANSFER"), QStringLiteral("Havale")}};
    return choices;
}

}  // namespace

// Both operation ids are drawn once for each dialog. They last across retries and are replaced
// only in handleFailure()'s Refused branch.
SaleDialogState::SaleDialogState(QObject* parent)
    : QObject(parent),
      m_saleOperationId(ApiClient::newOperationId()),
      m_fileOperationId(ApiClient::newOperationId()) {}

// start() needs m_complete, so inputs set before this point are all in place when it runs.
// setInputs() and setSession() never call start() themselves.
void SaleDialogState::componentComplete() {
    m_complete = true;
    start();
}

// Replaces every input at once and emits inputsChanged() even when nothing differs. Once started,
// it ignores both the session and the inputs.
void SaleDialogState::setInputs(SessionController* session, SaleInputs inputs) {
    if (m_started) {
        return;
    }
    m_session = session;
    m_inputs = std::move(inputs);
    Q_EMIT inputsChanged();
}

void SaleDialogState::setSession(SessionController* session) {
    if (!m_started && session != m_session) {
        m_session = session;
        Q_EMIT inputsChanged();
    }
}

QVariantMap SaleDialogState::productVariant() const {
    return toVariant(m_inputs.product).toMap();
}

void SaleDialogState::setProductVariant(const QVariantMap& product) {
    if (!m_started) {
        m_inputs.product = objectFrom(product).value_or(Json::object());
        Q_EMIT inputsChanged();
    }
}

QVariant SaleDialogState::customerFileVariant() const {
    return m_inputs.customerFile ? toVariant(*m_inputs.customerFile) : QVariant();
}

void SaleDialogState::setCustomerFileVariant(const QVariant& file) {
    if (!m_started) {
        m_inputs.customerFile = objectFrom(file);
        Q_EMIT inputsChanged();
    }
}

void SaleDialogState::setCollectLater(bool value) {
    if (!m_started && value != m_inputs.collectLater) {
        m_inputs.collectLater = value;
        Q_EMIT inputsChanged();
    }
}

void SaleDialogState::setCreatesFile(bool value) {
    if (!m_started && value != m_inputs.createsFile) {
        m_inputs.createsFile = value;
        Q_EMIT inputsChanged();
    }
}

QVariant SaleDialogState::photoVariant() const {
    return m_inputs.photo ? toVariant(*m_inputs.photo) : QVariant();
}

void SaleDialogState::setPhotoVariant(const QVariant& photo) {
    if (!m_started) {
        m_inputs.photo = objectFrom(photo);
        Q_EMIT inputsChanged();
    }
}

// Runs its body at most once. The product's stock sources must be read before the default rack is
// taken from the first one.
void SaleDialogState::start() {
    if (m_started || !m_complete || !m_session) {
        return;
    }
    m_started = true;
    m_sources = stockSources(m_inputs.product);
    // While trackPayment() holds, the pay mode stays at kPayLater, because choosePayMode() refuses
    // every change then.
    if (trackPayment()) {
        m_form.payMode = kPayLater;
    }
    if (m_inputs.customerFile) {
        m_form.customerText = valueText(*m_inputs.customerFile, "customerName");
        m_form.counterpartyId = textOrNone(*m_inputs.customerFile, "counterpartyId");
    }
    // Fills the unit-price field from the product and the initial discount, so the field shows a
    // price before the user types anything.
    rewriteUnitPrice();
    if (!m_sources.empty()) {
        m_form.rackId = m_sources.front().rackId;
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
    // Not awaited. The party list fills in later through changed(), and it stays empty without the
    // permission.
    if (salesAllowed()) {
        loadParties();
    }
}

// The QPointer and m_released checks stop the code from touching a destroyed or released dialog
// after the await. On failure the error is shown and m_parties keeps its earlier contents.
QCoro::Task<void> SaleDialogState::loadParties() {
    QPointer<SaleDialogState> self(this);
    auto task = m_session->apiClient().getList("parties");
    auto taskAttempt = attempt(std::move(task));
    Outcome<Json> outcome = co_await std::move(taskAttempt);
    if (!self || m_released) {
        co_return;
    }
    if (!outcome.ok()) {
        setError(QStringLiteral("Cari listesi alınamadı: ") + outcome.errorText());
        co_return;
    }
    m_parties = Party::listFromJson(outcome.value());
    Q_EMIT changed();
}

bool SaleDialogState::salesAllowed() const {
    return m_session && m_session->hasPermission(kCreatePermission);
}

QString SaleDialogState::title() const {
    if (!salesAllowed()) {
        return QStringLiteral("İndirim hesabı");
    }
    if (!m_inputs.createsFile) {
        return QStringLiteral("Fiyat ver ve satış oluştur");
    }
    return m_inputs.photo ? QStringLiteral("Fotoğraflı dosya · adet ve fiyat")
                          : QStringLiteral("Dosya aç · adet ve fiyat");
}

QString SaleDialogState::productHeadline() const {
    return valueText(m_inputs.product, "olimpiaCode") + QStringLiteral("  ·  ") +
           valueText(m_inputs.product, "colorKey");
}

QString SaleDialogState::productDescription() const {
    return valueText(m_inputs.product, "description");
}

QString SaleDialogState::productPlace() const {
    return valueText(m_inputs.product, "position") + QStringLiteral(" · ") +
           valueText(m_inputs.product, "model");
}

QString SaleDialogState::productFeatures() const {
    return valueText(m_inputs.product, "features");
}

QString SaleDialogState::productVariantLabel() const {
    return formatVariantLabel(m_inputs.product);
}

QString SaleDialogState::listPriceLine() const {
    return QStringLiteral("Liste birim fiyatı: ") + formatMoney(memberOf(m_inputs.product, "listPriceKurus"));
}

QString SaleDialogState::customerLabel() const {
    return m_inputs.createsFile ? QStringLiteral("Müşteri / plaka (isteğe bağlı)")
                                : QStringLiteral("Müşteri / teslim alacak kişi");
}

// Racks come in stock-source order, and the first one is the rack start() preselects.
QVariantList SaleDialogState::racks() const {
    QVariantList list;
    for (const StockSource& source : m_sources) {
        list.append(toVariant(source.rack));
    }
    return list;
}

// A rack that matches a source shows its stock, for example a rack with quantity 5 reads "<code> —
// 5 adet". A rack found in no source shows its code alone.
QString SaleDialogState::rackText(const QVariant& rack) const {
    const Json json = fromVariant(rack);
    const QString id = valueText(json, "id");
    for (const StockSource& source : m_sources) {
        if (source.rackId == id) {
            return valueText(json, "code") + QStringLiteral(" — ") + QString::number(source.quantity) +
                   QStringLiteral(" adet");
        }
    }
    return valueText(json, "code");
}

void SaleDialogState::setCustomerText(const QString& text) {
    if (editing() && text != m_form.customerText) {
        m_form.customerText = text;
        Q_EMIT changed();
    }
}

void SaleDialogState::setQuantityText(const QString& text) {
    if (editing() && text != m_form.quantityText) {
        m_form.quantityText = text;
        Q_EMIT changed();
    }
}

// Overwrites whatever the user typed in the unit-price field. It is therefore called only when the
// discount drives the price.
void SaleDialogState::rewriteUnitPrice() {
    m_form.unitPriceText = formatKurus(formUnitPrice(m_inputs.product, m_form));
}

// Typing a discount switches to discount mode, so the unit price follows the discount.
void SaleDialogState::setDiscountText(const QString& text) {
    if (!editing() || text == m_form.discountText) {
        return;
    }
    m_form.discountText = text;
    m_form.priceDriven = false;
    rewriteUnitPrice();
    Q_EMIT changed();
}

// Typing a price switches to price mode. The discount field is rewritten only when the text reads
// as a non-negative amount no higher than the list price. Otherwise the discount keeps its old
// text, and unitPriceError() reports the price.
void SaleDialogState::setUnitPriceText(const QString& text) {
    if (!editing() || text == m_form.unitPriceText) {
        return;
    }
    m_form.unitPriceText = text;
    m_form.priceDriven = true;
    const qint64 list = listPriceOf(m_inputs.product);
    if (const auto unit = parseKurusNonNegative(text); unit && *unit <= list) {
        m_form.discountText = discountFieldText(discountFromUnitPrice(list, *unit));
    }
    Q_EMIT changed();
}

void SaleDialogState::setPaidText(const QString& text) {
    if (editing() && text != m_form.paidText) {
        m_form.paidText = text;
        Q_EMIT changed();
    }
}

void SaleDialogState::setNoteText(const QString& text) {
    if (editing() && text != m_form.noteText) {
        m_form.noteText = text;
        Q_EMIT changed();
    }
}

QString SaleDialogState::discountError() const {
    return parseDiscountPercent(m_form.discountText) ? QString() : QStringLiteral("0–100 arası");
}

// Both parts must pass. The typed text must read as an amount, and the price formUnitPrice() gives
// from the form must not exceed the list price.
QString SaleDialogState::unitPriceError() const {
    const bool reads = parseKurusNonNegative(m_form.unitPriceText).has_value();
    if (reads && formUnitPrice(m_inputs.product, m_form) <= listPriceOf(m_inputs.product)) {
        return {};
    }
    return QStringLiteral("0 ile liste fiyatı arasında girin");
}

// Shown only in price mode, for a price that reads and is at most the list price; otherwise the
// text is empty.
QString SaleDialogState::directDiscountLine() const {
    const auto unit = parseKurusNonNegative(m_form.unitPriceText);
    const qint64 list = listPriceOf(m_inputs.product);
    if (!m_form.priceDriven || !unit || list < *unit) {
        return {};
    }
    return QStringLiteral("Bu fiyat liste fiyatına göre ") + formatDiscountPercent(list, *unit) +
           QStringLiteral(" indirim");
}

QString SaleDialogState::netUnitLine() const {
    return QStringLiteral("Net birim: ") + money(formUnitPrice(m_inputs.product, m_form));
}

QString SaleDialogState::effectiveDiscountLine() const {
    return QStringLiteral("Liste fiyatına göre indirim: ") +
           formatDiscountPercent(listPriceOf(m_inputs.product), formUnitPrice(m_inputs.product, m_form));
}

// formTotal() can give nothing, for example when the quantity does not read; the line then shows
// "—".
QString SaleDialogState::totalLine() const {
    const auto total = formTotal(m_inputs.product, m_form);
    return QStringLiteral("Toplam: ") + (total ? money(*total) : QStringLiteral("—"));
}

// A linear search of the loaded parties. It gives nothing when there is no id, or when the id is
// not in the list, as happens before loadParties() finishes.
std::optional<QString> SaleDialogState::partyName(const std::optional<QString>& id) const {
    if (!id) {
        return std::nullopt;
    }
    for (const Party& party : m_parties) {
        if (party.id == *id) {
            return party.name;
        }
    }
    return std::nullopt;
}

// The first entry, with an empty value, means no party. A selected counterparty that is missing
// from the loaded list is added under the file's counterparty name, or "Seçili cari", so the
// selection stays visible. The list is rebuilt on every call, so partyItems() and partyIndex()
// always agree.
ChoiceList SaleDialogState::partyChoices() const {
    ChoiceList choices{{QString(), QStringLiteral("Cariye bağlı değil")}};
    if (m_form.counterpartyId && !partyName(m_form.counterpartyId)) {
        QString name;
        if (m_inputs.customerFile) {
            name = valueText(memberOf(*m_inputs.customerFile, "counterparty"), "name");
        }
        choices.add(*m_form.counterpartyId, name.isEmpty() ? QStringLiteral("Seçili cari") : name);
    }
    for (const Party& party : m_parties) {
        choices.add(party.id, party.name);
    }
    return choices;
}

QVariantList SaleDialogState::partyItems() const {
    return partyChoices().items();
}

int SaleDialogState::partyIndex() const {
    return partyChoices().indexOf(m_form.counterpartyId);
}

// The customer text is replaced only when it is empty or still equals the previous party's name,
// so text the user typed survives a change of party.
void SaleDialogState::chooseParty(const QString& value) {
    if (!editing()) {
        return;
    }
    // Must be read before counterpartyId changes; afterwards it would give the new party's name.
    const std::optional<QString> previous = partyName(m_form.counterpartyId);
    const bool replaceable = m_form.customerText.isEmpty() || (previous && m_form.customerText == *previous);
    m_form.counterpartyId = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    // Each party change resets the pay mode: credit with a party, full payment without one, unless
    // trackPayment() fixes it at kPayLater.
    if (trackPayment()) {
        m_form.payMode = kPayLater;
    } else {
        m_form.payMode = m_form.counterpartyId ? kPayCredit : kPayFull;
    }
    if (replaceable) {
        if (!m_form.counterpartyId) {
            m_form.customerText.clear();
        } else if (const auto name = partyName(m_form.counterpartyId)) {
            m_form.customerText = *name;
        }
    }
    Q_EMIT changed();
}

QVariant SaleDialogState::rackIdVariant() const {
    return m_form.rackId ? QVariant(*m_form.rackId) : QVariant();
}

// Only the rack id is kept; the warehouse key is dropped.
void SaleDialogState::pickRack(const QVariant& rackId, const QString& warehouseKey) {
    Q_UNUSED(warehouseKey)  // the warehouse sent is the chosen balance's own
    if (!editing()) {
        return;
    }
    m_form.rackId = idFrom(rackId);
    Q_EMIT changed();
}

QVariantList SaleDialogState::payModes() const {
    return payModeChoices().items();
}

int SaleDialogState::payModeIndex() const {
    return payModeChoices().indexOf(m_form.payMode);
}

bool SaleDialogState::showsPaymentMethod() const {
    return m_form.payMode != kPayCredit && m_form.payMode != kPayLater;
}

QVariantList SaleDialogState::paymentMethods() const {
    return saleMethodChoices().items();
}

int SaleDialogState::paymentMethodIndex() const {
    return saleMethodChoices().indexOf(m_form.paymentMethod);
}

// Returning to discount mode recomputes the unit price from the current discount text before the
// focus request goes out.
void SaleDialogState::chooseDiscountMode() {
    if (!editing()) {
        return;
    }
    m_form.priceDriven = false;
    rewriteUnitPrice();
    Q_EMIT changed();
    Q_EMIT focusDiscountRequested();
}

// Leaves both texts as they are. Only later edits to the unit price rewrite the discount.
void SaleDialogState::chooseUnitPriceMode() {
    if (!editing()) {
        return;
    }
    m_form.priceDriven = true;
    Q_EMIT changed();
    Q_EMIT focusUnitPriceRequested();
}

// Any mode other than the three offered ones is ignored, as is any change while trackPayment()
// holds.
void SaleDialogState::choosePayMode(const QString& mode) {
    if (!editing() || trackPayment() || (mode != kPayFull && mode != kPayPartial && mode != kPayCredit)) {
        return;
    }
    m_form.payMode = mode;
    Q_EMIT changed();
}

void SaleDialogState::choosePaymentMethod(const QString& method) {
    if (!editing() || (method != QLatin1String("CASH") && method != QLatin1String("CARD") &&
                       method != QLatin1String("TRANSFER"))) {
        return;
    }
    m_form.paymentMethod = method;
    Q_EMIT changed();
}

// While a built body is kept, saving resends that same body, and the label says so.
QString SaleDialogState::saveLabel() const {
    if (m_busy) {
        return QStringLiteral("Kaydediliyor…");
    }
    if (m_cachedRequest) {
        return QStringLiteral("Aynı işlemi yeniden dene");
    }
    return m_inputs.createsFile ? QStringLiteral("Dosyayı aç ve kaydet")
                                : QStringLiteral("Müşteri onayladı · Satışı kaydet");
}

QString SaleDialogState::cancelLabel() const {
    return salesAllowed() ? QStringLiteral("Vazgeç") : QStringLiteral("Kapat");
}

// An empty text clears the error. Both signals are emitted on every call, even when the text is
// unchanged.
void SaleDialogState::setError(const QString& error) {
    m_error = error;
    Q_EMIT changed();
    Q_EMIT errorChanged();
}

// After this, every pending coroutine returns right after its await without touching state, and
// submitSale() refuses to start.
void SaleDialogState::release() {
    m_released = true;
}

// The coroutine is started and not awaited. m_busy blocks a second submission until
// handleFailure() clears it.
void SaleDialogState::submit() {
    if (!m_busy) {
        submitSale();
    }
}

QCoro::Task<void> SaleDialogState::submitSale() {
    if (m_busy || m_released || !m_session) {
        co_return;
    }
    if (!salesAllowed()) {
        setError(QStringLiteral("Satış kaydetme yetkiniz bulunmuyor."));
        co_return;
    }
    // A body sent before may have reached the server; one built now has not.
    const bool firstTry = !m_cachedRequest;
    // If building throws, the text of the exception becomes the error. m_busy has not been set
    // yet, so the form stays editable.
    if (!m_cachedRequest) {
        try {
            m_cachedRequest = buildSaleRequest(m_inputs, m_form, m_saleOperationId);
        } catch (const std::exception& e) {
            setError(errorText(e));
            co_return;
        }
    }
    // Set before the first await. Only handleFailure() clears it; after a successful close it
    // stays set.
    m_busy = true;
    setError(QString());

    QPointer<SaleDialogState> self(this);
    const QString method = QStringLiteral("POST");
    // The file is opened only once. After its id is stored, a retry goes straight to the sale
    // under the same file, so a second file is never opened.
    if (m_inputs.createsFile && !m_createdFileId) {
        const Json fileBody = buildCustomerFileRequest(m_fileOperationId, *m_cachedRequest, m_inputs.photo);
        const ApiPath path{"customer-files"};
        auto task = sendJournalledWrite(this, m_session, method, path, fileBody);
        Outcome<Json> created = co_await std::move(task);
        if (!self || m_released) {
            co_return;
        }
        if (!created.ok()) {
            // fileStep is true here, so a refused file step also replaces the file operation id.
            handleFailure(created.failure(), true, created.failure().notSent && firstTry);
            auto reloading = reloadProductAfter(created.failure());
            co_await std::move(reloading);
            co_return;
        }
        // Without its id the new file cannot carry the sale: the outcome is unknown, never a sale
        // without its file.
        const std::optional<QString> id = textOrNone(created.value(), "id");
        if (!id || id->isEmpty()) {
            // The file step's answer came back without a usable id. It is reported as a format
            // failure and never counts as unsent, so whether the body is kept depends on
            // afterSaveOf() for that failure.
            handleFailure(Failure{kBadAnswerText, std::nullopt, Failure::Kind::Format}, true, false);
            co_return;
        }
        m_createdFileId = id;
    }
    // Written into the kept body on every attempt. A retry after a failed sale step therefore
    // carries the same file id again.
    if (m_createdFileId) {
        (*m_cachedRequest)["customerFileId"] = toStd(*m_createdFileId);
    }
    const ApiPath path{"sales"};
    const Json body = *m_cachedRequest;
    auto task = sendJournalledWrite(this, m_session, method, path, body);
    Outcome<Json> sold = co_await std::move(task);
    if (!self || m_released) {
        co_return;
    }
    // Only an object answer is passed to saved(); any other outcome that closes the dialog sends
    // an empty variant.
    if (afterSaveOf(sold) == AfterSave::Close) {
        // Stays locked while the dialog closes.
        const bool answered = sold.ok() && sold.value().is_object();
        Q_EMIT saved(answered ? toVariant(sold.value()) : QVariant());
        co_return;
    }
    // fileStep is false, so a refused sale keeps the file operation id and m_createdFileId. The
    // next attempt attaches the sale to the file already opened.
    handleFailure(sold.failure(), false, sold.failure().notSent && firstTry);
    auto reloading = reloadProductAfter(sold.failure());
    co_await std::move(reloading);
}

// Reloads only when reloadsAfter() says so for this failure and the product has an id. A failed
// reload leaves the old product in place and shows no error. m_sources is set only in start(), so
// the racks keep the stock read then.
QCoro::Task<void> SaleDialogState::reloadProductAfter(Failure failure) {
    const std::optional<QString> id = textOrNone(m_inputs.product, "id");
    if (!reloadsAfter(failure) || !id || !m_session) {
        co_return;
    }
    QPointer<SaleDialogState> self(this);
    auto loading = m_session->apiClient().getJson({"products", *id});
    auto loadingAttempt = attempt(std::move(loading));
    Outcome<Json> loaded = co_await std::move(loadingAttempt);
    if (!self || m_released || !loaded.ok()) {
        co_return;
    }
    m_inputs.product = std::move(loaded.value());
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

// There are four outcomes. NotSent drops the body and keeps the ids. Refused drops the body and
// draws new ids. A first body that never left the device is dropped with the ids kept. Anything
// else keeps the body, so the next submit resends it byte for byte under the same operation ids.
void SaleDialogState::handleFailure(const Failure& failure, bool fileStep, bool neverSent) {
    m_busy = false;
    const AfterSave step = afterSaveOf(failure);
    if (step == AfterSave::NotSent) {
        // Held back by an older file or sale, which the text names; nothing stands under this body.
        m_cachedRequest.reset();
        setError(failure.text);
    } else if (step == AfterSave::Refused) {
        m_cachedRequest.reset();
        m_saleOperationId = ApiClient::newOperationId();
        if (fileStep) {
            m_fileOperationId = ApiClient::newOperationId();
        }
        setError(failure.text);
    } else if (neverSent) {
        // This body has not left the device and nothing is recorded: the inputs unlock, the
        // identifiers stay.
        m_cachedRequest.reset();
        setError(kNotSentPrefix + failure.text);
    } else {
        // The dialog's own text says the outcome is unknown; only what the client adds to it follows.
        QString detail =
            failure.uncertain ? failure.text.mid(kOutcomeUnknownText.size()).trimmed() : failure.text;
        // An uncertain failure loses as many leading characters as kOutcomeUnknownText has. If
        // nothing is left after that, the full text is used instead, so the error always has some
        // detail after the prefix.
        if (detail.isEmpty()) {
            detail = failure.text;
        }
        setError(kUnknownOutcomePrefix + detail);
    }
}

}  // namespace pelvoran::sales
