#pragma once
#include <QMap>
#include <QString>
#include <optional>

namespace pelvoran {

// The user's protected key-value storage, as registered by the host. Failures throw StateError.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    [[nodiscard]] virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
    [[nodiscard]] virtual QMap<QString, QString> readAll() = 0;
};

}  // namespace pelvoran
