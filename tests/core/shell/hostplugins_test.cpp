// The host hands its native plugins to the app module by name before it starts it.
#include <gtest/gtest.h>

#include "core/shell/hostplugins.h"
#include "support/awaittask.h"
#include "support/memorysecurestore.h"

using namespace pelvoran;

TEST(HostPluginsTest, TheRegisteredStorageIsTheOneTheAppUses) {
    auto* registered = new test::MemorySecureStore();
    registerHostPlugin("secure_storage", nullptr);
    registerHostPlugin(nullptr, registered);
    // Nothing registered yet: no storage at all, never one that keeps the device key only in memory
    // (the app then shows why it cannot sign in, storage_test).
    EXPECT_EQ(hostSecureStore(), nullptr);

    registerHostPlugin("secure_storage", registered);  // the app owns it from now on
    const auto store = hostSecureStore();
    EXPECT_EQ(store.get(), registered);
    test::awaitTask(store->write("norvik.endpoint", "https://merkez.example.com"));
    EXPECT_EQ(registered->values.value("norvik.endpoint"), "https://merkez.example.com");
    EXPECT_EQ(hostSecureStore().get(), registered);
}

TEST(HostPluginsTest, ReleasedPluginsEndOnceTheAppLetsGoOfThem) {
    auto* registered = new test::MemorySecureStore();
    registerHostPlugin("secure_storage", registered);
    std::weak_ptr<SecureStore> kept = hostSecureStore();
    std::shared_ptr<SecureStore> inUse = hostSecureStore();

    releaseHostPlugins();
    EXPECT_EQ(hostSecureStore(), nullptr);
    EXPECT_EQ(hostFileDialogs(), nullptr);
    EXPECT_FALSE(kept.expired());  // still held by whoever uses it
    inUse.reset();
    EXPECT_TRUE(kept.expired());
}
