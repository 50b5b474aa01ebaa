// The DPAPI-protected storage under wine: one file, atomic replacement, two writers on it (two store
// objects, two processes), an unreadable file kept aside, and its plugin table.
#include <gtest/gtest.h>
#include <windows.h>

#include <dpapi.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "nativeplugins.h"
#include "nativestore.h"
#include "windowssecurestore.h"

using pelvoran::host::WindowsSecureStore;

namespace {

// Builds a per-process path under the temp folder, so concurrent test runs never share a store
// file. It also deletes the file and its ".tmp" sibling, so each test starts with no store on
// disk; CreateDirectoryW failing because the folder already exists is ignored.
std::wstring scratchFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring dir =
        std::wstring(folder) + L"pelvoran-store-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring file = dir + L"\\" + name;
    DeleteFileW(file.c_str());
    DeleteFileW((file + L".tmp").c_str());
    return file;
}

// Returns the file's raw bytes. A file that cannot be opened reads as an empty string, because the
// iterator built on the failed stream is already at its end.
std::string contents(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every write either fails or is in the file afterwards; the keys of the writes acknowledged.
std::vector<std::string> writeKeys(WindowsSecureStore& store, const std::string& prefix, int count) {
    // A key is pushed only after write returned, so this list holds just the writes the store
    // acknowledged. A read that throws after its write still leaves that key counted.
    std::vector<std::string> acknowledged;
    for (int i = 0; i < count; ++i) {
        // Keys look like "a.7", so two writers with different prefixes never collide.
        const std::string key = prefix + "." + std::to_string(i);
        try {
            store.write(key, "value " + std::to_string(i));
            acknowledged.push_back(key);
            // A read between the writes, as the app's journal reads its list before each change.
            (void)store.read(prefix + "." + std::to_string(i / 2));
        } catch (const std::exception&) {
        } catch (const pelvoran::host::StorageUnreadable&) {
        }
    }
    // With no failures the list has count entries, which the callers check against 100.
    return acknowledged;
}

// Directory of the running executable, used to find the helper program built beside it.
std::wstring ownFolder() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the length it copied, so the buffer is trimmed to the path
    // itself. A path longer than MAX_PATH comes back truncated.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\'));
}

// Data DPAPI sealed for another purpose: what a lost user key looks like to the store.
std::string sealedElsewhere() {
    // The plaintext is sealed under a different description than the store uses. The store can
    // unseal the bytes, but it cannot accept them as its own.
    std::string plain = "PVS1 of another key";
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(plain.data())};
    DATA_BLOB out{};
    // UI_FORBIDDEN keeps DPAPI from prompting, which a headless wine run cannot answer.
    EXPECT_TRUE(CryptProtectData(&in, L"other", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    // The sealed bytes are copied out before LocalFree releases the buffer that CryptProtectData
    // allocated.
    std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return sealed;
}

}  // namespace

TEST(WindowsSecureStoreTest, KeepsKeysAcrossInstancesAndReadsThemAll) {
    const std::wstring file = scratchFile(L"round.dat");
    {
        WindowsSecureStore store(file);
        // A missing key is nullopt, not an empty string; "norvik.empty" below checks that the two
        // stay distinct.
        EXPECT_EQ(store.read("norvik.device"), std::nullopt);
        EXPECT_TRUE(store.readAll().empty());
        store.write("norvik.device", "d-1");
        store.write("norvik.session", "{\"token\":\"t-\xc3\xa7\"}");
        store.write("norvik.empty", "");
        store.write("norvik.device", "d-2");  // overwrite
    }
    WindowsSecureStore store(file);
    EXPECT_EQ(store.read("norvik.device"), "d-2");
    EXPECT_EQ(store.read("norvik.empty"), "");
    const std::map<std::string, std::string> all{
        {"norvik.device", "d-2"}, {"norvik.empty", ""}, {"norvik.session", "{\"token\":\"t-\xc3\xa7\"}"}};
    EXPECT_EQ(store.readAll(), all);
    // The raw UTF-8 bytes of a value must not appear in the file, so values are never stored as
    // plain text.
    EXPECT_EQ(contents(file).find("t-\xc3\xa7"), std::string::npos);  // protected, not plain

    store.remove("norvik.device");
    // Removing a key that was never written must not throw.
    store.remove("norvik.missing");
    EXPECT_EQ(store.read("norvik.device"), std::nullopt);
    // A fresh instance sees only the two remaining keys, so the removal reached the file.
    EXPECT_EQ(WindowsSecureStore(file).readAll().size(), 2u);
}

