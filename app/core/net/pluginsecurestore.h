#pragma once
#include <QThreadPool>
#include <functional>

#include "core/net/securestore.h"
#include "hostinterface.h"

namespace pelvoran {

// The protected storage a host plugin gave as its C table; failures throw StateError. The table's
// calls run one at a time, in call order, on one worker thread of this store, so a slow keyring never
// blocks the GUI thread; results come back to the caller's thread.
class PluginSecureStore final : public SecureStore {
public:
    explicit PluginSecureStore(const PelvoranSecureStorage& table);
    // Waits for the calls already queued (a journal write still lands), then releases the table.
    ~PluginSecureStore() override;
    PluginSecureStore(const PluginSecureStore&) = delete;
    PluginSecureStore& operator=(const PluginSecureStore&) = delete;

    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override;
    [[nodiscard]] QCoro::Task<void> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<void> remove(QString key) override;
    [[nodiscard]] QCoro::Task<QMap<QString, QString>> readAll() override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> startAfresh() override;

private:
    PelvoranSecureStorage m_table;
    QThreadPool m_worker;
};

}  // namespace pelvoran
