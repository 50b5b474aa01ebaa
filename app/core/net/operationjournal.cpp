#include "core/net/operationjournal.h"

#include "core/net/errors.h"

namespace pelvoran {
namespace {

bool isMedia(const Json& payload) {
    auto isObjectAt = [&](const char* key) {
        auto it = payload.find(key);
        return it != payload.end() && it->is_object();
    };
    return isObjectAt("photo") || isObjectAt("file");
}

}  // namespace

Json JournalEntry::make(const QString& method, const QString& path, Json payload, bool mediaPayload) {
    Json entry = Json::object();
    entry["method"] = toStd(method);
    entry["path"] = toStd(path);
    entry["payload"] = std::move(payload);
    if (mediaPayload) {
        entry["mediaPayload"] = true;
    }
    return entry;
}

QString JournalEntry::method(const Json& entry) {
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
    return textOrNone(*payload, "operationId");
}

bool JournalEntry::hasMediaPayload(const Json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    auto it = entry.find("mediaPayload");
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

bool JournalEntry::payloadUnavailable(const Json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    auto it = entry.find("payloadUnavailable");
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

OperationJournal::OperationJournal(SecureStore& store, PendingMediaStore& media, SerialChain& chain,
                                   std::function<QString()> currentKey)
    : m_store(store), m_media(media), m_chain(chain), m_currentKey(std::move(currentKey)) {}

QString OperationJournal::storageKey(const QString& baseUrl, const Json& userId) {
    const QString id = userId.is_string() ? fromStd(userId.get<std::string>()) : compactJson(userId);
    return QString::fromLatin1(keyPrefix) + baseUrl + u'.' + id;
}

QCoro::Task<void> OperationJournal::add(QString path, Json payload, QString method) {
    // The key is the one of the session that queued the step, not of the one current when it runs.
    const QString key = m_currentKey();
    // Named, not a temporary of the co_await expression (g++ 12 destroys those twice).
    std::function<QCoro::Task<void>()> step = [this, key, path, payload, method] {
        return addStep(key, path, payload, method);
    };
    co_await m_chain.run<void>(std::move(step));
}

QCoro::Task<void> OperationJournal::remove(QString operationId) {
    const QString key = m_currentKey();
    std::function<QCoro::Task<void>()> step = [this, key, operationId] {
        return removeStep(key, operationId);
    };
    co_await m_chain.run<void>(std::move(step));
}

QCoro::Task<void> OperationJournal::discardUnreadable(QString key, QString text) {
    std::function<QCoro::Task<void>()> step = [this, key, text] {
        return discardStep(key, text);
    };
    co_await m_chain.run<void>(std::move(step));
}

QCoro::Task<void> OperationJournal::discardStep(QString key, QString text) {
    const std::optional<QString> stored = m_store.read(key);
    if (!stored) {
        co_return;
    }
    const std::optional<Json> parsed = parseJson(stored->toUtf8());
    if (*stored != text || (parsed && parsed->is_array())) {
        throw StateError(QStringLiteral("İşlem günlüğü bu arada değişti. Sayfayı yeniden açın."));
    }
    m_store.remove(key);
}

QCoro::Task<void> OperationJournal::addStep(QString key, QString path, Json payload, QString method) {
    Json entries = readJournalEntries(key);
    const auto operationId = textOrNone(payload, "operationId");
    if (!operationId) {
        throw StateError(QStringLiteral("İşlem kimliği eksik."));
    }
    for (const auto& entry : entries) {
        if (JournalEntry::operationId(entry) != operationId) {
            continue;
        }
        const Json recorded = resolveMediaPayloads(key, Json::array({entry})).at(0);
        const auto stored = recorded.find("payload");
        if (JournalEntry::method(recorded) == method && JournalEntry::path(recorded) == path &&
            stored != recorded.end() && compactJson(*stored) == compactJson(payload)) {
            co_return;
        }
        throw ApiError(
            QStringLiteral("Aynı işlem kimliğiyle farklı veri gönderilemez. Önce bekleyen işlemi çözün."));
    }
    const bool media = isMedia(payload);
    if (media) {
        m_media.writeMedia(key, *operationId, payload);
    }
    Json shortPayload = Json::object();
    shortPayload["operationId"] = toStd(*operationId);
    entries.push_back(JournalEntry::make(method, path, media ? shortPayload : payload, media));
    try {
        m_store.write(key, compactJson(entries));
    } catch (...) {
        // No entry names the attachment now: it goes, so the next attempt under this identifier
        // writes it afresh instead of meeting a file it may not replace.
        if (media) {
            try {
                m_media.deleteMedia(key, *operationId);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    publishIfCurrent(key, entries);
}

QCoro::Task<void> OperationJournal::removeStep(QString key, QString operationId) {
    const Json entries = readJournalEntries(key);
    Json kept = Json::array();
    bool hadMedia = false;
    for (const auto& entry : entries) {
        if (JournalEntry::operationId(entry) == operationId) {
            hadMedia = hadMedia || JournalEntry::hasMediaPayload(entry);
        } else {
            kept.push_back(entry);
        }
    }
    m_store.write(key, compactJson(kept));
    if (hadMedia) {
        try {
            m_media.deleteMedia(key, operationId);
        } catch (const std::exception&) {
            // A leftover file is unreadable without its entry and harmless.
        }
    }
    publishIfCurrent(key, kept);
    co_return;
}

void OperationJournal::publishIfCurrent(const QString& key, const Json& entries) {
    if (onCurrentEntries && key == m_currentKey()) {
        onCurrentEntries(resolveMediaPayloads(key, entries));
    }
}

Json OperationJournal::readJournalEntries(const QString& key) const {
    const auto stored = m_store.read(key);
    if (!stored) {
        return Json::array();
    }
    auto parsed = parseJson(stored->toUtf8());
    if (!parsed || !parsed->is_array()) {
        throw StateError(QStringLiteral("Bekleyen işlemler okunamadı."));
    }
    return *parsed;
}

Json OperationJournal::loadJournal(const QString& key) const {
    return resolveMediaPayloads(key, readJournalEntries(key));
}

Json OperationJournal::resolveMediaPayloads(const QString& key, const Json& entries) const {
    Json display = Json::array();
    for (const auto& entry : entries) {
        if (!JournalEntry::hasMediaPayload(entry)) {
            display.push_back(entry);
            continue;
        }
        Json copy = entry;
        try {
            const auto operationId = JournalEntry::operationId(entry);
            if (!operationId) {
                throw StateError(QStringLiteral("İşlem kimliği eksik."));
            }
            copy["payload"] = m_media.readMedia(key, *operationId);
        } catch (const std::exception&) {
            copy["payloadUnavailable"] = true;
        }
        display.push_back(std::move(copy));
    }
    return display;
}

}  // namespace pelvoran