TEST(WindowsSecureStoreTest, AWriteThatStopsHalfWayLeavesTheOldFile) {
    const std::wstring file = scratchFile(L"torn.dat");
    WindowsSecureStore store(file);
    store.write("norvik.session", "first");
    const std::string before = contents(file);

    // Makes every later write stop after 10 bytes. It is static, so it affects all store objects
    // until it is reset.
    WindowsSecureStore::stopWritesAfter(10);
    EXPECT_ANY_THROW(store.write("norvik.session", "second"));
    // Reset before any assertion, so a failing EXPECT cannot leave later tests with torn writes.
    WindowsSecureStore::stopWritesAfter(std::nullopt);
    // The interrupted write touched only the temporary copy, so the real file is byte-for-byte the
    // same.
    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(contents(file + L".tmp").size(), 10u);  // the torn copy, never read
    // The same store object still serves the old value after its own write failed.
    EXPECT_EQ(store.read("norvik.session"), "first");

    store.write("norvik.session", "third");
    EXPECT_EQ(WindowsSecureStore(file).read("norvik.session"), "third");
}

TEST(WindowsSecureStoreTest, AnUnreadableFileIsAFailureNotAnEmptyStore) {
    const std::wstring file = scratchFile(L"broken.dat");
    // Plain bytes that DPAPI never sealed.
    std::ofstream(std::filesystem::path(file), std::ios::binary) << "not protected data";
    WindowsSecureStore store(file);
    EXPECT_ANY_THROW((void)store.read("norvik.device"));
    EXPECT_ANY_THROW((void)store.readAll());
    EXPECT_ANY_THROW(store.write("norvik.device", "d-1"));  // would lose what the file held
    // No failed call rewrote or removed the file.
    EXPECT_EQ(contents(file), "not protected data");
}

TEST(WindowsSecureStoreTest, TwoStoresOnOneFileKeepEveryAcknowledgedWrite) {
    const std::wstring file = scratchFile(L"two.dat");
    WindowsSecureStore first(file);
    WindowsSecureStore second(file);
    std::vector<std::string> firstKeys;
    std::vector<std::string> secondKeys;
    // The thread assigns secondKeys; it is read only after join, so no lock is needed.
    std::thread other([&] { secondKeys = writeKeys(second, "b", 100); });
    firstKeys = writeKeys(first, "a", 100);
    other.join();
    // No write failed for the other's sake, and every one is in the file.
    EXPECT_EQ(firstKeys.size(), 100u);
    EXPECT_EQ(secondKeys.size(), 100u);
    const auto all = WindowsSecureStore(file).readAll();
    size_t missing = 0;
    for (const auto* keys : {&firstKeys, &secondKeys}) {
        for (const auto& key : *keys) {
            missing += all.count(key) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(missing, 0u);
    // The prefixes differ, so 100 plus 100 acknowledged writes must give exactly 200 distinct
    // keys.
    EXPECT_EQ(all.size(), 200u);
}

TEST(WindowsSecureStoreTest, TwoProcessesOnOneFileKeepEveryAcknowledgedWrite) {
    const std::wstring file = scratchFile(L"processes.dat");
    // The process id in the name keeps parallel runs from sharing an event. The event is
    // manual-reset and starts unsignaled, so it stays set for the child whenever it opens it.
    const std::wstring eventName = L"Local\\pelvoran-store-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(go, nullptr);
    const std::wstring program = ownFolder() + L"\\test_windows_storewriter.exe";
    // The arguments match the helper's argc of 5: file, prefix "b", count 100 and the event name.
    std::wstring commandLine = L"\"" + program + L"\" \"" + file + L"\" b 100 " + eventName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
    // Signalled before our own loop starts, so both processes write at the same time.
    SetEvent(go);
    WindowsSecureStore store(file);
    const std::vector<std::string> ours = writeKeys(store, "a", 100);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 120000), WAIT_OBJECT_0);
    // Preset to 255 so that a failed GetExitCodeProcess cannot read as zero failures. The helper
    // itself returns 255 or 254 for bad arguments or a missing event.
    DWORD childFailures = 255;
    GetExitCodeProcess(child.hProcess, &childFailures);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(go);

    EXPECT_EQ(ours.size(), 100u);
    EXPECT_EQ(childFailures, 0u);  // the other process's 100 writes were all acknowledged
    const auto all = WindowsSecureStore(file).readAll();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(all.count("a." + std::to_string(i)), 1u) << i;
        EXPECT_EQ(all.count("b." + std::to_string(i)), 1u) << i;
    }
    EXPECT_EQ(all.size(), 200u);
}

namespace {

// Counts how often the plugin registers and keeps a copy of the last table it handed over.
struct Registered {
    int count = 0;
    PelvoranSecureStorage table{};
};

// The registrar's engineData carries the Registered object, which is how the plugin's call reaches
// this test.
void keep(PelvoranPluginRegistrar* self, const void* table) {
    auto* registered = static_cast<Registered*>(self->engineData);
    ++registered->count;
    registered->table = *static_cast<const PelvoranSecureStorage*>(table);
}

}  // namespace

