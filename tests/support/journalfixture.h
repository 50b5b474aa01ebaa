#pragma once
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "awaittask.h"
#include "core/net/apiclient.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/serialchain.h"
#include "fakeserver.h"
#include "memorysecurestore.h"
#include "testservices.h"

namespace pelvoran::test {

// An ApiClient signed in with "token-1" whose journal hooks go to an OperationJournal on an in-memory
// store, wired the way the session wires them; onUnauthorized ends the token and is counted.
struct JournalFixture {
    explicit JournalFixture(FakeServer& server, std::shared_ptr<MemorySecureStore> sharedStore = nullptr)
        : services(server) {
        if (sharedStore) {
            services.store = sharedStore;
            services.services.setSecureStore(sharedStore);
        }
        services.services.setAppSupportDir(dir.path());
        reopen();
        makeClient();
    }

    // A journal and attachment store as a later run has them: nothing read yet. A test that changes
    // the stored journal behind the journal's back starts one.
    void reopen() {
        journal.reset();
        media = std::make_unique<PendingMediaStore>(*services.store, [this] { return dir.path(); });
        journal = std::make_unique<OperationJournal>(
            *services.store, *media, chain, [this] { return key(); },
            [this] { return QDir(dir.path()).filePath(OperationJournal::lockFileName); });
        journal->onCurrentEntries = [this](Json entries) {
            display = std::move(entries);
            ++published;
        };
    }

    // Stores text as the current journal, as an earlier run left it.
    void storeJournalText(const QString& text) {
        services.store->values[key()] = text;
        reopen();
    }

    // A new client (hooks wired, "token-1") with these limits.
    void useTimeouts(int connectMs, int sendMs, int receiveMs, int catalogReceiveMs = 4000) {
        NetworkOptions options = services.services.networkOptions();
        options.connectTimeoutMs = connectMs;
        options.sendTimeoutMs = sendMs;
        options.receiveTimeoutMs = receiveMs;
        options.catalogReceiveTimeoutMs = catalogReceiveMs;
        services.services.setNetworkOptions(options);
        makeClient();
    }

    void makeClient() {
        api = std::make_unique<ApiClient>(services.services);
        api->setToken(QStringLiteral("token-1"));
        api->onJournalAdd = [this](QString path, Json payload, QString method) {
            return journal->add(std::move(path), std::move(payload), std::move(method));
        };
        api->onJournalRemove = [this](QString operationId) {
            return journal->remove(std::move(operationId));
        };
        api->onUnauthorized = [this]() -> QCoro::Task<void> {
            ++unauthorized;
            api->setToken(std::nullopt);
            co_return;
        };
    }

    [[nodiscard]] QString key() const { return OperationJournal::storageKey(api->baseUrl(), userId); }
    [[nodiscard]] Json stored() const { return awaitTask(journal->readJournalEntries(key())); }

    QTemporaryDir dir;
    TestServices services;
    Json userId = "u-1";
    SerialChain chain;
    std::unique_ptr<PendingMediaStore> media;
    std::unique_ptr<OperationJournal> journal;
    std::unique_ptr<ApiClient> api;
    Json display = Json::array();
    int published = 0;
    int unauthorized = 0;
};

}  // namespace pelvoran::test
