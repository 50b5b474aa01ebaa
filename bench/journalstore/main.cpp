// What the journal adds to one POST on the Windows protected storage when it already holds 10, 200
// and 2,000 entries: the entry recorded before the request leaves and removed after its answer, by the
// app's own journal on the DPAPI plugin as the host registers it. Without the network: the request
// itself costs the same with or without the journal. Beside them, one plain write and one plain read of
// the same list through the store. Prints "name: value" lines.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../runtask.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/pluginsecurestore.h"
#include "core/net/serialchain.h"
#include "nativeplugins.h"

using namespace pelvoran;

namespace {

constexpr int kRounds = 5;
constexpr int kPostsPerRound = 12;

using bench::run;

Json sale(int i) {
    return Json{{"operationId", toStd(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                {"customerFileId", "f-" + std::to_string(i)},
                {"lines", {{{"variantId", "v-1001"}, {"quantity", 1}, {"unitPrice", 1250.5}}}}};
}

double median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[values.size() / 2]);
}

void print(const std::string& name, double value) {
    std::printf("%s: %.4f\n", name.c_str(), value);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::shared_ptr<PluginSecureStore> store;
    PelvoranPluginRegistrar registrar{
        "secure_storage", &store,
        [](PelvoranPluginRegistrar* self, const void* table) {
            static_cast<std::shared_ptr<PluginSecureStore>*>(self->engineData)
                ->reset(new PluginSecureStore(*static_cast<const PelvoranSecureStorage*>(table)));
        },
        nullptr};
    pelvoran_secure_storage_register_with_registrar(&registrar);
    if (!store) {
        std::fprintf(stderr, "bench_journalstore: no protected storage registered\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString key = OperationJournal::storageKey(QStringLiteral("https://bench.example"), "u-1");
    for (const int held : {10, 200, 2000}) {
        Json entries = Json::array();
        for (int i = 0; i < held; ++i) {
            entries.push_back(
                JournalEntry::make(QStringLiteral("POST"), QStringLiteral("sales"), sale(i), false));
        }
        const QString seeded = compactJson(entries);
        run(store->write(key, seeded));
        // The store's own cost for the same list, beside the journal's: one write, one read.
        std::vector<qint64> writeNs;
        std::vector<qint64> readNs;
        QElapsedTimer storeClock;
        for (int i = 0; i < kPostsPerRound; ++i) {
            storeClock.start();
            run(store->write(key, seeded));
            writeNs.push_back(storeClock.nsecsElapsed());
            storeClock.start();
            auto reading = [&]() -> QCoro::Task<void> {
                QCoro::Task<std::optional<QString>> read = store->read(key);
                (void)co_await std::move(read);
            };
            run(reading());
            readNs.push_back(storeClock.nsecsElapsed());
        }
        print("store write " + std::to_string(held) + " ms", median(writeNs) / 1e6);
        print("store read " + std::to_string(held) + " ms", median(readNs) / 1e6);
        // A journal as a run has it: its own chain and attachment store, the list not yet read.
        SerialChain chain;
        PendingMediaStore media(*store, [&] { return dir.path(); });
        OperationJournal journal(
            *store, media, chain, [&] { return key; },
            [&] { return QDir(dir.path()).filePath(OperationJournal::lockFileName); });
        std::vector<qint64> addNs;
        std::vector<qint64> postNs;
        QElapsedTimer clock;
        for (int round = 0; round <= kRounds; ++round) {
            for (int i = 0; i < kPostsPerRound; ++i) {
                const Json body = sale(i);
                const QString operationId = fromStd(body["operationId"].get<std::string>());
                clock.start();
                run(journal.add(QStringLiteral("sales"), body));
                const qint64 added = clock.nsecsElapsed();
                run(journal.remove(operationId));
                if (round > 0) {  // the first is the warm-up
                    addNs.push_back(added);
                    postNs.push_back(clock.nsecsElapsed());
                }
            }
        }
        size_t count = 0;
        auto counting = [&]() -> QCoro::Task<void> {
            QCoro::Task<Json> reading = journal.readJournalEntries(key);
            count = (co_await std::move(reading)).size();
        };
        run(counting());
        if (count != static_cast<size_t>(held)) {
            std::fprintf(stderr, "bench_journalstore: the journal does not hold its %d entries\n", held);
            return 1;
        }
        print("journal " + std::to_string(held) + " ms", median(postNs) / 1e6);
        print("journal " + std::to_string(held) + " before send ms", median(addNs) / 1e6);
    }
    run(store->remove(key));
    return 0;
}
