// The Linux host's protected storage against a real Secret Service: a private D-Bus session and a
// keyring daemon that this test starts for itself (with a scratch home), and stops at the end.
#ifdef __linux__
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/net/errors.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/serialchain.h"
#include "linuxsecretstore.h"
#include "nativeplugins.h"
#include "nativestore.h"
#include "support/awaittask.h"
#include "support/pluginstorage.h"
#include "support/privatekeyring.h"

using namespace pelvoran;
using pelvoran::host::LinuxSecretStore;
using pelvoran::test::PrivateKeyring;

namespace {

// One PrivateKeyring is shared by every test of the suite: it is created before the first test and
// deleted after the last. Each test therefore cleans up its own keys.
class LinuxSecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keyring = new PrivateKeyring(); }
    static void TearDownTestSuite() {
        delete keyring;
        keyring = nullptr;
    }
    // A non-empty failure() means the keyring did not start. Asserting here skips the test body
    // and prints the reason.
    void SetUp() override { ASSERT_TRUE(keyring->failure().empty()) << keyring->failure(); }
    static PrivateKeyring* keyring;
};
PrivateKeyring* LinuxSecretStoreTest::keyring = nullptr;

}  // namespace

TEST_F(LinuxSecretStoreTest, WritesReadsReplacesAndRemovesTexts) {
    LinuxSecretStore store;
    // A key that was never written reads as absent.
    EXPECT_FALSE(store.read("norvik.session"));
    store.write("norvik.session", R"({"token":"abc"})");
    store.write("norvik.endpoint", "https://merkez.example.com");
    EXPECT_EQ(store.read("norvik.session"), QStringLiteral(R"({"token":"abc"})"));
    // Writing an existing key replaces its value, and non-ASCII text round-trips.
    store.write("norvik.session", R"({"token":"Çağrı-ışık"})");
    EXPECT_EQ(store.read("norvik.session"), QStringLiteral(R"({"token":"Çağrı-ışık"})"));

    // Another store object (a later run) sees the same items.
    LinuxSecretStore later;
    EXPECT_EQ(later.read("norvik.endpoint"), QStringLiteral("https://merkez.example.com"));

    store.remove("norvik.session");
    store.remove("norvik.session");  // removing what is not there is no failure
    EXPECT_FALSE(store.read("norvik.session"));
    // An empty secret is still an item: it reads back as an empty string rather than as absent.
    store.write("norvik.session", "");
    EXPECT_EQ(store.read("norvik.session"), QString());
    // Removing these keys keeps the shared keyring empty for later tests, which compare whole
    // readAll results.
    store.remove("norvik.session");
    store.remove("norvik.endpoint");
}

// A store keeps each key's item after its first write or a search and then replaces only its secret;
// what another store did to the item meanwhile must not be lost.
TEST_F(LinuxSecretStoreTest, AKeptItemThatChangedElsewhereIsWrittenTheFullWay) {
    LinuxSecretStore store;
    LinuxSecretStore other;
    store.write("norvik.session", "s-1");
    // The second write goes through the item kept from the first write.
    store.write("norvik.session", "s-2");
    EXPECT_EQ(other.read("norvik.session"), QStringLiteral("s-2"));
    store.write("norvik.session", "");
    EXPECT_EQ(other.read("norvik.session"), QString());

    // The other store deletes the item that store has kept. Store's next write must still land, as
    // other's read of "s-3" checks.
    other.remove("norvik.session");
    store.write("norvik.session", "s-3");
    EXPECT_EQ(other.read("norvik.session"), QStringLiteral("s-3"));
    EXPECT_EQ(other.readAll().value("norvik.session"), QStringLiteral("s-3"));

    // Kept from a search: the restore's.
    LinuxSecretStore restored;
    // readAll is restored's first contact with the keyring, so its kept item comes from that
    // search.
    EXPECT_EQ(restored.readAll().value("norvik.session"), QStringLiteral("s-3"));
    // Store removes the item behind restored's kept one, yet restored's write of "s-4" must reach
    // the keyring.
    store.remove("norvik.session");
    restored.write("norvik.session", "s-4");
    EXPECT_EQ(other.read("norvik.session"), QStringLiteral("s-4"));
    // Store writes "s-5", then restored overwrites it with "s-6". Both must end in one value that
    // other reads, with no other key left behind.
    store.write("norvik.session", "s-5");
    restored.write("norvik.session", "s-6");
    EXPECT_EQ(other.read("norvik.session"), QStringLiteral("s-6"));
    EXPECT_EQ(other.readAll().size(), 1);
    other.remove("norvik.session");
}

