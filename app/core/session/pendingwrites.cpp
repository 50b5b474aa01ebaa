/*
 * Settles journalled writes whose outcome is unknown, and sends new writes around them. Small
 * helpers read the session's pending list, decide whether an entry may be sent again and describe
 * an entry in the clerk's terms. resolvePendingWrite asks the server about one entry and resends
 * it once the clerk confirms. settleInPlace and settleOlderWrite wrap that for a new write held
 * back by an older one and build the failure text the caller shows. sendJournalledWrite loops over
 * the session's apiRequest: a blockedBy failure leads, through confirmAction dialogs, to querying,
 * resending or dropping the older entry, and journalledWrite and afterSaveOf turn its outcome into
 * what callers act on.
 */
#include "core/session/pendingwrites.h"

#include <QRegularExpression>

#include "core/forms/dialogs.h"
#include "core/forms/formatters.h"
#include "core/net/errors.h"
#include "core/net/journalledwrites.h"
#include "core/net/operationjournal.h"

namespace pelvoran {

// Both tests must pass: an operationId matching the 8-4-4-4-12 hex pattern in either case, and a
// method and path that isJournalledWrite accepts. An entry with no identifier returns false before
// the pattern is tried.
bool resendableEntry(const Json& entry) {
    // Built once for every call. anchoredPattern makes the match cover the whole identifier, so a
    // valid UUID with any extra character before or after fails.
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(QStringLiteral(
                                             "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")),
                                         QRegularExpression::CaseInsensitiveOption);
    const std::optional<QString> id = JournalEntry::operationId(entry);
    return id && uuid.match(*id).hasMatch() &&
           isJournalledWrite(JournalEntry::method(entry), JournalEntry::path(entry));
}

// A linear search that returns a copy of the first entry whose operationId equals the argument. An
// entry with no identifier compares as std::nullopt and never matches.
std::optional<Json> pendingEntry(const SessionController& session, const QString& operationId) {
    for (const Json& entry : session.pendingOperations()) {
        if (JournalEntry::operationId(entry) == operationId) {
            return entry;
        }
    }
    return std::nullopt;
}

// Returns the first pending entry that opens a customer file. If that entry has no operationId the
// result is an empty string rather than nullopt, so callers still see that one is pending.
std::optional<QString> unresolvedFileOpening(const SessionController& session) {
    for (const Json& entry : session.pendingOperations()) {
        if (opensCustomerFile(JournalEntry::method(entry), JournalEntry::path(entry))) {
            return JournalEntry::operationId(entry).value_or(QString());
        }
    }
    return std::nullopt;
}

namespace {

// Picks the upload noun from the body's kind. An absent kind or any unlisted value falls back to
// the generic file-upload noun.
QString assetNoun(const Json& body) {
    const QString kind = textOrNone(body, "kind").value_or(QString());
    if (kind == QLatin1String("PHOTO")) {
        return QStringLiteral("fotoğraf yüklemesi");
    }
    if (kind == QLatin1String("SLIP")) {
        return QStringLiteral("slip yüklemesi");
    }
    if (kind == QLatin1String("INVOICE")) {
        return QStringLiteral("fatura yüklemesi");
    }
    return QStringLiteral("dosya yüklemesi");
}

// Its amount or quantity as the clerk typed it; empty when it has none.
QString measureOf(const Json& body) {
    // The order is fixed: amountKurus, formatted as money, wins over quantity; quantity wins over
    // usableQuantity; usableQuantity wins over the quantity of a single line. A body with two or
    // more lines gives no measure, so {lines:[{quantity:2},{quantity:5}]} yields an empty string.
    if (const Json& amount = memberOf(body, "amountKurus"); amount.is_number_integer()) {
        return formatMoney(amount);
    }
    for (const char* key : {"quantity", "usableQuantity"}) {
        if (const Json& quantity = memberOf(body, key); quantity.is_number_integer()) {
            return QString::number(quantity.get<qint64>()) + QStringLiteral(" adet");
        }
    }
    if (const Json& lines = memberOf(body, "lines"); lines.is_array() && lines.size() == 1) {
        if (const Json& quantity = memberOf(lines[0], "quantity"); quantity.is_number_integer()) {
            return QString::number(quantity.get<qint64>()) + QStringLiteral(" adet");
        }
    }
    return {};
}

}  // namespace

