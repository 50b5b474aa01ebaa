#pragma once
#include "core/net/errors.h"

namespace pelvoran {

// A write that never left: the journal could not record it (unreadable or unwritable), so nothing was
// sent and its outcome is known. ApiClient::apiRequest throws it with the journal's own text.
class NotSentError : public StateError {
public:
    using StateError::StateError;
};

}  // namespace pelvoran
