/*
 * Turns a caught exception into a Failure by testing its dynamic type. The checks nest from broad
 * to specific: an ApiError sets the status and whether the outcome is uncertain, and a
 * PendingWriteError inside it also names the older write that blocked this one.
 */
#include "core/net/outcome.h"

#include "core/net/notsent.h"

namespace pelvoran {

Failure Failure::fromException(const std::exception& error) {
    Failure failure{errorText(error), std::nullopt, Kind::Unexpected};
    if (auto* api = dynamic_cast<const ApiError*>(&error)) {
        failure.kind = Kind::Api;
        failure.status = api->statusCode();
        failure.uncertain = dynamic_cast<const UncertainOutcomeError*>(&error) != nullptr;
        if (auto* pending = dynamic_cast<const PendingWriteError*>(&error)) {
            failure.blockedBy = pending->olderOperationId();
            failure.blockedBySameContent = pending->sameContent();
        }
    } else if (dynamic_cast<const AnswerUnreadableError*>(&error)) {
        failure.kind = Kind::Applied;
    } else if (dynamic_cast<const FormatError*>(&error)) {
        failure.kind = Kind::Format;
    } else if (dynamic_cast<const StateError*>(&error)) {
        failure.kind = Kind::State;
        failure.notSent = dynamic_cast<const NotSentError*>(&error) != nullptr;
    }
    // An exception with empty text still gets the shared fallback text, so a Failure never shows
    // an empty message.
    if (failure.text.isEmpty()) {
        failure.text = kUnexpectedErrorText;
    }
    return failure;
}

}  // namespace pelvoran