// The noun comes from the journalled-write table, or is the raw path when method and path are not
// in it; asset uploads replace it by their kind. For example, with an empty label and body
// {customerName:"Demir  Nakliyat", quantity:3} the result is "Demir Nakliyat · 3 adet <noun>".
QString describeWrite(const QString& method, const QString& pathText, const Json& body,
                      const QString& label) {
    const JournalledWrite* kind = journalledWriteKind(method, pathText);
    QString noun = kind ? QString::fromUtf8(kind->noun) : pathText;
    if (kind && std::string_view(kind->shape) == "customer-files/*/assets") {
        noun = assetNoun(body);
    }
    QString subject = label.simplified();
    // The loop breaks as soon as a subject is found, so a non-blank label always wins and earlier
    // keys win over later ones.
    for (const char* key : {"customerName", "name", "label", "code", "invoiceNumber"}) {
        if (!subject.isEmpty()) {
            break;
        }
        subject = textOrNone(body, key).value_or(QString()).simplified();
    }
    const QString measure = measureOf(body);
    // With no measure and no subject, the result is only the noun or the path.
    const QString what = measure.isEmpty() ? noun : measure + u' ' + noun;
    return subject.isEmpty() ? what : subject + QStringLiteral(" · ") + what;
}

// The entry's stored payload serves as the body, and its journal label takes priority over any
// name the payload carries.
QString describeEntry(const Json& entry) {
    return describeWrite(JournalEntry::method(entry), JournalEntry::path(entry), memberOf(entry, "payload"),
                         JournalEntry::label(entry));
}

// The steps run in a fixed order: the server is asked first, and only a not-found answer for a
// resendable entry with a readable payload reaches the confirmation dialog.
QCoro::Task<PendingResolution> resolvePendingWrite(QObject* context, QPointer<SessionController> session,
                                                   Json entry, std::optional<QString> question) {
    QPointer<QObject> asker = context;
    const std::optional<QString> operationId = JournalEntry::operationId(entry);
    // A closed session, or an entry without an identifier, throws instead of returning Unasked,
    // because there is nothing to query.
    if (!session || !operationId) {
        throw StateError(kSessionClosedText);
    }
    QCoro::Task<Json> asking = session->apiClient().getJson({"operations", *operationId});
    auto askingAttempt = attempt(std::move(asking));
    // attempt turns a thrown query failure into an Outcome, so a network error ends as Unasked
    // with its text instead of propagating.
    Outcome<Json> answered = co_await std::move(askingAttempt);
    if (!answered.ok()) {
        co_return PendingResolution{PendingResolution::Result::Unasked, answered.errorText()};
    }
    const Json& answer = answered.value();
    // The session may have been destroyed during the query, so the QPointer is checked again
    // before it is used.
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    // Only a boolean true counts as found. A missing or non-boolean member is treated as not
    // found.
    if (const Json& found = memberOf(answer, "found"); found.is_boolean() && found.get<bool>()) {
        QCoro::Task<void> removing = session->journalRemove(*operationId);
        co_await std::move(removing);
        co_return PendingResolution{PendingResolution::Result::Found, kOperationFoundText};
    }
    // Checked before resendableEntry so that an entry whose local file cannot be read gets its own
    // message.
    if (JournalEntry::payloadUnavailable(entry)) {
        co_return PendingResolution{
            PendingResolution::Result::Kept,
            QStringLiteral("Yerel dosya yüklemesi okunamıyor. Bu kaydı yeniden göndermeden önce "
                           "dosyayı ve işlem kimliğini kontrol edin.")};
    }
    if (!resendableEntry(entry)) {
        co_return PendingResolution{
            PendingResolution::Result::Kept,
            QStringLiteral("Bu kayıt güvenli biçimde yeniden gönderilemez. İşlem kimliğini kontrol edin.")};
    }
    // Without a question, the profile page's default wording is used.
    QCoro::Task<bool> asked = confirmAction(
        asker, question.value_or(QStringLiteral(
                   "Bu işlem sunucuda henüz bulunamadı. Aynı kimlik ve verilerle yeniden gönderilsin mi?")));
    const bool confirmed = co_await std::move(asked);
    // If the clerk declines, or the session closes during the dialog, the result is the default
    // resolution: Kept with no text, which means the clerk chose to leave it pending.
    if (!confirmed || !session) {
        co_return PendingResolution{};
    }
    // The client keeps the record while the request runs and removes it on success or a refusal.
    const std::optional<ApiPath> path = ApiPath::fromText(JournalEntry::path(entry));
    // The entry is sent with its own method, path and payload, so the server receives the same
    // operationId. A failure here is not caught and propagates to the caller.
    QCoro::Task<Json> sending =
        session->apiClient().apiRequest(JournalEntry::method(entry), *path, entry["payload"]);
    co_await std::move(sending);
    co_return PendingResolution{PendingResolution::Result::Resent, QStringLiteral("İşlem kesinleştirildi.")};
}

