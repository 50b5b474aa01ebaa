// Protected storage that is missing or does not answer: the app says so and keeps nothing in memory
// alone; the screen's retry lets the sign-in through once the storage answers.
#include <gtest/gtest.h>

#include "core/net/errors.h"
#include "core/net/pluginsecurestore.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/appservices.h"
#include "support/awaittask.h"
#include "support/memorysecurestore.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

// With no store set, verifyStorage answers false with kNoSecureStoreText, yet secureStore() still
// returns a store, so callers need no null check.
TEST(StorageTest, WithoutRegisteredStorageNothingIsKeptAndTheProblemIsNamed) {
    AppServices services;
    services.setSecureStore(nullptr);
    EXPECT_FALSE(awaitTask(services.verifyStorage()));
    EXPECT_EQ(services.storageError(), kNoSecureStoreText);
    EXPECT_FALSE(services.storageReady());
    // The stand-in refuses every call instead of keeping the device key or a session in memory.
    SecureStore* store = services.secureStore();
    ASSERT_NE(store, nullptr);
    EXPECT_THROW(awaitTask(store->write(QStringLiteral("norvik.device"), QStringLiteral("k"))), StateError);
    EXPECT_THROW((void)awaitTask(store->read(QStringLiteral("norvik.device"))), StateError);
    EXPECT_THROW((void)awaitTask(store->readAll()), StateError);
    // Sign-in writes through that same refusing store, so login throws StateError and the session
    // stays signed out.
    SessionController session(&services);
    EXPECT_THROW(awaitTask(session.login(QStringLiteral("https://merkez.example.com"), QStringLiteral("ayse"),
                                         QStringLiteral("sifre"), QString())),
                 StateError);
    EXPECT_FALSE(session.signedIn());
}

TEST(StorageTest, APluginThatFindsNoStorageOnItsFirstCallIsNamedAsMissing) {
    // The zero-initialised table has every entry answer PELVORAN_STORAGE_MISSING, so the very
    // first call the check makes already reports the storage as missing.
    PelvoranSecureStorage table{};
    table.read = [](void*, const char*, PelvoranTextSink, void*) {
        return PELVORAN_STORAGE_MISSING;
    };
    table.readAll = [](void*, PelvoranEntrySink, void*) {
        return PELVORAN_STORAGE_MISSING;
    };
    table.write = [](void*, const char*, const char*, size_t) {
        return PELVORAN_STORAGE_MISSING;
    };
    table.remove = [](void*, const char*) {
        return PELVORAN_STORAGE_MISSING;
    };
    // release does nothing here because the table's functions keep no state of their own.
    table.release = [](void*) {
    };
    AppServices services;
    services.setSecureStore(std::make_shared<PluginSecureStore>(table));
    EXPECT_FALSE(awaitTask(services.verifyStorage()));
    // A plugin that finds no storage is named with the same text as having no store registered at
    // all, not as an unreachable store.
    EXPECT_EQ(services.storageError(), kNoSecureStoreText);
    EXPECT_FALSE(services.storageReady());
}

TEST(StorageTest, AStoreThatDoesNotAnswerIsReportedUntilItDoes) {
    auto store = std::make_shared<MemorySecureStore>();
    // failReadAll makes readAll fail, which the check reports as kSecureStoreUnreachableText
    // rather than as missing storage.
    store->failReadAll = true;
    AppServices services;
    services.setSecureStore(store);
    EXPECT_FALSE(awaitTask(services.verifyStorage()));
    EXPECT_EQ(services.storageError(), kSecureStoreUnreachableText);
    EXPECT_FALSE(services.storageReady());

    // The same service can be checked again; once readAll answers, the error is cleared and the
    // storage is marked ready.
    store->failReadAll = false;
    EXPECT_TRUE(awaitTask(services.verifyStorage()));
    EXPECT_TRUE(services.storageError().isEmpty());
    EXPECT_TRUE(services.storageReady());
}

// The check reads everything; the restore after it starts from that reading rather than searching
// again, once only, and never from the reading of a store since replaced.
TEST(StorageTest, TheRestoreStartsFromTheChecksReading) {
    auto store = std::make_shared<MemorySecureStore>();
    store->values.insert(QStringLiteral("norvik.device"), QStringLiteral("d-1"));
    AppServices services;
    services.setSecureStore(store);
    EXPECT_TRUE(awaitTask(services.verifyStorage()));
    SessionController session(&services);
    awaitTask(session.restoreSession());
    // One search and no single reads: the restore took the device key from the reading the check
    // had already made.
    EXPECT_EQ(store->searches, 1);
    EXPECT_EQ(store->reads, 0);
    EXPECT_EQ(session.deviceKey(), QStringLiteral("d-1"));
    // takeStorageReading hands the reading out once; after the restore has taken it, nothing is
    // left.
    EXPECT_FALSE(services.takeStorageReading());

    // A fresh reading is made from store and then the store is replaced; the next restore must
    // search other itself and find d-2, not reuse store's reading with d-1.
    EXPECT_TRUE(awaitTask(services.verifyStorage()));
    auto other = std::make_shared<MemorySecureStore>();
    other->values.insert(QStringLiteral("norvik.device"), QStringLiteral("d-2"));
    services.setSecureStore(other);
    SessionController next(&services);
    awaitTask(next.restoreSession());
    EXPECT_EQ(other->searches, 1);
    EXPECT_EQ(next.deviceKey(), QStringLiteral("d-2"));
}