// A kept item's secret is replaced in one call, over libsecret's encrypted transfer with the service,
// which pads to whole cipher blocks: every length around a block's edge, and a journal-sized one, must
// read back exactly.
TEST_F(LinuxSecretStoreTest, AReplacedSecretReadsBackWhateverItsLength) {
    LinuxSecretStore store;
    LinuxSecretStore other;
    // The first write makes every later write in the loop a replacement of a kept item.
    store.write("norvik.pending.x", "first");
    // 15, 16 and 17 and 31, 32 and 33 sit on either side of multiples of 16; 0 and 400'000 cover
    // the empty and the large case.
    for (const int length : {0, 1, 15, 16, 17, 31, 32, 33, 400'000}) {
        QString value;
        for (int i = 0; i < length; ++i) {
            // The index wraps over the 15 characters, which mix non-ASCII letters, braces, a quote
            // and digits; length 17 uses characters 0 to 14 and then 0 and 1.
            value += QChar(u"açık-ŞİĞ{}\"0123"[i % 15]);
        }
        store.write("norvik.pending.x", value);
        // The length is streamed into the failure so a broken case names itself.
        EXPECT_EQ(other.read("norvik.pending.x"), value) << length;
    }
    store.remove("norvik.pending.x");
}

TEST_F(LinuxSecretStoreTest, ReadAllFindsEveryKeyOfTheApp) {
    LinuxSecretStore store;
    // Keys containing dots, colons and slashes must come back unchanged as map keys.
    const QMap<QString, QString> wanted = {
        {"norvik.device", "4b1f0a7e-5c1d-4e8a-9b3f-0c2d1e4f5a6b"},
        {"norvik.pending.https://a.example.com.u-1", R"([{"method":"POST","path":"sales"}])"},
        {"norvik.pending.https://b.example.com.u-1", "[]"},
        {"norvik.ui.https://a.example.com.u-1.catalog.columns", R"({"name":220})"},
    };
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        store.write(it.key(), it.value());
    }
    // QMap equality compares every key and value, so any leftover key from an earlier test would
    // fail this.
    EXPECT_EQ(store.readAll(), wanted);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        store.remove(it.key());
    }
    EXPECT_TRUE(store.readAll().isEmpty());
}

// Checks that a journal written through the plugin storage table is read back through a second,
// independent table.
TEST_F(LinuxSecretStoreTest, CarriesTheJournalAndItsAttachmentKey) {
    QTemporaryDir dir;
    std::unique_ptr<PluginSecureStore> store = test::registeredPluginStorage();
    ASSERT_TRUE(store);
    SerialChain chain;
    // The media store writes files under the temporary folder returned by the lambda.
    PendingMediaStore media(*store, [&] { return dir.path(); });
    const QString key = OperationJournal::storageKey("https://merkez.example.com", "u-1");
    const auto lockFile = [&] {
        return QDir(dir.path()).filePath(OperationJournal::lockFileName);
    };
    OperationJournal journal(
        *store, media, chain, [&] { return key; }, lockFile);
    const Json photo{{"operationId", "op-1"}, {"photo", {{"name", "cam.jpg"}, {"data", "AAAA"}}}};
    test::awaitTask(journal.add(QStringLiteral("customer-files/f-1/assets"), photo));
    test::awaitTask(journal.add(QStringLiteral("sales"), Json{{"operationId", "op-2"}, {"amount", 12.5}}));

    // A second store, media store and chain on the same folder and key stand for a later run
    // reading what the first wrote.
    std::unique_ptr<PluginSecureStore> later = test::registeredPluginStorage();
    PendingMediaStore laterMedia(*later, [&] { return dir.path(); });
    SerialChain laterChain;
    OperationJournal reopened(
        *later, laterMedia, laterChain, [&] { return key; }, lockFile);
    const Json entries = test::awaitTask(reopened.loadJournal(key));
    // Both entries come back, in the order they were added.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["payload"], photo);
    EXPECT_EQ(entries[1]["payload"]["amount"], 12.5);
    EXPECT_EQ(test::awaitTask(later->read(PendingMediaStore::keyName))->size(), 44);
    // One search finds the journal and the attachment key with the rest.
    const QMap<QString, QString> all = test::awaitTask(later->readAll());
    EXPECT_TRUE(all.contains(key));
    EXPECT_TRUE(all.contains(PendingMediaStore::keyName));

    // Removing both operations and then the journal key and attachment key leaves the shared
    // keyring empty.
    test::awaitTask(reopened.remove(QStringLiteral("op-1")));
    test::awaitTask(reopened.remove(QStringLiteral("op-2")));
    test::awaitTask(store->remove(key));
    test::awaitTask(store->remove(PendingMediaStore::keyName));
}

