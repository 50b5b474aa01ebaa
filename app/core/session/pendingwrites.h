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

// The identifier of the session's unresolved write that opens a customer file (opensCustomerFile: exactly
// "customer-files" or "sales"); none when there is none. While there is one no new file is started.
[[nodiscard]] std::optional<QString> unresolvedFileOpening(const SessionController& session);

// A journalled write as the clerk knows it: the record (label, else a name the body carries), its amount
// or quantity, and what it is: "Demir Nakliyat · 123,45 ₺ cari hareket".
[[nodiscard]] QString describeWrite(const QString& method, const QString& pathText, const Json& body,
                                    const QString& label);
// describeWrite of a journal entry (a display copy).
[[nodiscard]] QString describeEntry(const Json& entry);

// Asks the server for the entry's outcome (GET "operations/<its identifier>"). Found: the entry is
// removed. Not found: asks through context whether to send it again with the same method, path and body
// (question, else the profile page's own) and, when confirmed, does so. A failed query ends in Unasked;
// the resend's failure propagates.
QCoro::Task<PendingResolution> resolvePendingWrite(QObject* context, QPointer<SessionController> session,
                                                   Json entry, std::optional<QString> question = {});

// The older write olderOperationId, unresolved, settled in place where a new entry cannot go before it
// (a new file while a sale is unresolved): the failure to show, its text naming the older write and
// saying the entry in front of the clerk was not sent; olderSettled when the older one was found or sent
// again, so the view loads what the server now holds. A failed query sends nothing.
QCoro::Task<Failure> settleOlderWrite(QObject* context, QPointer<SessionController> session,
                                      QString olderOperationId);

// Whether a dialog that sent body under its identifier must keep that body after failure: the journal
// still holds it (no refusal), and the write was sent or at least recorded (not blocked).
[[nodiscard]] inline bool keepsSentBody(const Failure& failure) {
    return !failure.refused() && !failure.blockedBy && !failure.applied();
}

// What a write dialog does after its save; every write dialog follows it.
enum class AfterSave {
    Close,      // applied: the dialog closes, still locked
    Refused,    // refused for good (400, 409, 422): the server's text, the inputs unlocked as typed
    Uncertain,  // may be applied: the body sent stays, the inputs locked on it, "Aynı işlemi yeniden dene"
    NotSent,    // held back by an older write, or never sent: the text says why, the inputs as typed
};
[[nodiscard]] AfterSave afterSaveOf(const Outcome<Json>& outcome);
[[nodiscard]] AfterSave afterSaveOf(const Failure& failure);

// Whether the view loads again what the server holds after this failure (a refusal, or an older write
// settled meanwhile): its lists and remainders, never what the clerk typed.
[[nodiscard]] inline bool reloadsAfter(const Failure& failure) {
    return failure.refused() || failure.olderSettled;
}

// afterSaveOf for a dialog that keeps what it sent: kept holds the body sent while the journal keeps it
// (Uncertain), and nothing otherwise, so the next save builds the body from the inputs.
template <class Sent>
[[nodiscard]] AfterSave afterSave(const Outcome<Json>& outcome, std::optional<Sent>& kept, const Sent& sent) {
    const AfterSave step = afterSaveOf(outcome);
    if (step == AfterSave::Uncertain) {
        kept = sent;
    } else if (step != AfterSave::Close) {
        kept.reset();
    }
    return step;
}

// afterSave, true when the dialog closes.
template <class Sent>
[[nodiscard]] bool settleSave(const Outcome<Json>& outcome, std::optional<Sent>& kept, const Sent& sent) {
    return afterSave(outcome, kept, sent) == AfterSave::Close;
}

// apiRequest through the session's client, as an outcome; label names the record for the journal
// (describeWrite). A write held back by an unresolved older one to the same target: with the same body,
// the older one is settled in place (the entry on screen is that one made again: one booking); with
// another body the clerk chooses: the older one's outcome first (found: booked, and this one goes only on
// a further save; not found: sent again unchanged, or removed from the journal and this one sent), or
// neither. Never is the older body sent in this one's place, nor its outcome given as this one's: a
// failure held back (blockedBy) says in its text which write it met and that this one was not sent.
QCoro::Task<Outcome<Json>> sendJournalledWrite(QObject* context, QPointer<SessionController> session,
                                               QString method, ApiPath path, Json body, QString label = {});

// sendJournalledWrite for callers that let a failure propagate (a form's save step): the failure as an
// ApiError with its text; a 2xx whose answer could not be read stands as applied.
QCoro::Task<void> journalledWrite(QObject* context, QPointer<SessionController> session, QString method,
                                  ApiPath path, Json body, QString label = {});

}  // namespace pelvoran