TEST(WindowsSecureStoreTest, ThePluginRegistersAStoreInTheUsersDataFolder) {
    // The default store lives under a Pelvoran folder in the user's data folder.
    EXPECT_NE(WindowsSecureStore::defaultFile().find(L"\\Pelvoran\\secure_storage.dat"), std::wstring::npos);
    // A null registrar must be ignored rather than crash.
    pelvoran_secure_storage_register_with_registrar(nullptr);

    Registered registered;
    // keep reads &registered back through engineData; no view-window callback is given.
    PelvoranPluginRegistrar registrar{"secure_storage", &registered, &keep, nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    ASSERT_EQ(registered.count, 1);
    const PelvoranSecureStorage& table = registered.table;
    ASSERT_EQ(table.write(table.context, "norvik.endpoint", "https://a", 9), 0);
    std::string value;
    // A lambda with no captures converts to the plain function pointer the C table expects.
    const PelvoranTextSink found = [](void* user, const char* text, size_t n) {
        static_cast<std::string*>(user)->assign(text, n);
    };
    ASSERT_EQ(table.read(table.context, "norvik.endpoint", found, &value), 0);
    EXPECT_EQ(value, "https://a");
    int entries = 0;
    const PelvoranEntrySink each = [](void* user, const char*, size_t, const char*, size_t) {
        ++*static_cast<int*>(user);
    };
    ASSERT_EQ(table.readAll(table.context, each, &entries), 0);
    // The store is the real user file, which may already hold other keys, so only a lower bound is
    // checked.
    EXPECT_GE(entries, 1);
    EXPECT_EQ(table.remove(table.context, "norvik.endpoint"), 0);
    // Releases the context the plugin created; the table must not be used after this call.
    table.release(table.context);
}

TEST(WindowsSecureStoreTest, AnUnreadableFileIsKeptAsideOnlyWhenAskedAndTheStoreStartsAfresh) {
    const std::wstring file = scratchFile(L"lost.dat");
    const std::string lost = sealedElsewhere();
    std::ofstream(std::filesystem::path(file), std::ios::binary) << lost;
    // The table takes ownership of the store object.
    PelvoranSecureStorage table = pelvoran::host::storageTable(std::make_unique<WindowsSecureStore>(file));
    const PelvoranTextSink keep = [](void* user, const char* text, size_t n) {
        static_cast<std::string*>(user)->assign(text, n);
    };
    std::string value = "untouched";
    EXPECT_EQ(table.read(table.context, "norvik.device", keep, &value), PELVORAN_STORAGE_UNREADABLE);
    EXPECT_EQ(table.write(table.context, "norvik.device", "d-1", 3), PELVORAN_STORAGE_UNREADABLE);
    EXPECT_EQ(table.remove(table.context, "norvik.device"), PELVORAN_STORAGE_UNREADABLE);
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(contents(file), lost);  // nothing moves until the user says so

    std::string kept;
    // startAfresh reports the path of the set-aside file through the sink.
    ASSERT_EQ(table.startAfresh(table.context, keep, &kept), 0);
    ASSERT_FALSE(kept.empty());
    // Widening byte by byte is correct only for ASCII paths.
    const std::wstring keptFile(kept.begin(), kept.end());  // the scratch folder's name is ASCII
    EXPECT_NE(keptFile.find(L"lost.unreadable-"), std::wstring::npos);
    // The kept name inserts ".unreadable-" but keeps the ".dat" ending.
    EXPECT_EQ(keptFile.substr(keptFile.size() - 4), L".dat");
    EXPECT_EQ(contents(keptFile), lost);
    // The original path no longer exists, so the next write creates a new store there.
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(table.write(table.context, "norvik.device", "d-2", 3), 0);
    ASSERT_EQ(table.read(table.context, "norvik.device", keep, &value), 0);
    EXPECT_EQ(value, "d-2");
    // Readable now (another instance may have started afresh first): nothing is moved again.
    std::string again;
    // On a readable file startAfresh succeeds without calling the sink and moves nothing.
    EXPECT_EQ(table.startAfresh(table.context, keep, &again), 0);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(WindowsSecureStore(file).read("norvik.device"), "d-2");

    // Lost again at once: kept under another name, the first kept file as it was.
    std::ofstream(std::filesystem::path(file), std::ios::binary | std::ios::trunc) << "second loss";
    std::string keptAgain;
    ASSERT_EQ(table.startAfresh(table.context, keep, &keptAgain), 0);
    // A second loss is kept under a new name, so the first kept file is not overwritten.
    EXPECT_NE(keptAgain, kept);
    EXPECT_EQ(contents(std::wstring(keptAgain.begin(), keptAgain.end())), "second loss");
    EXPECT_EQ(contents(keptFile), lost);
    table.release(table.context);
}