// storageTable turns what the store throws into codes: StorageMissing gives
// PELVORAN_STORAGE_MISSING, StateError gives 1, and returning normally gives 0.
TEST(NativeStoreTableTest, AStoreThatFindsNoStorageAnswersMissingAndOtherFailuresAnswerFailed) {
    // The missing flag chooses which exception read throws.
    struct Store final : host::NativeStore {
        bool missing = true;
        std::optional<std::string> read(const std::string&) override {
            if (missing) {
                throw host::StorageMissing{};
            }
            throw StateError(QStringLiteral("Güvenli depo okunamadı."));
        }
        void write(const std::string&, const std::string&) override { throw host::StorageMissing{}; }
        void remove(const std::string&) override {}
        std::map<std::string, std::string> readAll() override { return {}; }
    };
    auto store = std::make_unique<Store>();
    // A raw pointer is taken before the move so the test can flip the flag once the table holds
    // the store.
    Store* inner = store.get();
    const PelvoranSecureStorage table = host::storageTable(std::move(store));
    // A lambda without captures converts to the plain function pointer the table expects; no call
    // here reaches it.
    const PelvoranTextSink ignored = [](void*, const char*, size_t) {
    };
    EXPECT_EQ(table.read(table.context, "norvik.device", ignored, nullptr), PELVORAN_STORAGE_MISSING);
    EXPECT_EQ(table.write(table.context, "norvik.device", "d", 1), PELVORAN_STORAGE_MISSING);
    EXPECT_EQ(table.remove(table.context, "norvik.device"), 0);
    inner->missing = false;
    EXPECT_EQ(table.read(table.context, "norvik.device", ignored, nullptr), 1);
    // Inner is not used after the table's context is released.
    table.release(table.context);
}

// Last: it stops the keyring for the rest of the run.
TEST_F(LinuxSecretStoreTest, ThePluginRegistersTheKeyringWhenTheSecretServiceAnswers) {
    // While the private keyring runs, the Secret Service answers.
    EXPECT_TRUE(LinuxSecretStore::available());
    // Records how often the registrar callback ran and a copy of the table it was given.
    struct Registered {
        int count = 0;
        PelvoranSecureStorage table{};
    } registered;
    // The callback finds Registered through engineData and copies the table struct by value.
    PelvoranPluginRegistrar registrar{"secure_storage", &registered,
                                      [](PelvoranPluginRegistrar* self, const void* table) {
                                          auto* r = static_cast<Registered*>(self->engineData);
                                          ++r->count;
                                          r->table = *static_cast<const PelvoranSecureStorage*>(table);
                                      },
                                      nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    ASSERT_EQ(registered.count, 1);
    const PelvoranSecureStorage& table = registered.table;
    // The value is four bytes, the last two above 0x7F, so the length counts bytes, not
    // characters.
    ASSERT_EQ(table.write(table.context, "norvik.device", "d-\xc3\xa7", 4), 0);
    std::string value;
    const PelvoranTextSink found = [](void* user, const char* text, size_t n) {
        // The sink copies exactly n bytes and does not rely on a terminating zero.
        static_cast<std::string*>(user)->assign(text, n);
    };
    ASSERT_EQ(table.read(table.context, "norvik.device", found, &value), 0);
    EXPECT_EQ(value, "d-\xc3\xa7");
    EXPECT_EQ(table.remove(table.context, "norvik.device"), 0);
    table.release(table.context);
}

// Stops the shared keyring, so it must run after every test that needs it; it is defined last in
// the file.
TEST_F(LinuxSecretStoreTest, ZzAKeyringThatIsGoneIsAFailureNotAnEmptyStore) {
    LinuxSecretStore store;
    store.write("norvik.device", "d-1");
    keyring->stopKeyring();
    // With the keyring gone, a read must throw StateError with the read-failure message rather
    // than report the key as absent.
    try {
        (void)store.read("norvik.device");
        ADD_FAILURE() << "read without a keyring";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Güvenli depo okunamadı.");
    }
    try {
        store.write("norvik.device", "d-2");
        ADD_FAILURE() << "wrote without a keyring";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Güvenli depoya yazılamadı.");
    }
    // readAll throws too, instead of returning an empty map.
    EXPECT_THROW((void)store.readAll(), StateError);

    // A table registered now (registering asks the system nothing) fails its calls.
    PelvoranSecureStorage table{};
    PelvoranPluginRegistrar registrar{"secure_storage", &table,
                                      [](PelvoranPluginRegistrar* self, const void* registered) {
                                          *static_cast<PelvoranSecureStorage*>(self->engineData) =
                                              *static_cast<const PelvoranSecureStorage*>(registered);
                                      },
                                      nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    ASSERT_NE(table.read, nullptr);
    const PelvoranTextSink ignored = [](void*, const char*, size_t) {
    };
    // Only a non-zero failure code is required; the exact code is not pinned.
    EXPECT_NE(table.read(table.context, "norvik.device", ignored, nullptr), 0);
    EXPECT_NE(table.write(table.context, "norvik.device", "d", 1), 0);
    table.release(table.context);
}
#endif
