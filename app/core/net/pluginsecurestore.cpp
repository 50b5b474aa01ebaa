/*
 * Adapts the plugin's C storage table to SecureStore. Each method copies the table, captures the
 * key and value as UTF-8 bytes, and hands a closure to onPool on a pool with one thread, so the
 * table's functions run off the caller's thread one at a time. Results come back through sink
 * callbacks that write into a local which the closure returns. check turns a nonzero status into
 * the matching exception. The destructor waits for the queued closures before calling the table's
 * release.
 */
#include "core/net/pluginsecurestore.h"

#include "core/net/errors.h"
#include "core/net/onpool.h"

namespace pelvoran {
namespace {

const QString kReadFailed = QStringLiteral("Güvenli depo okunamadı.");
const QString kWriteFailed = QStringLiteral("Güvenli depoya yazılamadı.");

// Zero is success. The missing and unreadable statuses map to their own error types, and every
// other nonzero status becomes a plain StateError with the given text.
void check(int status, const QString& text) {
    if (status == PELVORAN_STORAGE_MISSING) {
        throw StorageMissingError(text);
    }
    if (status == PELVORAN_STORAGE_UNREADABLE) {
        throw StorageUnreadableError(text);
    }
    if (status != 0) {
        throw StateError(text);
    }
}

}  // namespace

PluginSecureStore::PluginSecureStore(const PelvoranSecureStorage& table) : m_table(table) {
    // One thread, kept for the store's life: the table sees one call at a time, in call order.
    m_worker.setMaxThreadCount(1);
    // -1 keeps the thread alive while idle instead of letting the pool retire it.
    m_worker.setExpiryTimeout(-1);
}

PluginSecureStore::~PluginSecureStore() {
    m_worker.waitForDone();
    if (m_table.release) {
        m_table.release(m_table.context);
    }
}

QCoro::Task<std::optional<QString>> PluginSecureStore::read(QString key) {
    const PelvoranSecureStorage table = m_table;
    // The key is captured as a QByteArray, so constData() stays valid while the closure runs on
    // the worker, after read has returned.
    std::function<std::optional<QString>()> call = [table, name = key.toUtf8()] {
        std::optional<QString> value;
        // A lambda with no captures converts to the plain function pointer the C table expects;
        // the optional travels through user. If the table never calls the sink, value stays empty
        // and read gives nothing.
        const PelvoranTextSink found = [](void* user, const char* text, size_t length) {
            *static_cast<std::optional<QString>*>(user) =
                QString::fromUtf8(text, static_cast<qsizetype>(length));
        };
        check(table.read(table.context, name.constData(), found, &value), kReadFailed);
        return value;
    };
    return onPool(m_worker, std::move(call));
}

QCoro::Task<void> PluginSecureStore::write(QString key, QString value) {
    const PelvoranSecureStorage table = m_table;
    std::function<void()> call = [table, name = key.toUtf8(), text = value.toUtf8()] {
        // The length is passed explicitly rather than found from a terminator.
        check(
            table.write(table.context, name.constData(), text.constData(), static_cast<size_t>(text.size())),
            kWriteFailed);
    };
    return onPool(m_worker, std::move(call));
}

QCoro::Task<void> PluginSecureStore::remove(QString key) {
    const PelvoranSecureStorage table = m_table;
    std::function<void()> call = [table, name = key.toUtf8()] {
        check(table.remove(table.context, name.constData()), kWriteFailed);
    };
    return onPool(m_worker, std::move(call));
}

QCoro::Task<QMap<QString, QString>> PluginSecureStore::readAll() {
    const PelvoranSecureStorage table = m_table;
    std::function<QMap<QString, QString>()> call = [table] {
        QMap<QString, QString> values;
        const PelvoranEntrySink each = [](void* user, const char* key, size_t keyLength, const char* value,
                                          size_t valueLength) {
            // QMap::insert replaces an existing key, so if the table reports a key twice, its last
            // value wins.
            static_cast<QMap<QString, QString>*>(user)->insert(
                QString::fromUtf8(key, static_cast<qsizetype>(keyLength)),
                QString::fromUtf8(value, static_cast<qsizetype>(valueLength)));
        };
        check(table.readAll(table.context, each, &values), kReadFailed);
        return values;
    };
    return onPool(m_worker, std::move(call));
}

QCoro::Task<std::optional<QString>> PluginSecureStore::startAfresh() {
    const PelvoranSecureStorage table = m_table;
    std::function<std::optional<QString>()> call = [table] {
        std::optional<QString> kept;
        // A table without startAfresh gives nothing, matching the SecureStore default.
        if (!table.startAfresh) {
            return kept;  // a plugin whose data never becomes unreadable
        }
        const PelvoranTextSink found = [](void* user, const char* text, size_t length) {
            *static_cast<std::optional<QString>*>(user) =
                QString::fromUtf8(text, static_cast<qsizetype>(length));
        };
        // A failure here reports the write text, since starting afresh changes what is stored.
        check(table.startAfresh(table.context, found, &kept), kWriteFailed);
        return kept;
    };
    return onPool(m_worker, std::move(call));
}

}  // namespace pelvoran