namespace {

// Closing sentences appended after the text about the older write, saying what became of the entry
// on screen. The kSameEntry texts are used only when the new body repeats the older one.
const QString kSameEntryText =
    QStringLiteral("Ekrandaki kayıt bununla aynı olduğu için ikinci kez gönderilmedi.");
const QString kSameEntryAskedText = QStringLiteral("Ekrandaki kayıt bununla aynı; ikinci kez gönderilmez.");
const QString kEntryKeptText = QStringLiteral("Ekrandaki kayıt gönderilmedi; girdiğiniz bilgiler duruyor.");
const QString kEntrySaveAgainText =
    QStringLiteral("Ekrandaki kayıt gönderilmedi; göndermek için yeniden kaydedin.");

QString olderFoundText(const QString& older) {
    return QStringLiteral("Önceki işlem sunucuda kesinleşmiş: %1.").arg(older);
}
QString olderResentText(const QString& older) {
    return QStringLiteral("Önceki işlem aynı kimlik ve verilerle yeniden gönderildi ve kesinleşti: %1.")
        .arg(older);
}
QString olderPendingText(const QString& older) {
    return QStringLiteral(
               "Önceki işlemin sonucu hâlâ belirsiz: %1. Profilim ve Sistem’den sonucunu "
               "sorgulayabilirsiniz.")
        .arg(older);
}
QString olderUnaskedText(const QString& older, const QString& why) {
    return QStringLiteral("Önceki işlemin sonucu sorgulanamadı: %1. %2").arg(older, why);
}
// fate goes after the question. settleOlderWrite passes an empty fate and trims the space left
// behind.
QString olderResendQuestion(const QString& older, const QString& fate) {
    return QStringLiteral(
               "Önceki işlem sunucuda henüz bulunamadı: %1. Aynı kimlik ve verilerle yeniden "
               "gönderilsin mi? %2")
        .arg(older, fate);
}

// One settling of the older write entry, in place of a new entry that met it: the failure to show for
// the new entry, whose text names the older write and ends with what became of the new one (settled:
// the older one was found or sent again; kept: it is still unresolved). The new entry is never sent here.
QCoro::Task<Failure> settleInPlace(QObject* context, QPointer<SessionController> session, Json entry,
                                   Failure failure, QString question, QString settled, QString kept) {
    // The description is taken before resolving, because a found entry is removed from the journal
    // and could no longer be read.
    const QString older = describeEntry(entry);
    QCoro::Task<PendingResolution> resolving = resolvePendingWrite(context, session, entry, question);
    auto resolvingAttempt = attempt(std::move(resolving));
    // Wrapping the task in attempt keeps a failed resend here as text instead of an exception
    // escaping to the caller.
    Outcome<PendingResolution> resolved = co_await std::move(resolvingAttempt);
    if (!resolved.ok()) {
        // The resend failed: a refusal settles it (its record is gone), anything else leaves it pending.
        const Failure& why = resolved.failure();
        failure.olderSettled = why.refused();
        failure.text =
            QStringLiteral("Önceki işlem yeniden gönderilemedi: %1. %2 %3").arg(older, why.text, kept);
        co_return failure;
    }
    const PendingResolution& result = resolved.value();
    using Result = PendingResolution::Result;
    // Only Found and Resent settle the older write. Kept and Unasked leave it pending, so
    // olderSettled stays false.
    failure.olderSettled = result.result == Result::Found || result.result == Result::Resent;
    QString said;
    switch (result.result) {
        case Result::Found:
            said = olderFoundText(older);
            break;
        case Result::Resent:
            said = olderResentText(older);
            break;
        case Result::Unasked:
            said = olderUnaskedText(older, result.text.value_or(kPendingOperationText));
            break;
        case Result::Kept:
            // A Kept result with text gives the reason the entry cannot be resent, shown after the
            // description. Kept without text means the clerk declined, so the pending wording is
            // used.
            said = result.text ? older + QStringLiteral(": ") + *result.text : olderPendingText(older);
            break;
    }
    // For example, Found gives the found sentence followed by settled, and Unasked gives the
    // unasked sentence followed by kept.
    failure.text = said + u' ' + (failure.olderSettled ? settled : kept);
    co_return failure;
}

}  // namespace