TEST(StorageTest, TheErrorScreenSaysWhyAndRetries) {
    auto store = std::make_shared<MemorySecureStore>();
    store->failReadAll = true;
    AppServices services;
    services.setSecureStore(store);
    // A slow answer: the check waits for it without holding the thread.
    store->delayMs = 50;
    // checkStorage starts the check without waiting for it, so right after the call the error is
    // still empty and the storage not ready; the failure only shows once the 50 ms answer arrives.
    services.checkStorage();
    EXPECT_TRUE(services.storageError().isEmpty());
    EXPECT_FALSE(services.storageReady());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services.storageError().isEmpty(); }, 5000));
    ViewHarness view;
    ASSERT_NE(view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/StorageErrorScreen.qml")),
                        {{QStringLiteral("services"), QVariant::fromValue(&services)}}),
              nullptr);
    EXPECT_EQ(view.text(QStringLiteral("storage-error-title")),
              QStringLiteral("Korunan depolama kullanılamıyor"));
    EXPECT_EQ(view.text(QStringLiteral("storage-error-text")), kSecureStoreUnreachableText);
    view.screenshot(QStringLiteral("storage-error"));

    store->failReadAll = false;
    // Retry runs the check again; with failReadAll cleared, the error is cleared first and the
    // ready flag follows.
    view.click(QStringLiteral("storage-error-retry"));
    EXPECT_TRUE(view.waitFor([&] { return services.storageError().isEmpty(); }));
    EXPECT_TRUE(view.waitFor([&] { return services.storageReady(); }));
}

// Storage whose data can no longer be read (a lost key): the screen says so and offers to start
// afresh; nothing moves until the user confirms; then it names the kept file and goes on with an
// empty store.
TEST(StorageTest, UnreadableStorageIsKeptAsideOnlyAfterAConfirmationAndTheAppStartsAfresh) {
    auto store = std::make_shared<MemorySecureStore>();
    store->values.insert(QStringLiteral("norvik.device"), QStringLiteral("d-1"));
    // unreadable makes the check answer kSecureStoreUnreadableText and set storageUnreadable,
    // which is what makes the screen offer the start-afresh button.
    store->unreadable = true;
    AppServices services;
    services.setSecureStore(store);
    EXPECT_FALSE(awaitTask(services.verifyStorage()));
    EXPECT_EQ(services.storageError(), kSecureStoreUnreadableText);
    EXPECT_TRUE(services.storageUnreadable());

    ViewHarness view;
    ASSERT_NE(view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/StorageErrorScreen.qml")),
                        {{QStringLiteral("services"), QVariant::fromValue(&services)}}),
              nullptr);
    EXPECT_EQ(view.text(QStringLiteral("storage-error-text")), kSecureStoreUnreadableText);
    EXPECT_EQ(view.text(QStringLiteral("storage-error-retry")), QStringLiteral("Yeniden dene"));
    ASSERT_NE(view.find(QStringLiteral("storage-error-start-afresh"), true), nullptr);
    EXPECT_EQ(view.text(QStringLiteral("storage-error-start-afresh")), QStringLiteral("Baştan başla"));
    view.screenshot(QStringLiteral("storage-unreadable"));

    // "Vazgeç": nothing moved, the way out still offered.
    view.click(QStringLiteral("storage-error-start-afresh"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("confirm-no")));
    EXPECT_EQ(view.text(QStringLiteral("confirm-message")), kStartAfreshQuestion);
    view.click(QStringLiteral("confirm-no"));
    // Declining ends the start-afresh attempt without touching the store: it stays unreadable, the
    // device key stays d-1 and the error text is unchanged.
    EXPECT_TRUE(view.waitFor([&] { return !services.startingAfresh(); }));
    EXPECT_TRUE(store->unreadable);
    EXPECT_EQ(store->values.value(QStringLiteral("norvik.device")), QStringLiteral("d-1"));
    EXPECT_EQ(services.storageError(), kSecureStoreUnreadableText);

    // "Onayla": the data kept aside, its name shown, and the check goes on with the empty store.
    ASSERT_TRUE(view.waitForGone(QStringLiteral("confirm-no")));
    view.click(QStringLiteral("storage-error-start-afresh"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("confirm-yes")));
    view.click(QStringLiteral("confirm-yes"));
    // storageKeptAside is filled only after the store has moved its values aside under keptName,
    // so waiting on it also waits for the move.
    ASSERT_TRUE(view.waitFor([&] { return !services.storageKeptAside().isEmpty(); }));
    EXPECT_EQ(services.storageKeptAside(), store->keptName);
    EXPECT_EQ(store->keptAside.value(QStringLiteral("norvik.device")), QStringLiteral("d-1"));
    // The old device key now lives only in keptAside, and the live values are empty.
    EXPECT_TRUE(store->values.isEmpty());
    EXPECT_EQ(view.text(QStringLiteral("storage-error-text")), kStorageKeptAsideText.arg(store->keptName));
    // Once the data is kept aside, start-afresh is no longer offered, retry reads "Devam et", and
    // the storage stays not ready until the user goes on.
    EXPECT_EQ(view.find(QStringLiteral("storage-error-start-afresh"), true), nullptr);
    EXPECT_EQ(view.text(QStringLiteral("storage-error-retry")), QStringLiteral("Devam et"));
    EXPECT_FALSE(services.storageReady());
    view.screenshot(QStringLiteral("storage-kept-aside"));

    // Going on runs the check on the now empty store; it passes and the kept-aside name is
    // cleared.
    view.click(QStringLiteral("storage-error-retry"));
    EXPECT_TRUE(view.waitFor([&] { return services.storageReady(); }));
    EXPECT_TRUE(services.storageError().isEmpty());
    EXPECT_TRUE(services.storageKeptAside().isEmpty());
}
