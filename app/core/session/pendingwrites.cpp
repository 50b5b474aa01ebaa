#include "core/session/pendingwrites.h"

#include <QRegularExpression>

#include "core/forms/dialogs.h"
#include "core/net/errors.h"
#include "core/net/journalledwrites.h"
#include "core/net/operationjournal.h"

namespace pelvoran {

bool resendableEntry(const Json& entry) {
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(QStringLiteral(
                                             "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")),
                                         QRegularExpression::CaseInsensitiveOption);
    const std::optional<QString> id = JournalEntry::operationId(entry);
    return id && uuid.match(*id).hasMatch() &&
           isJournalledWrite(JournalEntry::method(entry), JournalEntry::path(entry));
}

std::optional<Json> pendingEntry(const SessionController& session, const QString& operationId) {
    for (const Json& entry : session.pendingOperations()) {
        if (JournalEntry::operationId(entry) == operationId) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<QString> blockingWrite(const SessionController& session, const QString& method,
                                     const ApiPath& path) {
    for (const Json& entry : session.pendingOperations()) {
        if (JournalEntry::sameKind(entry, method, path.text())) {
            return JournalEntry::operationId(entry).value_or(QString());
        }
    }
    return std::nullopt;
}

QCoro::Task<PendingResolution> resolvePendingWrite(QObject* context, QPointer<SessionController> session,
                                                   Json entry) {
    QPointer<QObject> asker = context;
    const std::optional<QString> operationId = JournalEntry::operationId(entry);
    if (!session || !operationId) {
        throw StateError(kSessionClosedText);
    }
    QCoro::Task<Json> asking = session->apiClient().getJson({"operations", *operationId});
    auto askingAttempt = attempt(std::move(asking));
    Outcome<Json> answered = co_await std::move(askingAttempt);
    if (!answered.ok()) {
        co_return PendingResolution{PendingResolution::Result::Unasked, answered.errorText()};
    }
    const Json& answer = answered.value();
    if (!session) {
        throw StateError(kSessionClosedText);
    }
    if (const Json& found = memberOf(answer, "found"); found.is_boolean() && found.get<bool>()) {
        QCoro::Task<void> removing = session->journalRemove(*operationId);
        co_await std::move(removing);
        co_return PendingResolution{PendingResolution::Result::Found, kOperationFoundText};
    }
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
    QCoro::Task<bool> asked = confirmAction(
        asker, QStringLiteral(
                   "Bu işlem sunucuda henüz bulunamadı. Aynı kimlik ve verilerle yeniden gönderilsin mi?"));
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !session) {
        co_return PendingResolution{};
    }
    // The client keeps the record while the request runs and removes it on success or a refusal.
    const std::optional<ApiPath> path = ApiPath::fromText(JournalEntry::path(entry));
    QCoro::Task<Json> sending =
        session->apiClient().apiRequest(JournalEntry::method(entry), *path, entry["payload"]);
    co_await std::move(sending);
    co_return PendingResolution{PendingResolution::Result::Resent, QStringLiteral("İşlem kesinleştirildi.")};
}

QCoro::Task<Failure> settleBlockingWrite(QObject* context, QPointer<SessionController> session,
                                         Failure failure) {
    if (!failure.blockedBy || !session) {
        co_return failure;
    }
    const std::optional<Json> entry = pendingEntry(*session, *failure.blockedBy);
    if (!entry) {
        // Settled meanwhile (another page, or its own answer came): what the server holds has changed.
        failure.olderSettled = true;
        co_return failure;
    }
    QCoro::Task<PendingResolution> resolving = resolvePendingWrite(context, session, *entry);
    auto resolvingAttempt = attempt(std::move(resolving));
    Outcome<PendingResolution> resolved = co_await std::move(resolvingAttempt);
    if (!resolved.ok()) {
        // The resend failed: a refusal settles it (its record is gone), anything else leaves it pending.
        const Failure& why = resolved.failure();
        failure.olderSettled = why.refused();
        failure.text = why.text;
        co_return failure;
    }
    const PendingResolution& result = resolved.value();
    using Result = PendingResolution::Result;
    failure.olderSettled = result.result == Result::Found || result.result == Result::Resent;
    failure.text = result.result == Result::Unasked ? kPendingOperationText
                                                    : result.text.value_or(kPendingOperationText);
    co_return failure;
}

QCoro::Task<Failure> settleOlderWrite(QObject* context, QPointer<SessionController> session,
                                      QString olderOperationId) {
    Failure blocked{kPendingOperationText, std::nullopt, Failure::Kind::Api};
    blocked.blockedBy = std::move(olderOperationId);
    QCoro::Task<Failure> settling = settleBlockingWrite(context, session, std::move(blocked));
    co_return co_await std::move(settling);
}

QCoro::Task<Outcome<Json>> sendJournalledWrite(QObject* context, QPointer<SessionController> session,
                                               QString method, ApiPath path, Json body) {
    QPointer<QObject> asker = context;
    if (!session) {
        co_return Outcome<Json>(Failure{kSessionClosedText, std::nullopt, Failure::Kind::State});
    }
    QCoro::Task<Json> sending =
        session->apiClient().apiRequest(std::move(method), std::move(path), std::move(body));
    auto sendingAttempt = attempt(std::move(sending));
    Outcome<Json> outcome = co_await std::move(sendingAttempt);
    if (outcome.ok() || !outcome.failure().blockedBy) {
        co_return outcome;
    }
    QCoro::Task<Failure> settling = settleBlockingWrite(asker, session, outcome.failure());
    Failure settled = co_await std::move(settling);
    co_return Outcome<Json>(std::move(settled));
}

QCoro::Task<void> journalledWrite(QObject* context, QPointer<SessionController> session, QString method,
                                  ApiPath path, Json body) {
    QCoro::Task<Outcome<Json>> sending =
        sendJournalledWrite(context, session, std::move(method), std::move(path), std::move(body));
    const Outcome<Json> outcome = co_await std::move(sending);
    if (!outcome.ok() && !outcome.failure().applied()) {
        if (outcome.failure().uncertain) {
            throw UncertainOutcomeError(outcome.errorText(), outcome.failure().status);
        }
        throw ApiError(outcome.errorText(), outcome.failure().status);
    }
}

}  // namespace pelvoran
