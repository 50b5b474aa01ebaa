#pragma once
#include <QString>

// Folders the app writes what only this user may read into: the attachments of the journal, the
// downloaded installers, the documents opened from customer files.
namespace pelvoran {

// Makes path a real directory of this user with owner-only rights, checked after it is made (with its
// missing parents): a symlink in its place is removed, not followed, and looser rights on a directory of
// the user's own are narrowed. False when it cannot be made so (a file there, another owner's directory).
[[nodiscard]] bool makePrivateFolder(const QString& path);

// The folder name in tempDir when it already is, or can be made, a private folder as above and was
// neither a symlink nor another's; otherwise a fresh private folder beside it, made once per process
// and kept (its files are opened by other programs after the call). Empty when none can be made.
[[nodiscard]] QString privateTempFolder(const QString& tempDir, const QString& name);

}  // namespace pelvoran
