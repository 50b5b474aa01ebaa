#pragma once
#include "core/net/securestore.h"
#include "hostinterface.h"

namespace pelvoran {

// The protected storage a host plugin gave as its C table; failures throw StateError.
class PluginSecureStore final : public SecureStore {
public:
    explicit PluginSecureStore(const PelvoranSecureStorage& table) : m_table(table) {}
    ~PluginSecureStore() override;
    PluginSecureStore(const PluginSecureStore&) = delete;
    PluginSecureStore& operator=(const PluginSecureStore&) = delete;

    [[nodiscard]] std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    [[nodiscard]] QMap<QString, QString> readAll() override;

private:
    PelvoranSecureStorage m_table;
};

}  // namespace pelvoran
