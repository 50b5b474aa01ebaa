#pragma once
#include <QMap>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/errors.h"

namespace pelvoran {

// The system has no protected storage at all (as opposed to one that fails or does not answer).
class StorageMissingError : public StateError {
public:
    using StateError::StateError;
};

// The stored data is there but can no longer be read (the user's key to it is gone): only starting
// afresh lets the app keep anything again.
class StorageUnreadableError : public StateError {
public:
    using StateError::StateError;
};

// The user's protected key-value storage, as registered by the host. Every call is awaited: a backend
// that talks to the system does so off the GUI thread. Calls take effect in the order they were made,
// and each completes on the thread that made it. Failures throw StateError, StorageMissingError when
// there is no storage to talk to, StorageUnreadableError when what it holds cannot be read any more.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<void> write(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<void> remove(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<QMap<QString, QString>> readAll() = 0;
    // After StorageUnreadableError: keeps the unreadable data aside under a new name and starts empty;
    // gives that name, or nothing when nothing was unreadable by then (always, for a store whose data
    // never becomes unreadable).
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> startAfresh() { co_return std::nullopt; }
};

}  // namespace pelvoran
