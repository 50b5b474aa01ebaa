#pragma once
#include <QString>
#include <span>

#include "core/net/apipath.h"

namespace pelvoran {

// One kind of write the app journals: its method and the shape of its path, "*" standing for one
// segment of any value (an identifier). Writes of one family (a sale and a new file both open a file)
// wait for each other's unresolved outcome as writes of one kind do.
struct JournalledWrite {
    const char* method;
    const char* shape;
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
// Whether a new write must wait for a recorded one's outcome: the same method and path, or two writes of
// one family. Paths are texts as the journal stores them.
[[nodiscard]] bool sameJournalledKind(const QString& recordedMethod, const QString& recordedPath,
                                      const QString& method, const QString& path);

}  // namespace pelvoran
