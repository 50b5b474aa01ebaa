#pragma once
#include <QMap>
#include <QSet>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <utility>

#include "core/net/errors.h"
#include "core/net/securestore.h"

namespace pelvoran::test {

// Protected storage in memory; a test can make chosen operations fail, make everything unreadable (as a
// lost key does) until startAfresh, or slow every call down. A call takes effect when it is made (so in
// call order) and completes delayMs later, without blocking the thread, like a store whose service
// answers slowly.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        refuseIfUnreadable();
        const bool failed = failReads.contains(key);
        auto it = values.find(key);
        const std::optional<QString> value = it == values.end() ? std::nullopt : std::optional<QString>(*it);
        QCoro::Task<void> later = answerLater();
        co_await std::move(later);
        if (failed) {
            throw StateError(QStringLiteral("Güvenli depo okunamadı."));
        }
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        ++writes;
        refuseIfUnreadable();
        const bool failed = failWrites.contains(key) || failAllWrites;
        if (!failed) {
            values.insert(key, value);
        }
        QCoro::Task<void> later = answerLater();
        co_await std::move(later);
        if (failed) {
            throw StateError(QStringLiteral("Güvenli depoya yazılamadı."));
        }
    }
    QCoro::Task<void> remove(QString key) override {
        refuseIfUnreadable();
        const bool failed = failWrites.contains(key) || failAllWrites;
        if (!failed) {
            values.remove(key);
        }
        QCoro::Task<void> later = answerLater();
        co_await std::move(later);
        if (failed) {
            throw StateError(QStringLiteral("Güvenli depoya yazılamadı."));
        }
    }
    QCoro::Task<QMap<QString, QString>> readAll() override {
        ++searches;
        refuseIfUnreadable();
        const bool failed = failReadAll;
        const QMap<QString, QString> all = values;
        QCoro::Task<void> later = answerLater();
        co_await std::move(later);
        if (failed) {
            throw StateError(QStringLiteral("Güvenli depo okunamadı."));
        }
        co_return all;
    }

    // Moves the unreadable values to keptAside under keptName and starts empty.
    QCoro::Task<std::optional<QString>> startAfresh() override {
        const bool wasUnreadable = unreadable;
        if (wasUnreadable) {
            keptAside = std::exchange(values, {});
            unreadable = false;
        }
        QCoro::Task<void> later = answerLater();
        co_await std::move(later);
        co_return wasUnreadable ? std::optional<QString>(keptName) : std::nullopt;
    }

    QMap<QString, QString> values;
    bool unreadable = false;
    QString keptName = QStringLiteral("/tmp/secure_storage.unreadable-20260105-093012.dat");
    QMap<QString, QString> keptAside;
    QSet<QString> failReads;
    QSet<QString> failWrites;
    bool failAllWrites = false;
    bool failReadAll = false;
    int delayMs = 0;
    int reads = 0;
    int writes = 0;
    int searches = 0;

private:
    void refuseIfUnreadable() const {
        if (unreadable) {
            throw StorageUnreadableError(QStringLiteral("Güvenli depo okunamadı."));
        }
    }
    QCoro::Task<void> answerLater() const {
        if (delayMs > 0) {
            QCoro::Task<void> sleeping = QCoro::sleepFor(std::chrono::milliseconds(delayMs));
            co_await std::move(sleeping);
        }
    }
};

}  // namespace pelvoran::test
