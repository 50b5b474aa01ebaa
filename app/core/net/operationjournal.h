#pragma once
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/net/journalledwrites.h"
#include "core/net/json.h"
#include "core/net/pendingmediastore.h"
#include "core/net/processlock.h"
#include "core/net/securestore.h"
#include "core/net/serialchain.h"

namespace pelvoran {

// One recorded write, as a JSON object: {"method", "path", "payload", "mediaPayload"?}. Display copies
// may also carry "payloadUnavailable": true. Entries stay JSON so a rewrite never loses what was stored.
struct JournalEntry {
    // label: the record the write changes as the clerk knows it (a party's name), kept beside the body and
    // never sent; none when empty.
    [[nodiscard]] static Json make(const QString& method, const QString& path, Json payload,
                                   bool mediaPayload, const QString& label = {});
    // "POST" when the entry has no text "method".
    [[nodiscard]] static QString method(const Json& entry);
    [[nodiscard]] static QString path(const Json& entry);
    // The payload's text "operationId".
    [[nodiscard]] static std::optional<QString> operationId(const Json& entry);
    [[nodiscard]] static bool hasMediaPayload(const Json& entry);
    [[nodiscard]] static bool payloadUnavailable(const Json& entry);
    // The label it was recorded with; empty when none.
    [[nodiscard]] static QString label(const Json& entry);
    // How the recorded entry (a display copy: its whole body) stands to a new write
    // (matchJournalledWrites): while unresolved it blocks a new write to the same target under another
    // identifier. An entry whose attachment cannot be read back counts as the same target with another
    // body wherever its kind and path could be.
    [[nodiscard]] static WriteMatch match(const Json& entry, const QString& method, const QString& path,
                                          const Json& body);
};

// The record of writes whose outcome is not yet known: one compact JSON list per server and user in the
// protected storage, attachments in the PendingMediaStore. add/remove take the journal key when they are
// called and run on the shared chain, so no two read-modify-write steps interleave; each step also holds
// the lock file that every window of the app on this user's storage takes, and reads the list afresh
// under it, so another window's entries are never written over. The journal keeps the list it last read
// or wrote for each key: while the stored text is still that one, a step parses nothing.
class OperationJournal {
public:
    // currentKey: the journal key of the session as it is now (storageKey of its server and user);
    // lockFile: the file every journal on this storage locks (in the user's application folder).
    OperationJournal(SecureStore& store, PendingMediaStore& media, SerialChain& chain,
                     std::function<QString()> currentKey, std::function<QString()> lockFile);

    static constexpr const char* lockFileName = "journal.lock";

    static constexpr const char* keyPrefix = "norvik.pending.";

    // "norvik.pending." + baseUrl + "." + the user id as text (a text as it is, any other value as its
    // compact JSON, so a missing user reads "null").
    [[nodiscard]] static QString storageKey(const QString& baseUrl, const Json& userId);

    // Called after an add or remove whose key is still the current one, with the new display entries.
    std::function<void(Json entries)> onCurrentEntries;

    // Whether add lets a new identifier in while an entry to the same target is recorded.
    enum class SameKind { Allowed, Refused };

    // Records a write before it is sent. A resend of the same method, path and body is accepted as it is;
    // anything else under a recorded identifier fails with ApiError and stores nothing. With
    // SameKind::Refused (the session's writes), a new identifier while an entry to the same target
    // (JournalEntry::match) is recorded fails with PendingWriteError naming that entry and whether it
    // carries the same body, and stores nothing; the check and the record are one step on the chain.
    QCoro::Task<void> add(QString path, Json payload, QString method = QStringLiteral("POST"),
                          SameKind sameKind = SameKind::Allowed, QString label = {});
    // Removes every entry with operationId and its attachment.
    QCoro::Task<void> remove(QString operationId);
    // Deletes the stored journal of key while it still holds exactly text and that text is not a list
    // (the unreadable journal a sign-in put aside, once the user has dealt with it); StateError when
    // the stored value is another one by then.
    QCoro::Task<void> discardUnreadable(QString key, QString text);

    // Takes the stored text of key that the caller read itself (nullopt: none stored) as the list the
    // next steps build on; StateError, and nothing kept, when it is not a list. Call it from a step on
    // the chain, so no step of this journal runs between the read and this.
    Json adopt(const QString& key, const std::optional<QString>& stored);

    // The stored list as the store holds it now (empty when the key is absent); StateError when it
    // cannot be read as a list.
    [[nodiscard]] QCoro::Task<Json> readJournalEntries(QString key) const;
    // readJournalEntries, then resolveMediaPayloads.
    [[nodiscard]] QCoro::Task<Json> loadJournal(QString key) const;
    // Display copies in the same order: attachments read back, or marked "payloadUnavailable".
    [[nodiscard]] QCoro::Task<Json> resolveMediaPayloads(QString key, Json entries) const;

    [[nodiscard]] SerialChain& chain() const { return m_chain; }

private:
    QCoro::Task<void> addStep(QString key, QString path, Json payload, QString method, SameKind sameKind,
                              QString label);
    QCoro::Task<void> removeStep(QString key, QString operationId);
    QCoro::Task<void> discardStep(QString key, QString text);
    // Runs step while holding the lock of every journal on this storage.
    QCoro::Task<void> underLock(std::function<QCoro::Task<void>()> step);
    // A journal's list as the steps build on it, with each entry's compact text, so a step serialises
    // only the entry it adds, and the stored text it was read from or written as (nothing: none stored).
    struct List {
        Json entries = Json::array();
        std::vector<std::string> texts;
        std::optional<QString> stored;
    };
    // The list of key as stored now: the one kept while the stored text is still its own, else the one
    // read now, kept.
    QCoro::Task<List*> listOf(QString key);
    List& keep(const QString& key, const std::optional<QString>& stored);
    // Stores list under key; on failure forgets it, since what the store holds is then not known.
    QCoro::Task<void> store(QString key, List& list);
    QCoro::Task<void> publishIfCurrent(QString key, const Json& entries);

    SecureStore& m_store;
    PendingMediaStore& m_media;
    SerialChain& m_chain;
    std::function<QString()> m_currentKey;
    ProcessLock m_lock;
    // Touched only by steps on the chain (and adopt, called from one).
    std::map<QString, List> m_lists;
};

}  // namespace pelvoran