QCoro::Task<Failure> settleOlderWrite(QObject* context, QPointer<SessionController> session,
                                      QString olderOperationId) {
    // Starts as the generic pending-operation failure with blockedBy set to the older identifier,
    // so callers know the write was held back even when the session is gone.
    Failure blocked{kPendingOperationText, std::nullopt, Failure::Kind::Api};
    blocked.blockedBy = olderOperationId;
    if (!session) {
        co_return blocked;
    }
    const std::optional<Json> entry = pendingEntry(*session, olderOperationId);
    if (!entry) {
        // Settled meanwhile (another page, or its own answer came): what the server holds has changed.
        blocked.olderSettled = true;
        blocked.text = kEntrySaveAgainText;
        co_return blocked;
    }
    const QString older = describeEntry(*entry);
    // The same sentence ends the text whether or not the older write settles, because no new file
    // is opened in either case.
    const QString notOpened = QStringLiteral("Yeni dosya açılmadı.");
    // An empty fate leaves a trailing space after the question, which trimmed() removes.
    QCoro::Task<Failure> settling =
        settleInPlace(context, session, *entry, std::move(blocked),
                      olderResendQuestion(older, QString()).trimmed(), notOpened, notOpened);
    co_return co_await std::move(settling);
}

QCoro::Task<Outcome<Json>> sendJournalledWrite(QObject* context, QPointer<SessionController> session,
                                               QString method, ApiPath path, Json body, QString label) {
    // Held as a QPointer, so the asker reads as null if the context object is deleted during any
    // of the awaits below.
    QPointer<QObject> asker = context;
    // An older write that went meanwhile no longer stands in the way: one more try, then what it met.
    for (int attemptCount = 0;; ++attemptCount) {
        // Checked at the top of every pass, because each pass follows awaits that the session may
        // not survive.
        if (!session) {
            co_return Outcome<Json>(Failure{kSessionClosedText, std::nullopt, Failure::Kind::State});
        }
        // The label is registered under the body's operationId before sending, so the session's
        // journalAdd callback can attach it to the journal record it creates.
        if (const std::optional<QString> id = textOrNone(body, "operationId")) {
            session->labelWrite(*id, label);
        }
        QCoro::Task<Json> sending = session->apiClient().apiRequest(method, path, body);
        auto sendingAttempt = attempt(std::move(sending));
        Outcome<Json> outcome = co_await std::move(sendingAttempt);
        // Success, and any failure not caused by an older write, return unchanged. Only blockedBy
        // failures go on to settling.
        if (outcome.ok() || !outcome.failure().blockedBy) {
            co_return outcome;
        }
        Failure failure = outcome.failure();
        // The blocking entry is looked up in the current journal. If it is missing, it was settled
        // after the server refused this write.
        const std::optional<Json> entry = session ? pendingEntry(*session, *failure.blockedBy) : std::nullopt;
        if (!entry) {
            // On the first pass the write is retried at once, because the way may now be clear. On
            // a later pass the loop stops with the save-again text and olderSettled set.
            if (attemptCount == 0) {
                continue;
            }
            failure.olderSettled = true;
            failure.text = kEntrySaveAgainText;
            co_return Outcome<Json>(std::move(failure));
        }
        const QString older = describeEntry(*entry);
        if (failure.blockedBySameContent) {
            // The clerk made the same write again: settling the older one books exactly this, once.
            QCoro::Task<Failure> settling = settleInPlace(asker, session, *entry, std::move(failure),
                                                          olderResendQuestion(older, kSameEntryAskedText),
                                                          kSameEntryText, kEntryKeptText);
            Failure settled = co_await std::move(settling);
            co_return Outcome<Json>(std::move(settled));
        }
        // The same record with other content: the clerk says which stands; nothing goes unasked.
        const QString entered = describeWrite(method, path.text(), body, label);
        QCoro::Task<bool> asking = confirmAction(
            asker, QStringLiteral("Aynı kayıtta sonucu bilinmeyen önceki bir işlem var: %1. Ekrandaki kayıt "
                                  "farklı: %2. Önce öncekinin sonucu sorgulansın mı? Ekrandaki kayıt şimdi "
                                  "gönderilmez.")
                       .arg(older, entered));
        const bool settleFirst = co_await std::move(asking);
        // If the clerk declines or the session is lost, the older write stays pending and the new
        // entry is kept unsent.
        if (!settleFirst || !session) {
            failure.text = olderPendingText(older) + u' ' + kEntryKeptText;
            co_return Outcome<Json>(std::move(failure));
        }
        const QString operationId = JournalEntry::operationId(*entry).value_or(QString());
        QCoro::Task<Json> querying = session->apiClient().getJson({"operations", operationId});
        auto queryingAttempt = attempt(std::move(querying));
        Outcome<Json> answered = co_await std::move(queryingAttempt);
        // The session is checked before the answer is read, so a closed session takes precedence
        // over any query result.
        if (!session) {
            co_return Outcome<Json>(Failure{kSessionClosedText, std::nullopt, Failure::Kind::State});
        }
        if (!answered.ok()) {
            failure.text = olderUnaskedText(older, answered.errorText()) + u' ' + kEntryKeptText;
            co_return Outcome<Json>(std::move(failure));
        }
        // Found: the journal record is removed, and olderSettled reflects whether that removal
        // succeeded. The new entry is not sent, so the clerk must save again.
        if (const Json& found = memberOf(answered.value(), "found");
            found.is_boolean() && found.get<bool>()) {
            QCoro::Task<void> removing = session->journalRemove(operationId);
            auto removingAttempt = attempt(std::move(removing));
            Outcome<void> removed = co_await std::move(removingAttempt);
            failure.olderSettled = removed.ok();
            failure.text = olderFoundText(older) + u' ' + kEntrySaveAgainText;
            co_return Outcome<Json>(std::move(failure));
        }
        // A resend is offered only for a resendable entry with a readable payload. Otherwise, or
        // when the clerk declines the resend, the drop question follows.
        if (resendableEntry(*entry) && !JournalEntry::payloadUnavailable(*entry)) {
            QCoro::Task<bool> resendAsked = confirmAction(
                asker, olderResendQuestion(older, QStringLiteral("Ekrandaki kayıt gönderilmez.")));
            const bool resend = co_await std::move(resendAsked);
            if (!session) {
                co_return Outcome<Json>(Failure{kSessionClosedText, std::nullopt, Failure::Kind::State});
            }
            if (resend) {
                const std::optional<ApiPath> olderPath = ApiPath::fromText(JournalEntry::path(*entry));
                QCoro::Task<Json> resending = session->apiClient().apiRequest(
                    JournalEntry::method(*entry), *olderPath, memberOf(*entry, "payload"));
                auto resendingAttempt = attempt(std::move(resending));
                Outcome<Json> resent = co_await std::move(resendingAttempt);
                // A refusal or an applied answer also settles the older write. The new entry is
                // never sent on this path.
                failure.olderSettled =
                    resent.ok() || resent.failure().refused() || resent.failure().applied();
                // An applied failure is worded as a successful resend, even though the call itself
                // reported a failure.
                failure.text = (resent.ok() || resent.failure().applied()
                                    ? olderResentText(older)
                                    : QStringLiteral("Önceki işlem yeniden gönderilemedi: %1. %2")
                                          .arg(older, resent.errorText())) +
                               u' ' + kEntryKeptText;
                co_return Outcome<Json>(std::move(failure));
            }
        }
        // Dropping removes the older record from the journal without sending it; the loop then
        // sends the new entry.
        QCoro::Task<bool> dropAsked = confirmAction(
            asker, QStringLiteral("Önceki işlem sunucuda bulunamadı: %1. İşlem günlüğünden kaldırılsın ve "
                                  "ekrandaki kayıt gönderilsin mi? Ekrandaki kayıt: %2.")
                       .arg(older, entered));
        const bool drop = co_await std::move(dropAsked);
        if (!drop || !session) {
            failure.text = olderPendingText(older) + u' ' + kEntryKeptText;
            co_return Outcome<Json>(std::move(failure));
        }
        QCoro::Task<void> removing = session->journalRemove(operationId);
        auto removingAttempt = attempt(std::move(removing));
        Outcome<void> removed = co_await std::move(removingAttempt);
        // If the removal fails, the process stops here with its error text and the new entry is
        // not sent.
        if (!removed.ok()) {
            failure.text = removed.errorText() + u' ' + kEntryKeptText;
            co_return Outcome<Json>(std::move(failure));
        }
        // The older one is gone: what follows is this entry's own outcome.
        attemptCount = -1;
    }
}

