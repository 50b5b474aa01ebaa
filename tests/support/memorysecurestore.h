#pragma once
#include <QMap>
#include <QSet>

#include "core/net/errors.h"
#include "core/net/securestore.h"

namespace pelvoran::test {

// Protected storage in memory; a test can make chosen operations fail.
class MemorySecureStore final : public SecureStore {
public:
    std::optional<QString> read(const QString& key) override {
        ++reads;
        if (failReads.contains(key)) {
            throw StateError(QStringLiteral("Güvenli depo okunamadı."));
        }
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString& key, const QString& value) override {
        if (failWrites.contains(key) || failAllWrites) {
            throw StateError(QStringLiteral("Güvenli depoya yazılamadı."));
        }
        values.insert(key, value);
    }
    void remove(const QString& key) override {
        if (failWrites.contains(key) || failAllWrites) {
            throw StateError(QStringLiteral("Güvenli depoya yazılamadı."));
        }
        values.remove(key);
    }
    QMap<QString, QString> readAll() override {
        if (failReadAll) {
            throw StateError(QStringLiteral("Güvenli depo okunamadı."));
        }
        return values;
    }

    QMap<QString, QString> values;
    QSet<QString> failReads;
    QSet<QString> failWrites;
    bool failAllWrites = false;
    bool failReadAll = false;
    int reads = 0;
};

}  // namespace pelvoran::test
