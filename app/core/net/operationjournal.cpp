/*
 * Keeps, for each storage key (server address and user), a list of journalled writes as JSON text
 * in the secure store. Each public call hands a step to the shared SerialChain, and each step
 * takes the process lock before it runs. A step reads the stored text afresh every time and reuses
 * its cached parse only when that text is unchanged. A write carrying a photo or file has its
 * payload sealed into the pending media store, and only its operationId is journalled.
 * resolveMediaPayloads puts the attachment back whenever entries are matched or shown. After each
 * change the resolved list goes to onCurrentEntries, but only while its key is still the current
 * session's.
 */
#include "core/net/operationjournal.h"

#include "core/net/errors.h"
#include "core/net/journalledwrites.h"

namespace pelvoran {
namespace {

// A payload counts as an attachment when it holds an object under "photo" or "file". find on a
// non-object payload finds nothing.
bool isMedia(const Json& payload) {
    auto isObjectAt = [&](const char* key) {
        auto it = payload.find(key);
        return it != payload.end() && it->is_object();
    };
    return isObjectAt("photo") || isObjectAt("file");
}

// The compact JSON list of entries whose compact texts are these, as one dump of the list would write it.
QString listText(const std::vector<std::string>& texts) {
    // The reserve covers two brackets, each text and one comma per text (one spare). For example,
    // two texts of size 3 reserve 10 characters for the 9 written.
    size_t length = 2;
    for (const auto& text : texts) {
        length += text.size() + 1;
    }
    std::string list;
    list.reserve(length);
    list += '[';
    for (const auto& text : texts) {
        // Anything after the '[' means an entry is already written. Compact dumps are never empty,
        // so a comma goes before every entry but the first.
        if (list.size() > 1) {
            list += ',';
        }
        list += text;
    }
    list += ']';
    return fromStd(list);
}

}  // namespace

Json JournalEntry::make(const QString& method, const QString& path, Json payload, bool mediaPayload,
                        const QString& label) {
    Json entry = Json::object();
    entry["method"] = toStd(method);
    entry["path"] = toStd(path);
    entry["payload"] = std::move(payload);
    // mediaPayload and label are written only when set, so older or plain entries lack them and
    // the readers below fall back to defaults.
    if (mediaPayload) {
        entry["mediaPayload"] = true;
    }
    if (!label.isEmpty()) {
        entry["label"] = toStd(label);
    }
    return entry;
}

QString JournalEntry::label(const Json& entry) {
    return textOrNone(entry, "label").value_or(QString());
}

QString JournalEntry::method(const Json& entry) {
    // An entry with no method string reads as a POST.
    return textOrNone(entry, "method").value_or(QStringLiteral("POST"));
}

QString JournalEntry::path(const Json& entry) {
    return textOrNone(entry, "path").value_or(QString());
}

std::optional<QString> JournalEntry::operationId(const Json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    auto payload = entry.find("payload");
    if (payload == entry.end()) {
        return std::nullopt;
    }
    // textOrNone also gives nothing when the payload is not an object.
    return textOrNone(*payload, "operationId");
}

bool JournalEntry::hasMediaPayload(const Json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    auto it = entry.find("mediaPayload");
    // Only a JSON true counts; a string "true" or a missing member does not.
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

bool JournalEntry::payloadUnavailable(const Json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    auto it = entry.find("payloadUnavailable");
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

WriteMatch JournalEntry::match(const Json& entry, const QString& method, const QString& path,
                               const Json& body) {
    const QString recordedMethod = JournalEntry::method(entry);
    const QString recordedPath = JournalEntry::path(entry);
    if (payloadUnavailable(entry)) {
        // Its body cannot be read, so it cannot be told apart from the new one: it stands in its way.
        return mayMatchJournalledWrite(recordedMethod, recordedPath, method, path)
                   ? WriteMatch::SameTargetChanged
                   : WriteMatch::Other;
    }
    // A readable entry is compared by its recorded payload; memberOf gives null when the payload
    // member is missing.
    return matchJournalledWrites(recordedMethod, recordedPath, memberOf(entry, "payload"), method, path,
                                 body);
}

OperationJournal::OperationJournal(SecureStore& store, PendingMediaStore& media, SerialChain& chain,
                                   std::function<QString()> currentKey, std::function<QString()> lockFile)
    : m_store(store),
      m_media(media),
      m_chain(chain),
      m_currentKey(std::move(currentKey)),
      m_lock(std::move(lockFile)) {}

QString OperationJournal::storageKey(const QString& baseUrl, const Json& userId) {
    // A string id goes in bare and any other id as compact JSON. For example, user 42 on a base
    // URL gives the prefix, the URL, "." and "42".
    const QString id = userId.is_string() ? fromStd(userId.get<std::string>()) : compactJson(userId);
    return QString::fromLatin1(keyPrefix) + baseUrl + u'.' + id;
}

QCoro::Task<void> OperationJournal::add(QString path, Json payload, QString method, SameKind sameKind,
                                        QString label) {
    // The key is the one of the session that queued the step, not of the one current when it runs.
    const QString key = m_currentKey();
    // Named, not a temporary of the co_await expression (g++ 12 destroys those twice).
    std::function<QCoro::Task<void>()> step = [this, key, path, payload, method, sameKind, label] {
        // Everything is captured by value, because the step runs whenever the chain reaches it,
        // after add's own arguments may be gone.
        return underLock([=, this] { return addStep(key, path, payload, method, sameKind, label); });
    };
    // Awaiting the chain's task finishes add when its step does and passes on any exception the
    // step threw.
    QCoro::Task<void> running = m_chain.run<void>(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> OperationJournal::remove(QString operationId) {
    const QString key = m_currentKey();
    std::function<QCoro::Task<void>()> step = [this, key, operationId] {
        return underLock([=, this] { return removeStep(key, operationId); });
    };
    QCoro::Task<void> running = m_chain.run<void>(std::move(step));
    co_await std::move(running);
}

// Unlike add and remove, this takes the key as given, so it can act on a list other than the
// current session's.
QCoro::Task<void> OperationJournal::discardUnreadable(QString key, QString text) {
    std::function<QCoro::Task<void>()> step = [this, key, text] {
        return underLock([=, this] { return discardStep(key, text); });
    };
    QCoro::Task<void> running = m_chain.run<void>(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> OperationJournal::underLock(std::function<QCoro::Task<void>()> step) {
    QCoro::Task<std::shared_ptr<ProcessLock::Held>> locking = m_lock.acquire();
    // held is kept until step has run to its end, so the lock spans the whole step, not just its
    // start.
    const std::shared_ptr<ProcessLock::Held> held = co_await std::move(locking);
    QCoro::Task<void> running = step();
    co_await std::move(running);
}

QCoro::Task<void> OperationJournal::discardStep(QString key, QString text) {
    QCoro::Task<std::optional<QString>> reading = m_store.read(key);
    const std::optional<QString> stored = co_await std::move(reading);
    // Nothing stored means there is nothing to discard, and only the cache is dropped.
    if (!stored) {
        m_lists.erase(key);
        co_return;
    }
    const std::optional<Json> parsed = parseJson(stored->toUtf8());
    // The list is removed only while it is still exactly the unreadable text the caller saw. A
    // different text, or one that now parses as an array, is refused.
    if (*stored != text || (parsed && parsed->is_array())) {
        throw StateError(QStringLiteral("İşlem günlüğü bu arada değişti. Sayfayı yeniden açın."));
    }
    m_lists.erase(key);
    QCoro::Task<void> removing = m_store.remove(key);
    co_await std::move(removing);
}

Json OperationJournal::adopt(const QString& key, const std::optional<QString>& stored) {
    return keep(key, stored).entries;
}

OperationJournal::List& OperationJournal::keep(const QString& key, const std::optional<QString>& stored) {
    // The old cache entry goes first, so when the text cannot be read the throw leaves no entry
    // for this key.
    m_lists.erase(key);
    Json entries = Json::array();
    if (stored) {
        auto parsed = parseJson(stored->toUtf8());
        if (!parsed || !parsed->is_array()) {
            throw StateError(QStringLiteral("Bekleyen işlemler okunamadı."));
        }
        entries = std::move(*parsed);
    }
    List& list = m_lists[key];
    list.entries = std::move(entries);
    // texts holds the compact dump of each entry, index for index, so that store can write the
    // list without dumping it again.
    list.texts.reserve(list.entries.size());
    for (const auto& entry : list.entries) {
        list.texts.push_back(compactJsonUtf8(entry));
    }
    // The raw text is remembered so that listOf can tell whether the store changed since.
    list.stored = stored;
    return list;
}

QCoro::Task<void> OperationJournal::store(QString key, List& list) {
    // If the write fails, the cache is dropped, because the list in memory already holds a change
    // that is not on disk; the next listOf reads the store again.
    QString text = listText(list.texts);
    try {
        QCoro::Task<void> writing = m_store.write(key, text);
        co_await std::move(writing);
    } catch (...) {
        m_lists.erase(key);
        throw;
    }
    // stored is updated only after the write succeeds.
    list.stored = std::move(text);
}

QCoro::Task<OperationJournal::List*> OperationJournal::listOf(QString key) {
    // Read under the lock every time: another window may have changed the list since.
    QCoro::Task<std::optional<QString>> reading = m_store.read(key);
    const std::optional<QString> stored = co_await std::move(reading);
    // The cache is used only when the text read matches the one it was built from, and a missing
    // text matches only a missing one.
    if (auto it = m_lists.find(key); it != m_lists.end() && it->second.stored == stored) {
        co_return &it->second;
    }
    co_return &keep(key, stored);
}

QCoro::Task<void> OperationJournal::addStep(QString key, QString path, Json payload, QString method,
                                            SameKind sameKind, QString label) {
    QCoro::Task<List*> listing = listOf(key);
    List& list = *co_await std::move(listing);
    const auto operationId = textOrNone(payload, "operationId");
    // Every journalled write must carry an operationId, because entries are found and removed by
    // it.
    if (!operationId) {
        throw StateError(QStringLiteral("İşlem kimliği eksik."));
    }
    // An entry already under this operationId makes the add a no-op when its method, path and
    // payload are identical; any difference is refused. The entry is resolved first, because an
    // attachment's journalled payload holds only its operationId.
    for (const auto& entry : list.entries) {
        if (JournalEntry::operationId(entry) != operationId) {
            continue;
        }
        QCoro::Task<Json> resolving = resolveMediaPayloads(key, Json::array({entry}));
        const Json recorded = (co_await std::move(resolving)).at(0);
        const auto stored = recorded.find("payload");
        if (JournalEntry::method(recorded) == method && JournalEntry::path(recorded) == path &&
            stored != recorded.end() && compactJson(*stored) == compactJson(payload)) {
            co_return;
        }
        throw ApiError(
            QStringLiteral("Aynı işlem kimliğiyle farklı veri gönderilemez. Önce bekleyen işlemi çözün."));
    }
    // Other entries are checked for the same write only when sameKind is Refused. The first that
    // matches throws PendingWriteError, telling whether the new write repeats it exactly.
    for (size_t i = 0; sameKind == SameKind::Refused && i < list.entries.size(); ++i) {
        const Json& stored = list.entries[i];
        if (!mayMatchJournalledWrite(JournalEntry::method(stored), JournalEntry::path(stored), method,
                                     path)) {
            continue;
        }
        // Only an entry that could be the same write has its attachment read back.
        Json entry = stored;
        if (JournalEntry::hasMediaPayload(stored)) {
            QCoro::Task<Json> resolving = resolveMediaPayloads(key, Json::array({stored}));
            entry = (co_await std::move(resolving)).at(0);
        }
        const WriteMatch match = JournalEntry::match(entry, method, path, payload);
        if (match != WriteMatch::Other) {
            throw PendingWriteError(JournalEntry::operationId(entry).value_or(QString()),
                                    match == WriteMatch::SameContent);
        }
    }
    const bool media = isMedia(payload);
    // The attachment is sealed before its entry is stored, so a failed seal leaves no entry
    // behind.
    if (media) {
        QCoro::Task<void> sealing = m_media.writeMedia(key, *operationId, payload);
        co_await std::move(sealing);
    }
    Json shortPayload = Json::object();
    shortPayload["operationId"] = toStd(*operationId);
    // An attachment's entry keeps only {"operationId": …} as its payload, with mediaPayload set.
    list.entries.push_back(JournalEntry::make(method, path, media ? shortPayload : payload, media, label));
    list.texts.push_back(compactJsonUtf8(list.entries.back()));
    try {
        QCoro::Task<void> storing = store(key, list);
        co_await std::move(storing);
    } catch (...) {
        // No entry names the attachment now: it goes, so the next attempt under this identifier
        // writes it afresh instead of meeting a file it may not replace.
        if (media) {
            try {
                // A failure to delete is ignored so that the storing error, not this one, reaches
                // the caller.
                m_media.deleteMedia(key, *operationId);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    QCoro::Task<void> publishing = publishIfCurrent(key, list.entries);
    co_await std::move(publishing);
}

QCoro::Task<void> OperationJournal::removeStep(QString key, QString operationId) {
    QCoro::Task<List*> listing = listOf(key);
    List& list = *co_await std::move(listing);
    // The list is rebuilt, moving each kept entry together with its text, so the two stay index
    // for index. Every entry with the operationId goes; an unknown operationId stores the list
    // unchanged.
    List kept;
    bool hadMedia = false;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        Json& entry = list.entries[i];
        if (JournalEntry::operationId(entry) == operationId) {
            hadMedia = hadMedia || JournalEntry::hasMediaPayload(entry);
        } else {
            kept.entries.push_back(std::move(entry));
            kept.texts.push_back(std::move(list.texts[i]));
        }
    }
    list = std::move(kept);
    QCoro::Task<void> storing = store(key, list);
    co_await std::move(storing);
    // The attachment goes only after the shortened list is stored, so if storing fails the entry
    // still names an existing file.
    if (hadMedia) {
        try {
            m_media.deleteMedia(key, operationId);
        } catch (const std::exception&) {
            // A leftover file is unreadable without its entry and harmless.
        }
    }
    QCoro::Task<void> publishing = publishIfCurrent(key, list.entries);
    co_await std::move(publishing);
}

QCoro::Task<void> OperationJournal::publishIfCurrent(QString key, const Json& entries) {
    // Nothing is published when no one listens or when the key is not the current session's.
    if (onCurrentEntries && key == m_currentKey()) {
        QCoro::Task<Json> resolving = resolveMediaPayloads(key, entries);
        Json display = co_await std::move(resolving);
        // Checked again: the current session may have changed while the attachments were read.
        if (onCurrentEntries && key == m_currentKey()) {
            onCurrentEntries(std::move(display));
        }
    }
}

QCoro::Task<Json> OperationJournal::readJournalEntries(QString key) const {
    // This reads without the lock and without the cache, and throws the same error as keep on a
    // text that is not a JSON list.
    QCoro::Task<std::optional<QString>> reading = m_store.read(key);
    const std::optional<QString> stored = co_await std::move(reading);
    if (!stored) {
        co_return Json::array();
    }
    auto parsed = parseJson(stored->toUtf8());
    if (!parsed || !parsed->is_array()) {
        throw StateError(QStringLiteral("Bekleyen işlemler okunamadı."));
    }
    co_return std::move(*parsed);
}

QCoro::Task<Json> OperationJournal::loadJournal(QString key) const {
    QCoro::Task<Json> reading = readJournalEntries(key);
    Json entries = co_await std::move(reading);
    QCoro::Task<Json> resolving = resolveMediaPayloads(key, std::move(entries));
    co_return co_await std::move(resolving);
}

QCoro::Task<Json> OperationJournal::resolveMediaPayloads(QString key, Json entries) const {
    // The attachment key is read once for the whole list.
    std::optional<QByteArray> mediaKey;
    bool keyUnreadable = false;
    Json display = Json::array();
    for (auto& entry : entries) {
        if (!JournalEntry::hasMediaPayload(entry)) {
            display.push_back(std::move(entry));
            continue;
        }
        // The key is read on the first attachment only. A failure is remembered, so it is not
        // tried again for each entry.
        if (!mediaKey && !keyUnreadable) {
            try {
                QCoro::Task<QByteArray> reading = m_media.mediaKey();
                mediaKey = co_await std::move(reading);
            } catch (const std::exception&) {
                keyUnreadable = true;
            }
        }
        Json copy = std::move(entry);
        try {
            const auto operationId = JournalEntry::operationId(copy);
            // A missing operationId or attachment key marks just this entry as unavailable instead
            // of failing the whole list.
            if (!operationId || !mediaKey) {
                throw StateError(QStringLiteral("İşlem kimliği eksik."));
            }
            QCoro::Task<Json> opening = m_media.openMedia(key, *operationId, *mediaKey);
            copy["payload"] = co_await std::move(opening);
        } catch (const std::exception&) {
            // The entry keeps its short payload, and JournalEntry::match then treats it as
            // standing in the way of any write it may match.
            copy["payloadUnavailable"] = true;
        }
        display.push_back(std::move(copy));
    }
    co_return display;
}

}  // namespace pelvoran
