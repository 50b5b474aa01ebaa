// The DPAPI-protected storage under wine: one file, atomic replacement, and its plugin table.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "nativeplugins.h"
#include "windowssecurestore.h"

using pelvoran::host::WindowsSecureStore;

namespace {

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

std::string contents(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(WindowsSecureStoreTest, KeepsKeysAcrossInstancesAndReadsThemAll) {
    const std::wstring file = scratchFile(L"round.dat");
    {
        WindowsSecureStore store(file);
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
    EXPECT_EQ(contents(file).find("t-\xc3\xa7"), std::string::npos);  // protected, not plain

    store.remove("norvik.device");
    store.remove("norvik.missing");
    EXPECT_EQ(store.read("norvik.device"), std::nullopt);
    EXPECT_EQ(WindowsSecureStore(file).readAll().size(), 2u);
}

TEST(WindowsSecureStoreTest, AWriteThatStopsHalfWayLeavesTheOldFile) {
    const std::wstring file = scratchFile(L"torn.dat");
    WindowsSecureStore store(file);
    store.write("norvik.session", "first");
    const std::string before = contents(file);

    WindowsSecureStore::stopWritesAfter(10);
    EXPECT_ANY_THROW(store.write("norvik.session", "second"));
    WindowsSecureStore::stopWritesAfter(std::nullopt);
    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(contents(file + L".tmp").size(), 10u);  // the torn copy, never read
    EXPECT_EQ(store.read("norvik.session"), "first");

    store.write("norvik.session", "third");
    EXPECT_EQ(WindowsSecureStore(file).read("norvik.session"), "third");
}

TEST(WindowsSecureStoreTest, AnUnreadableFileIsAFailureNotAnEmptyStore) {
    const std::wstring file = scratchFile(L"broken.dat");
    std::ofstream(std::filesystem::path(file), std::ios::binary) << "not protected data";
    WindowsSecureStore store(file);
    EXPECT_ANY_THROW((void)store.read("norvik.device"));
    EXPECT_ANY_THROW((void)store.readAll());
    EXPECT_ANY_THROW(store.write("norvik.device", "d-1"));  // would lose what the file held
    EXPECT_EQ(contents(file), "not protected data");
}

namespace {

struct Registered {
    int count = 0;
    PelvoranSecureStorage table{};
};

void keep(PelvoranPluginRegistrar* self, const void* table) {
    auto* registered = static_cast<Registered*>(self->engineData);
    ++registered->count;
    registered->table = *static_cast<const PelvoranSecureStorage*>(table);
}

}  // namespace

TEST(WindowsSecureStoreTest, ThePluginRegistersAStoreInTheUsersDataFolder) {
    EXPECT_NE(WindowsSecureStore::defaultFile().find(L"\\Pelvoran\\secure_storage.dat"), std::wstring::npos);
    pelvoran_secure_storage_register_with_registrar(nullptr);

    Registered registered;
    PelvoranPluginRegistrar registrar{"secure_storage", &registered, &keep, nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    ASSERT_EQ(registered.count, 1);
    const PelvoranSecureStorage& table = registered.table;
    ASSERT_EQ(table.write(table.context, "norvik.endpoint", "https://a", 9), 0);
    std::string value;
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
    EXPECT_GE(entries, 1);
    EXPECT_EQ(table.remove(table.context, "norvik.endpoint"), 0);
    table.release(table.context);
}
