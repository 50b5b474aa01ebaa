/*
 * Wraps a NativeStore as the C table of protected storage. The table's context is the store
 * itself, and each entry casts it back and runs its call inside guarded, which turns thrown
 * failures into return codes. Results reach the caller only through its sinks, during the call.
 * The release entry deletes the store, so it must be the last entry called.
 */
#include "nativestore.h"

#include <exception>

namespace pelvoran::host {
namespace {

NativeStore* storeOf(void* context) {
    return static_cast<NativeStore*>(context);
}

// Returns 0 on success, the plugin codes for missing or unreadable storage, and 1 for any other
// exception. Nothing escapes the noexcept wrapper.
template <class Call>
int guarded(Call&& call) noexcept {
    try {
        call();
        return 0;
    } catch (const StorageMissing&) {
        return PELVORAN_STORAGE_MISSING;
    } catch (const StorageUnreadable&) {
        return PELVORAN_STORAGE_UNREADABLE;
    } catch (const std::exception&) {
        return 1;
    } catch (...) {
        return 1;
    }
}

}  // namespace

PelvoranSecureStorage storageTable(std::unique_ptr<NativeStore> store) {
    PelvoranSecureStorage table{};
    table.context = store.release();
    table.read = [](void* context, const char* key, PelvoranTextSink found, void* user) {
        return guarded([&] {
            if (const auto value = storeOf(context)->read(key)) {
                found(user, value->data(), value->size());
            }
        });
    };
    table.write = [](void* context, const char* key, const char* value, size_t length) {
        // The string is built from the given length, so the value may hold null bytes.
        return guarded([&] { storeOf(context)->write(key, std::string(value, length)); });
    };
    table.remove = [](void* context, const char* key) {
        return guarded([&] { storeOf(context)->remove(key); });
    };
    table.readAll = [](void* context, PelvoranEntrySink each, void* user) {
        return guarded([&] {
            for (const auto& [key, value] : storeOf(context)->readAll()) {
                each(user, key.data(), key.size(), value.data(), value.size());
            }
        });
    };
    table.startAfresh = [](void* context, PelvoranTextSink kept, void* user) {
        return guarded([&] {
            if (const auto name = storeOf(context)->startAfresh()) {
                kept(user, name->data(), name->size());
            }
        });
    };
    table.release = [](void* context) {
        delete storeOf(context);
    };
    return table;
}

}  // namespace pelvoran::host
