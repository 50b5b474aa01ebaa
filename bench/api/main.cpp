// The server client's own cost: sequential GETs of a 50-item page over one keep-alive HTTPS connection,
// beside a bare QNetworkAccessManager loop that decodes the same way; and what the journal adds to a
// POST when it already holds 10, 200 and 2,000 entries on the real protected storage (the Linux
// plugin on a private D-Bus session and keyring started here): in all, and the part before the request
// leaves. The journal's figures are the keyring's, to compare runs by; they carry no goal, as the
// store that ships is DPAPI. Prints "name: value" lines.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "../runtask.h"
#include "core/net/apiclient.h"
#include "core/net/operationjournal.h"
#include "core/net/pendingmediastore.h"
#include "core/net/serialchain.h"
#include "support/fakeserver.h"
#include "support/memorysecurestore.h"
#include "support/pluginstorage.h"
#include "support/privatekeyring.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

constexpr int kGets = 2000;
constexpr int kRounds = 5;
// POSTs per journalled or plain round.
constexpr int kPostsPerRound = 12;

Json page() {
    Json items = Json::array();
    for (int i = 0; i < 50; ++i) {
        items.push_back({{"id", "v-" + std::to_string(1000 + i)},
                         {"sku", "CAM-" + std::to_string(4000 + i)},
                         {"name", "Ön cam " + std::to_string(i) + " yeşil bantlı"},
                         {"brand", "Şişecam"},
                         {"price", 1250.5 + i},
                         {"stock", i % 7},
                         {"rack", "A-" + std::to_string(i % 12)},
                         {"active", i % 5 != 0}});
    }
    return Json{{"items", items}, {"total", 1234}};
}

using bench::run;

QCoro::Task<void> clientLoop(ApiClient& api, int count, size_t& items) {
    const ApiPath path{"products"};
    const Json query{{"page", 1}, {"limit", 50}, {"search", "ön cam"}};
    for (int i = 0; i < count; ++i) {
        QCoro::Task<Json> request = api.getJson(path, query);
        const Json body = co_await std::move(request);
        items += body["items"].size();
    }
}

