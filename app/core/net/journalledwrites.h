#pragma once
#include <QString>
#include <span>

#include "core/net/apipath.h"
#include "core/net/json.h"

namespace pelvoran {

// One kind of write the app journals: its method and the shape of its path, "*" standing for one
// segment of any value (an identifier); what the clerk calls it; and what makes two writes of the kind
// the same write, so that an unresolved one holds the other back: the same path (the record a write to an
// identified path changes) and the same values of the target keys of its body (the record it changes, or
// for a creation what names the new one). A key ending in "~" is a name, compared trimmed and without
// case; "lines[].key" is that key of every line. Writes of one family (a sale and a new file both open a
// file) are also the same write when their family keys agree.
struct JournalledWrite {
    const char* method;
    const char* shape;
    const char* noun;
    std::span<const char* const> target;
    const char* family = nullptr;
};

// Every write the app itself journals, and nothing else. The client journals an identified write only
// when it is one of these (so every journal entry it makes can be sent again as it is), and a stored
// entry is sent again only when it is one of these: an entry edited into the protected storage cannot
// make the app revoke a session or sign the user out.
[[nodiscard]] std::span<const JournalledWrite> journalledWrites();
[[nodiscard]] bool isJournalledWrite(const QString& method, const ApiPath& path);
// A stored entry's method and path text (ApiPath::text()); false when the text is not one the app writes.
[[nodiscard]] bool isJournalledWrite(const QString& method, const QString& pathText);
// The kind of a method and path text; nullptr when the app writes no such thing.
[[nodiscard]] const JournalledWrite* journalledWriteKind(const QString& method, const QString& pathText);

// How a recorded write stands to a new one.
enum class WriteMatch {
    Other,              // another target: the new write goes as its own
    SameContent,        // the same target and body: the new write is the recorded one made again
    SameTargetChanged,  // the same target, another body: the clerk chooses which stands
};
// Paths are texts as the journal stores them; bodies without regard to their "operationId".
[[nodiscard]] WriteMatch matchJournalledWrites(const QString& recordedMethod, const QString& recordedPath,
                                               const Json& recordedBody, const QString& method,
                                               const QString& path, const Json& body);
// Whether a recorded write could be the same as a new one of method and path, whatever their bodies:
// then its body must be read before matchJournalledWrites can tell.
[[nodiscard]] bool mayMatchJournalledWrite(const QString& recordedMethod, const QString& recordedPath,
                                           const QString& method, const QString& path);
// A write that opens a customer file: exactly "customer-files" or "sales".
[[nodiscard]] bool opensCustomerFile(const QString& method, const QString& pathText);

}  // namespace pelvoran
