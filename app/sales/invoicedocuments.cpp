/*
 * Backs the dialog that records an invoice number and date on a receipt and posts them through the
 * journalled write path. The form starts from the receipt's stored number and date, or from the
 * given today, and accepts edits only while editable() holds. The first save builds the body once
 * into m_cached, and that body with its single operationId is what every retry sends while it is
 * held. closeRequested is emitted only when afterSave answers Close.
 */
#include "sales/invoicedocuments.h"

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/net/outcome.h"
#include "core/session/pendingwrites.h"
#include "sales/records.h"

namespace pelvoran::sales {

InvoiceDocumentsForm::InvoiceDocumentsForm(SessionController* session, QString customerFileId, Json receipt,
                                           QDate today, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_customerFileId(std::move(customerFileId)),
      m_receipt(std::move(receipt)),
      m_number(textOrNone(m_receipt, "invoiceNumber").value_or(QString())) {
    const std::optional<QString> date = textOrNone(m_receipt, "invoiceDate");
    // left(10) keeps the yyyy-MM-dd part of a stored date-time, the same text format that setDate
    // writes and pickDateNow parses.
    m_date = date ? date->left(10) : today.toString(QStringLiteral("yyyy-MM-dd"));
}

QString InvoiceDocumentsForm::recipientLine() const {
    return QStringLiteral("Gerçek alıcı: ") + textOrNone(m_receipt, "invoiceRecipient").value_or(QString());
}

void InvoiceDocumentsForm::setInvoiceNumber(const QString& text) {
    // editable() is false while busy or while a sent body is cached, so the number cannot drift
    // from a body whose outcome is unknown.
    if (m_number != text && editable()) {
        m_number = text;
        Q_EMIT changed();
    }
}

void InvoiceDocumentsForm::setDate(QDate date) {
    // An invalid date is ignored, so m_date always stays parseable by the picker.
    if (editable() && date.isValid()) {
        m_date = date.toString(QStringLiteral("yyyy-MM-dd"));
        Q_EMIT changed();
    }
}

void InvoiceDocumentsForm::pickDate(QObject* context) {
    if (editable()) {
        pickDateNow(context);
    }
}

QCoro::Task<void> InvoiceDocumentsForm::pickDateNow(QPointer<QObject> context) {
    // The form may be destroyed while the picker is open, and the guard then skips setDate; a
    // failed pick or an empty result changes nothing.
    QPointer<InvoiceDocumentsForm> self(this);
    auto picking = showDatePicker(context, QDate::fromString(m_date, QStringLiteral("yyyy-MM-dd")));
    auto pickingAttempt = attempt(std::move(picking));
    const Outcome<std::optional<QDate>> chosen = co_await std::move(pickingAttempt);
    if (self && chosen.ok() && chosen.value()) {
        setDate(*chosen.value());
    }
}

void InvoiceDocumentsForm::save() {
    // The task is not awaited here; its results reach QML only through changed() and
    // closeRequested().
    saveNow();
}

QCoro::Task<void> InvoiceDocumentsForm::saveNow() {
    if (m_busy || !m_session) {
        co_return;
    }
    const QString number = m_number.trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Fatura numarasını girin.");
        Q_EMIT changed();
        co_return;
    }
    // Built only once, so every retry resends the same operationId, number and date, even though
    // the trimmed number has just been re-read.
    if (!m_cached) {
        Json body = Json::object();
        body["operationId"] = toStd(ApiClient::newOperationId());
        body["invoiceNumber"] = toStd(number);
        body["invoiceDate"] = toStd(m_date);
        m_cached = std::move(body);
    }
    QPointer<InvoiceDocumentsForm> self(this);
    m_busy = true;  // a shown error stays until replaced
    Q_EMIT changed();
    const ApiPath path{"customer-files", m_customerFileId, "receipts",
                       textOrNone(m_receipt, "id").value_or(QString()), "documents"};
    // The sent body is kept apart from m_cached so that afterSave receives both.
    const Json body = *m_cached;
    auto posting = sendJournalledWrite(this, m_session, QStringLiteral("POST"), path, body);
    const Outcome<Json> outcome = co_await std::move(posting);
    // The dialog may have destroyed the form during the write, so no member may be touched then.
    if (!self) {
        co_return;
    }
    m_busy = false;
    // On Close the cached body is dropped before closing. Otherwise the outcome's error is shown,
    // and whatever afterSave left in m_cached decides whether the inputs stay locked.
    if (afterSave(outcome, m_cached, body) == AfterSave::Close) {
        m_cached.reset();
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    m_error = outcome.errorText();
    Q_EMIT changed();
}

QCoro::Task<void> showInvoiceDocumentsDialog(QObject* context, SessionController* session,
                                             QString customerFileId, Json receipt) {
    // Used only as the default date when the receipt carries no invoice date.
    const QDate today = shopToday(session);
    auto* form = new InvoiceDocumentsForm(session, std::move(customerFileId), std::move(receipt), today);
    auto shown =
        runModelDialog(context, QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/InvoiceDocumentsDialog.qml")),
                       QStringLiteral("form"), form);
    co_await std::move(shown);
}

}  // namespace pelvoran::sales