QCoro::Task<void> bareLoop(QNetworkAccessManager& http, const NetworkOptions& options, const QString& origin,
                           int count, size_t& items) {
    QUrl url(origin + QStringLiteral("/api/products"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    query.addQueryItem(QStringLiteral("search"), QString::fromLatin1(QUrl::toPercentEncoding("ön cam")));
    url.setQuery(query);
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(options.caCertificates);
    request.setSslConfiguration(ssl);
    request.setRawHeader("Authorization", "Bearer bench-token");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (int i = 0; i < count; ++i) {
        QNetworkReply* reply = http.get(request);
        co_await reply;
        const QByteArray raw = reply->readAll();
        reply->deleteLater();
        const auto body = parseJson(raw);
        if (!body || !body->is_object()) {
            throw std::runtime_error("bad page");
        }
        items += (*body)["items"].size();
    }
}

Json sale(int i) {
    return Json{{"operationId", toStd(ApiClient::newOperationId())},
                {"customerFileId", "f-" + std::to_string(i)},
                {"lines", {{{"variantId", "v-1001"}, {"quantity", 1}, {"unitPrice", 1250.5}}}}};
}

QCoro::Task<void> postLoop(ApiClient& api, int count) {
    const QString method = QStringLiteral("POST");
    const ApiPath path{"sales"};
    for (int i = 0; i < count; ++i) {
        const Json body = sale(i);
        QCoro::Task<Json> request = api.apiRequest(method, path, body);
        co_await std::move(request);
    }
}

void seed(SecureStore& store, const QString& key, const QString& text) {
    run(store.write(key, text));
}

void clear(SecureStore& store, const QString& key) {
    run(store.remove(key));
}

size_t storedCount(OperationJournal& journal, const QString& key) {
    size_t count = 0;
    auto counting = [&]() -> QCoro::Task<void> {
        QCoro::Task<Json> reading = journal.readJournalEntries(key);
        count = (co_await std::move(reading)).size();
    };
    run(counting());
    return count;
}

double median(std::vector<qint64> values) {
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[values.size() / 2]);
}

void print(const char* name, double value) {
    std::printf("%s: %.4f\n", name, value);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakeServer server;
    const std::string body = page().dump();
    // A JSON type the test server does not compress: its brotli would cost more than both clients.
    server.on("GET", "products", [&body](const RecordedRequest&) {
        return FakeResponse::text(body, 200, "application/vnd.norvik+json");
    });
    server.on("POST", "sales", FakeResponse::text(R"({"id":"s-1"})", 200, "application/vnd.norvik+json"));

    AppServices services;
    auto store = std::make_shared<MemorySecureStore>();
    services.setSecureStore(store);
    services.setDefaultServerUrl(server.origin());
    NetworkOptions options;
    options.caCertificates = server.caCertificates();
    services.setNetworkOptions(options);

    ApiClient api(services);
    api.setToken(QStringLiteral("bench-token"));
    QNetworkAccessManager bare;
    bare.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    size_t items = 0;
    // Warm up both: connections open, TLS sessions made, code paged in.
    run(clientLoop(api, 100, items));
    run(bareLoop(bare, options, server.origin(), 100, items));

    // Alternating rounds; the median of each side, so a burst of load elsewhere on the machine does not
    // decide the comparison.
    std::vector<qint64> clientNs;
    std::vector<qint64> bareNs;
    QElapsedTimer clock;
    for (int round = 0; round < kRounds; ++round) {
        server.clearRequests();
        clock.start();
        run(clientLoop(api, kGets, items));
        clientNs.push_back(clock.nsecsElapsed());
        server.clearRequests();
        clock.start();
        run(bareLoop(bare, options, server.origin(), kGets, items));
        bareNs.push_back(clock.nsecsElapsed());
    }
    const double client = median(clientNs);
    const double plain = median(bareNs);
    print("apiclient get ms", client / 1e6 / kGets);
    print("bare get ms", plain / 1e6 / kGets);
    print("ratio", client / plain);

    // The real store, as the launcher registers it.
    test::PrivateKeyring keyring;
    if (!keyring.failure().empty()) {
        std::fprintf(stderr, "bench_api: %s\n", keyring.failure().c_str());
        return 1;
    }
    std::shared_ptr<SecureStore> real = test::registeredPluginStorage();
    if (!real) {
        std::fprintf(stderr, "bench_api: no protected storage registered\n");
        return 1;
    }
    services.setSecureStore(real);

    // Journalled and plain rounds alternate; the cost is the difference of their medians per POST.
    QTemporaryDir dir;
    const QString key = OperationJournal::storageKey(api.baseUrl(), "u-1");
    run(postLoop(api, 20));
    for (const int held : {10, 200, 2000}) {
        Json entries = Json::array();
        for (int i = 0; i < held; ++i) {
            entries.push_back(
                JournalEntry::make(QStringLiteral("POST"), QStringLiteral("sales"), sale(i), false));
        }
        seed(*real, key, compactJson(entries));
        // A journal as a run has it: its own chain and attachment store, the list not yet read.
        SerialChain chain;
        PendingMediaStore media(*real, [&] { return dir.path(); });
        OperationJournal journal(
            *real, media, chain, [&] { return key; },
            [&] { return QDir(dir.path()).filePath(OperationJournal::lockFileName); });
        std::vector<qint64> plainNs;
        std::vector<qint64> journalledNs;
        // The part before the request leaves: one read and one write of the list.
        std::vector<qint64> addNs;
        for (int round = 0; round <= kRounds; ++round) {
            api.onJournalAdd = nullptr;
            api.onJournalRemove = nullptr;
            clock.start();
            run(postLoop(api, kPostsPerRound));
            const qint64 plainRound = clock.nsecsElapsed();
            api.onJournalAdd = [&](QString path, Json payload, QString method) -> QCoro::Task<void> {
                QElapsedTimer adding;
                adding.start();
                QCoro::Task<void> recording =
                    journal.add(std::move(path), std::move(payload), std::move(method));
                co_await std::move(recording);
                addNs.push_back(adding.nsecsElapsed());
            };
            api.onJournalRemove = [&](QString operationId) {
                return journal.remove(std::move(operationId));
            };
            clock.start();
            run(postLoop(api, kPostsPerRound));
            const qint64 journalledRound = clock.nsecsElapsed();
            if (round > 0) {  // the first is the warm-up
                plainNs.push_back(plainRound);
                journalledNs.push_back(journalledRound);
            } else {
                addNs.clear();
            }
        }
        api.onJournalAdd = nullptr;
        api.onJournalRemove = nullptr;
        if (storedCount(journal, key) != static_cast<size_t>(held)) {
            std::fprintf(stderr, "bench_api: the journal does not hold its %d entries\n", held);
            return 1;
        }
        const double cost = (median(journalledNs) - median(plainNs)) / 1e6 / kPostsPerRound;
        const std::string name = "journal " + std::to_string(held) + " ms";
        print(name.c_str(), cost);
        const std::string before = "journal " + std::to_string(held) + " before send ms";
        print(before.c_str(), median(addNs) / 1e6);
        if (held == 10) {
            print("plain post ms", median(plainNs) / 1e6 / kPostsPerRound);
        }
    }
    clear(*real, key);
    if (items == 0) {
        return 1;
    }
    return 0;
}