QCoro::Task<void> journalledWrite(QObject* context, QPointer<SessionController> session, QString method,
                                  ApiPath path, Json body, QString label) {
    QCoro::Task<Outcome<Json>> sending = sendJournalledWrite(
        context, session, std::move(method), std::move(path), std::move(body), std::move(label));
    const Outcome<Json> outcome = co_await std::move(sending);
    // A failure that was nonetheless applied returns normally. Any other failure becomes an
    // exception, and uncertain ones become UncertainOutcomeError so callers can tell them apart
    // from clear failures.
    if (!outcome.ok() && !outcome.failure().applied()) {
        if (outcome.failure().uncertain) {
            throw UncertainOutcomeError(outcome.errorText(), outcome.failure().status);
        }
        throw ApiError(outcome.errorText(), outcome.failure().status);
    }
}

AfterSave afterSaveOf(const Outcome<Json>& outcome) {
    return outcome.ok() ? AfterSave::Close : afterSaveOf(outcome.failure());
}

// The checks run in order, which decides between overlapping flags: applied first, then refused,
// then blockedBy. Anything left, such as a transport failure, is Uncertain.
AfterSave afterSaveOf(const Failure& failure) {
    if (failure.applied()) {
        return AfterSave::Close;
    }
    if (failure.refused()) {
        return AfterSave::Refused;
    }
    if (failure.blockedBy) {
        return AfterSave::NotSent;
    }
    return AfterSave::Uncertain;
}

}  // namespace pelvoran
