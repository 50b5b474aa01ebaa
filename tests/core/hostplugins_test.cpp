// The host hands its native plugins to the app module by name before it starts it.
#include <gtest/gtest.h>

#include "core/hostplugins.h"
#include "support/memorysecurestore.h"

using namespace pelvoran;

TEST(HostPluginsTest, TheRegisteredStorageIsTheOneTheAppUses) {
    auto* registered = new test::MemorySecureStore();
    registerHostPlugin("secure_storage", nullptr);
    registerHostPlugin(nullptr, registered);
    const auto fallback = hostSecureStore();
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback.get(), registered);
    fallback->write("norvik.device", "d-1");
    EXPECT_EQ(fallback->read("norvik.device"), QStringLiteral("d-1"));

    registerHostPlugin("secure_storage", registered);  // the app owns it from now on
    const auto store = hostSecureStore();
    EXPECT_EQ(store.get(), registered);
    store->write("norvik.endpoint", "https://merkez.example.com");
    EXPECT_EQ(registered->values.value("norvik.endpoint"), "https://merkez.example.com");
    EXPECT_EQ(hostSecureStore().get(), registered);
}
