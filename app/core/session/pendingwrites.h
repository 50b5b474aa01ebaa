#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/apipath.h"
#include "core/net/json.h"
#include "core/net/outcome.h"
#include "core/session/sessioncontroller.h"

namespace pelvoran {

// Settling journalled writes whose outcome is unknown: the profile page's list, and in place wherever a
// new write of the same kind is refused because such a write is still unresolved.

// What came of settling one entry.
struct PendingResolution {
    enum class Result {
        Found,    // the server has applied it; the entry is removed
        Resent,   // sent again unchanged and answered; the entry is gone
        Kept,     // still unresolved: declined, or it cannot be sent again as it is
        Unasked,  // the outcome query failed (text: why); nothing was sent
    };
    Result result = Result::Kept;
    std::optional<QString> text;  // what to tell the user; none when the user chose to leave it pending
};

// Whether a stored entry may go to the server again as it is: a UUID, and one of the writes the app itself
// journals (isJournalledWrite); anything else stays unsent.
[[nodiscard]] bool resendableEntry(const Json& entry);

// The session's current journal entry recorded under operationId, as shown (attachments read back);
// none when it is no longer recorded.
[[nodiscard]] std::optional<Json> pendingEntry(const SessionController& session, const QString& operationId);

// The identifier of the session's unresolved write that blocks a new one of method and path
// (JournalEntry::sameKind); none when nothing does.
[[nodiscard]] std::optional<QString> blockingWrite(const SessionController& session, const QString& method,
                                                   const ApiPath& path);

// Asks the server for the entry's outcome (GET "operations/<its identifier>"). Found: the entry is
// removed. Not found: asks through context whether to send it again with the same method, path and body
// and, when confirmed, does so. A failed query ends in Unasked; the resend's failure propagates.
QCoro::Task<PendingResolution> resolvePendingWrite(QObject* context, QPointer<SessionController> session,
                                                   Json entry);

// A new write refused because the write failure.blockedBy is unresolved: settles that one in place and
// returns the failure to show for the new write, olderSettled when it was found or sent again, so the
// view loads what the server now holds. A failed query sends nothing: kPendingOperationText.
QCoro::Task<Failure> settleBlockingWrite(QObject* context, QPointer<SessionController> session,
                                         Failure failure);

// settleBlockingWrite for the write olderOperationId, before a new one is even prepared.
QCoro::Task<Failure> settleOlderWrite(QObject* context, QPointer<SessionController> session,
                                      QString olderOperationId);

// Whether a dialog that sent body under its identifier must keep that body after failure: the journal
// still holds it (no refusal), and the write was sent or at least recorded (not blocked).
[[nodiscard]] inline bool keepsSentBody(const Failure& failure) {
    return !failure.refused() && !failure.blockedBy && !failure.applied();
}

// A write dialog's save, settled: true when the server applied it (the dialog closes, still locked).
// Otherwise what may go again: the body it sent while the journal keeps it, or, refused for good or never
// sent, new inputs.
template <class Sent>
[[nodiscard]] bool settleSave(const Outcome<Json>& outcome, std::optional<Sent>& kept, const Sent& sent) {
    if (outcome.ok() || outcome.failure().applied()) {
        return true;
    }
    if (keepsSentBody(outcome.failure())) {
        kept = sent;
    } else {
        kept.reset();
    }
    return false;
}

// apiRequest through the session's client, as an outcome; a write refused for an unresolved older one of
// its kind settles that one first (settleBlockingWrite) and fails with what came of it.
QCoro::Task<Outcome<Json>> sendJournalledWrite(QObject* context, QPointer<SessionController> session,
                                               QString method, ApiPath path, Json body);

// sendJournalledWrite for callers that let a failure propagate (a form's save step): the failure as an
// ApiError with its text; a 2xx whose answer could not be read stands as applied.
QCoro::Task<void> journalledWrite(QObject* context, QPointer<SessionController> session, QString method,
                                  ApiPath path, Json body);

}  // namespace pelvoran
