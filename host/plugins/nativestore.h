#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "hostinterface.h"

namespace pelvoran::host {

// Thrown by a store that finds the system has no protected storage at all.
struct StorageMissing {};
// Thrown by a store whose data is there but can no longer be read (the user's key to it is gone).
struct StorageUnreadable {};

// A plugin's protected storage in standard types; every failure is thrown as a std::exception, or as
// StorageMissing or StorageUnreadable.
class NativeStore {
public:
    virtual ~NativeStore() = default;
    [[nodiscard]] virtual std::optional<std::string> read(const std::string& key) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    [[nodiscard]] virtual std::map<std::string, std::string> readAll() = 0;
    // Keeps unreadable data aside under a new name and starts empty; gives that name, or nothing when
    // nothing was unreadable.
    virtual std::optional<std::string> startAfresh() { return std::nullopt; }
};

// The C table of store, which the table then owns (its release deletes it). No exception leaves it.
[[nodiscard]] PelvoranSecureStorage storageTable(std::unique_ptr<NativeStore> store);

}  // namespace pelvoran::host
