// The server client against the HTTPS fake server: addresses, transport rules, the failure table with
// the journal's state after each outcome, the phase timeouts and the byte downloads.
#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <atomic>
#include <set>

#include "core/forms/showntext.h"
#include "core/net/apiclient.h"
#include "core/net/notsent.h"
#include "support/awaittask.h"
#include "support/fakeserver.h"
#include "support/journalfixture.h"
#include "support/stallserver.h"
#include "support/testservices.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QString kConfig =
    QStringLiteral("Merkez bağlantısı geçersiz veya yapılandırılmamış. Uygulama yöneticisine başvurun.");
const QString kUnreachable =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");
const QString kSessionChanged = QStringLiteral("Oturum değişti. İşlemi yeniden açın.");
const QString kRefused =
    QStringLiteral("Aynı işlem kimliğiyle farklı veri gönderilemez. Önce bekleyen işlemi çözün.");
const QString kDownloadFailed =
    QStringLiteral("Dosya alınamadı. Bağlantıyı ve erişim yetkinizi kontrol edin.");

struct Failure {
    QString message;
    std::optional<int> status;
};

template <typename T>
std::optional<Failure> apiFailure(QCoro::Task<T> task) {
    try {
        awaitTask(std::move(task));
    } catch (const ApiError& e) {
        return Failure{e.message(), e.statusCode()};
    }
    return std::nullopt;
}

Json write(const QString& operationId, int amount = 5) {
    return Json{{"operationId", toStd(operationId)}, {"amount", amount}};
}

size_t entriesWith(const Json& entries, const QString& operationId) {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Json& e) {
        return e["payload"]["operationId"] == toStd(operationId);
    }));
}

FakeResponse withContentType(FakeResponse r, std::string type) {
    r.contentType = std::move(type);
    return r;
}

}  // namespace

TEST(ApiClientTest, ValidatesTheServerAddress) {
    struct Case {
        QString text;
        std::optional<QString> origin;
    } cases[] = {
        {"https://merkez.example.com", "https://merkez.example.com"},
        {"https://merkez.example.com/", "https://merkez.example.com"},
        {"  HTTPS://Merkez.Example.com:443  ", "https://merkez.example.com"},
        {"https://10.0.0.5:8443/", "https://10.0.0.5:8443"},
        {"https://[::1]:8443", "https://[::1]:8443"},
        {"https://merkez.example.com:65535", "https://merkez.example.com:65535"},
        {"http://merkez.example.com", std::nullopt},
        {"ftp://merkez.example.com", std::nullopt},
        {"https://merkez.example.com/api", std::nullopt},
        {"https://merkez.example.com//", std::nullopt},
        {"https://ayse:sifre@merkez.example.com", std::nullopt},
        {"https://ayse@merkez.example.com", std::nullopt},
        {"https://merkez.example.com?x=1", std::nullopt},
        {"https://merkez.example.com?", std::nullopt},
        {"https://merkez.example.com#a", std::nullopt},
        {"https://merkez.example.com:0", std::nullopt},
        {"https://merkez.example.com:65536", std::nullopt},
        {"https://", std::nullopt},
        {"merkez.example.com", std::nullopt},
        {"", std::nullopt},
        {"https://mer kez.com", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.origin) {
            EXPECT_EQ(ApiClient::validateServerUrl(c.text), *c.origin);
        } else {
            try {
                (void)ApiClient::validateServerUrl(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const ApiError& e) {
                EXPECT_EQ(e.message(), kConfig);
                EXPECT_FALSE(e.statusCode());
            }
        }
    }
}

TEST(ApiClientTest, OperationIdsAreRandomVersionFourIdentifiers) {
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = ApiClient::newOperationId();
        ASSERT_EQ(id.size(), 36);
        EXPECT_EQ(id[14], u'4');
        EXPECT_TRUE(QStringLiteral("89ab").contains(id[19])) << id.toStdString();
        EXPECT_TRUE(id.contains(QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))));
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000);
}

TEST(ApiClientTest, AnUnusableBaseUrlFailsBeforeAnythingIsSentOrJournalled) {
    FakeServer server;
    server.on("GET", "context", FakeResponse::json({{"company", "Merkez"}}));
    JournalFixture f(server);
    // A good address used first: the one that replaces it is checked afresh, and so is the next.
    EXPECT_FALSE(apiFailure(f.api->getJson("context")));
    f.api->setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
    auto failure = apiFailure(f.api->apiRequest("POST", "sales", write("op-1")));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, kConfig);
    EXPECT_TRUE(f.stored().empty());
    EXPECT_EQ(server.requests().size(), 1u);

    f.api->setBaseUrl(server.origin());
    EXPECT_FALSE(apiFailure(f.api->getJson("context")));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(ApiClientTest, IdentifiersStayOneSegmentOfThePath) {
    FakeServer server;
    server.expectUnknown(true);
    server.on("GET", "/api/customer-files/a/../../auth/logout", FakeResponse::json({{"wrong", true}}));
    TestServices t(server);
    ApiClient api(t.services);

    (void)apiFailure(api.getJson({"customer-files", QStringLiteral("a/../../auth/logout?x=1#f")}));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/api/customer-files/a%2F..%2F..%2Fauth%2Flogout%3Fx%3D1%23f");

    // Values that would change the path are refused before anything leaves.
    server.clearRequests();
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_THROW(awaitTask(api.getJson({"customer-files", bad})), FormatError);
        EXPECT_THROW(awaitTask(api.apiRequest("POST", {"customer-files", bad, "void"}, write("op-1"))),
                     FormatError);
        EXPECT_THROW(awaitTask(api.getBytes({"customer-files", bad, "assets", QStringLiteral("a")})),
                     FormatError);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiClientTest, QueryValuesArePercentEncodedAndHeadersAreOnlyTheNeededOnes) {
    FakeServer server;
    server.on("GET", "products", [](const RecordedRequest&) {
        FakeResponse r = FakeResponse::json({{"items", Json::array()}, {"total", 0}});
        r.headers.emplace_back("Set-Cookie", "sid=abc; Path=/");
        return r;
    });
    server.on("POST", "warehouses", FakeResponse::json({{"id", 1}}));
    TestServices t(server);
    ApiClient api(t.services);
    api.setToken(QStringLiteral("tok-9"));

    awaitTask(
        api.getJson("products", Json{{"search", "cam+silecek & ön=1 %"}, {"page", 2}, {"stock", true}}));
    awaitTask(api.apiRequest("POST", "warehouses", Json{{"name", "Depo"}}));

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].param("search"), "cam+silecek & ön=1 %");
    EXPECT_EQ(seen[0].param("page"), "2");
    EXPECT_EQ(seen[0].param("stock"), "true");
    EXPECT_EQ(seen[0].query.find('+'), std::string::npos) << seen[0].query;
    const std::set<std::string> allowed = {
        "host",          "connection",      "content-length",  "content-type",
        "authorization", "accept-encoding", "accept-language", "user-agent"};
    for (const auto& request : seen) {
        for (const auto& [name, value] : request.headers) {
            EXPECT_TRUE(allowed.count(name)) << "unexpected header " << name << ": " << value;
        }
        EXPECT_EQ(request.header("authorization"), "Bearer tok-9");
        EXPECT_FALSE(request.hasHeader("cookie"));
    }
    EXPECT_FALSE(seen[0].hasHeader("content-type"));
    EXPECT_EQ(seen[1].header("content-type"), "application/json");
    EXPECT_EQ(seen[1].body, R"({"name":"Depo"})");
}

TEST(ApiClientTest, WithoutATokenNoAuthorizationIsSent) {
    FakeServer server;
    server.on("POST", "auth/login", FakeResponse::json({{"accessToken", "t"}}));
    TestServices t(server);
    ApiClient api(t.services);
    awaitTask(api.apiRequest("POST", "auth/login", Json{{"username", "ayse"}}));
    EXPECT_FALSE(server.requestsTo("POST", "auth/login").at(0).hasHeader("authorization"));
}

// Every outcome of a journalled write: the text the user sees, the status it carries and whether the
// write's record is still there afterwards.
TEST(ApiClientTest, WriteOutcomesFollowTheFailureTableInOrder) {
    FakeServer server;
    JournalFixture f(server);
    f.useTimeouts(2000, 2000, 300);
    FakeResponse slowBody = FakeResponse::json({{"id", 1}});
    slowBody.bodyDelayMs = 1500;
    FakeResponse cut = FakeResponse::json({{"id", 1}, {"note", std::string(400, 'x')}});
    cut.dropMidBody = true;
    FakeResponse cutFailure = cut;
    cutFailure.status = 500;

    struct Case {
        const char* name;
        FakeResponse response;
        std::optional<QString> message;  // none: success
        std::optional<int> status;
        bool kept;
        int unauthorized = 0;
    } cases[] = {
        {"200", FakeResponse::json({{"id", 1}}), std::nullopt, std::nullopt, false},
        {"201 empty", FakeResponse::text("", 201, "application/json"), std::nullopt, std::nullopt, false},
        {"400 message", FakeResponse::json({{"message", "Stok yetersiz."}}, 400), "Stok yetersiz.", 400,
         false},
        {"409 bare", FakeResponse::json(Json::object(), 409), "İşlem tamamlanamadı (HTTP 409).", 409, false},
        {"409 message", FakeResponse::json({{"message", "Bu satış zaten kayıtlı."}}, 409),
         "Bu satış zaten kayıtlı.", 409, false},
        {"422 number message", FakeResponse::json({{"message", 5}}, 422), "İşlem tamamlanamadı (HTTP 422).",
         422, false},
        {"422 message as text/plain", FakeResponse::text(R"({"message":"x"})", 422),
         "İşlem tamamlanamadı (HTTP 422).", 422, false},
        {"401 message", FakeResponse::json({{"message", "Oturum süresi doldu."}}, 401),
         "Oturum süresi doldu.", 401, true, 1},
        {"401 bare", FakeResponse::json(Json::object(), 401), "İşlem tamamlanamadı (HTTP 401).", 401, true,
         1},
        {"403 bare", FakeResponse::json(Json::object(), 403), "Bu işlem için yetkiniz yok.", 403, true},
        {"403 message", FakeResponse::json({{"message", "Kasa yetkiniz yok."}}, 403), "Kasa yetkiniz yok.",
         403, true},
        {"429 bare", FakeResponse::text("", 429), "Çok fazla deneme. Lütfen daha sonra tekrar deneyin.", 429,
         true},
        {"429 message", FakeResponse::json({{"message", "Biraz bekleyin."}}, 429), "Biraz bekleyin.", 429,
         true},
        // A 5xx to a write is no definitive answer: its outcome is unknown, and what the server said follows.
        {"500 bare", FakeResponse::json(Json::object(), 500),
         kOutcomeUnknownText + " İşlem tamamlanamadı (HTTP 500).", 500, true},
        {"500 message", FakeResponse::json({{"message", "Sunucu hatası."}}, 500),
         kOutcomeUnknownText + " Sunucu hatası.", 500, true},
        {"503 html", FakeResponse::text("<html>message</html>", 503, "text/html"),
         kOutcomeUnknownText + " İşlem tamamlanamadı (HTTP 503).", 503, true},
        {"502 broken json", withContentType(FakeResponse::text("{\"message\":", 502), "application/json"),
         kOutcomeUnknownText + " İşlem tamamlanamadı (HTTP 502).", 502, true},
        {"302 not followed", FakeResponse::redirect("/api/elsewhere"), "İşlem tamamlanamadı (HTTP 302).", 302,
         true},
        // Sent, and no whole answer: the server may have applied it.
        {"dropped", FakeResponse::dropped(), kOutcomeUnknownText, std::nullopt, true},
        {"dropped late", FakeResponse::dropped(100), kOutcomeUnknownText, std::nullopt, true},
        {"no answer in time", FakeResponse::delayed(1500, {{"id", 1}}), kOutcomeUnknownText, std::nullopt,
         true},
        {"200 cut mid-body", cut, kOutcomeUnknownText, std::nullopt, true},
        {"500 cut mid-body", cutFailure, kOutcomeUnknownText, std::nullopt, true},
        {"200 body too slow", slowBody, kOutcomeUnknownText, std::nullopt, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.api->setToken(QStringLiteral("token-1"));
        f.unauthorized = 0;
        server.clearRequests();
        server.on("POST", "sales", c.response);
        const QString id = ApiClient::newOperationId();
        std::optional<Failure> failure;
        try {
            failure = apiFailure(f.api->apiRequest("POST", "sales", write(id)));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not an ApiError: " << e.what();
            continue;
        }
        EXPECT_EQ(server.count("POST", "sales"), 1u);
        if (c.message) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->message, *c.message);
            EXPECT_EQ(failure->status, c.status);
        } else {
            EXPECT_FALSE(failure) << failure->message.toStdString();
        }
        const Json stored = f.stored();
        EXPECT_EQ(entriesWith(stored, id), c.kept ? 1u : 0u);
        if (c.kept) {
            const Json& entry = stored.back();
            EXPECT_EQ(entry["method"], "POST");
            EXPECT_EQ(entry["path"], "sales");
            EXPECT_EQ(entry["payload"], write(id));
        }
        EXPECT_EQ(f.unauthorized, c.unauthorized);
        EXPECT_EQ(f.display, awaitTask(f.journal->loadJournal(f.key())));
    }
}

TEST(ApiClientTest, AWriteIsJournalledBeforeItIsSent) {
    FakeServer server;
    server.on("PATCH", "warehouses/w-1", FakeResponse::delayed(300, {{"id", "w-1"}}));
    JournalFixture f(server);
    const QString id = ApiClient::newOperationId();
    const Json body{{"operationId", toStd(id)}, {"name", "Ana"}};
    bool done = false;
    auto taskBody = [&]() -> QCoro::Task<void> {
        co_await f.api->apiRequest(QStringLiteral("PATCH"), "warehouses/w-1", body);
        done = true;
    };
    auto task = taskBody();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("PATCH", "warehouses/w-1") == 1; }, 5000));
    const Json stored = f.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], Json({{"method", "PATCH"},
                               {"path", "warehouses/w-1"},
                               {"payload", {{"operationId", toStd(id)}, {"name", "Ana"}}}}));
    EXPECT_EQ(f.display, stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(f.stored().empty());
    EXPECT_TRUE(f.display.empty());
}

TEST(ApiClientTest, OnlyTextOperationIdsOfASignedInClientAreJournalled) {
    FakeServer server;
    server.on("POST", "stock/change", FakeResponse::json(Json::object(), 500));
    JournalFixture f(server);

    (void)apiFailure(f.api->apiRequest("POST", "stock/change", Json{{"operationId", 12345}, {"qty", 1}}));
    EXPECT_TRUE(f.stored().empty());
    (void)apiFailure(f.api->apiRequest("POST", "stock/change", Json::array({write("op-list")})));
    EXPECT_TRUE(f.stored().empty());

    f.api->setToken(std::nullopt);
    auto failure = apiFailure(f.api->apiRequest("POST", "stock/change", write("op-anonymous")));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "İşlem tamamlanamadı (HTTP 500).");
    EXPECT_TRUE(f.stored().empty());
    EXPECT_EQ(server.count("POST", "stock/change"), 3u);
}

// The journal holds only what the profile page may send again: an identified write of another kind is
// neither journalled nor sent.
TEST(ApiClientTest, OnlyTheAppsOwnKindsOfWriteAreJournalled) {
    FakeServer server;
    server.expectUnknown(true);
    JournalFixture f(server);
    for (const char* method : {"POST", "PATCH"}) {
        for (const ApiPath& path : {ApiPath{"auth/logout"}, ApiPath{"sales", QStringLiteral("s-1"), "refund"},
                                    ApiPath{"catalog/preview"}}) {
            SCOPED_TRACE(std::string(method) + " " + path.text().toStdString());
            EXPECT_THROW(awaitTask(f.api->apiRequest(method, path, write(ApiClient::newOperationId()))),
                         StateError);
        }
    }
    EXPECT_THROW(awaitTask(f.api->apiRequest("PATCH", "sales", write("op-1"))), StateError);
    EXPECT_TRUE(f.stored().empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiClientTest, AChangedBodyUnderARecordedIdentifierIsRefusedBeforeSending) {
    FakeServer server;
    server.on("POST", "sales", FakeResponse::json(Json::object(), 503));
    server.on("POST", "customer-files", FakeResponse::json(Json::object(), 503));
    server.on("PATCH", "customer-files/f-1", FakeResponse::json(Json::object(), 503));
    JournalFixture f(server);
    const QString id = ApiClient::newOperationId();
    (void)apiFailure(f.api->apiRequest("POST", "sales", write(id)));
    ASSERT_EQ(f.stored().size(), 1u);
    server.clearRequests();

    // The same write again is a resend: sent, still one record.
    auto resend = apiFailure(f.api->apiRequest("POST", "sales", write(id)));
    EXPECT_EQ(resend->message, kOutcomeUnknownText + " İşlem tamamlanamadı (HTTP 503).");
    EXPECT_EQ(server.count("POST", "sales"), 1u);
    EXPECT_EQ(f.stored().size(), 1u);
    server.clearRequests();

    struct Changed {
        const char* name;
        QString method;
        ApiPath path;
        Json body;
    } changed[] = {
        {"other value", "POST", {"sales"}, write(id, 6)},
        {"other path", "POST", {"customer-files"}, write(id)},
        {"other method", "PATCH", {"customer-files", QStringLiteral("f-1")}, write(id)},
        {"other key order", "POST", {"sales"}, Json{{"amount", 5}, {"operationId", toStd(id)}}},
        {"12 as 12.0", "POST", {"sales"}, Json{{"operationId", toStd(id)}, {"amount", 5.0}}},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(c.name);
        auto failure = apiFailure(f.api->apiRequest(c.method, c.path, c.body));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, kRefused);
        EXPECT_FALSE(failure->status);
    }
    EXPECT_TRUE(server.requests().empty());
    ASSERT_EQ(f.stored().size(), 1u);
    EXPECT_EQ(f.stored()[0]["payload"], write(id));
}

TEST(ApiClientTest, AnAnswerAfterTheTokenChangedLeavesTheRecordAndTheSession) {
    FakeServer server;
    JournalFixture f(server);
    for (int status : {200, 409, 401, 500}) {
        SCOPED_TRACE(status);
        server.on("POST", "sales", FakeResponse::delayed(300, {{"message", "Sunucu metni"}}, status));
        f.api->setToken(QStringLiteral("token-1"));
        const QString id = ApiClient::newOperationId();
        std::optional<Failure> failure;
        bool finished = false;
        auto runnerBody = [&]() -> QCoro::Task<void> {
            try {
                co_await f.api->apiRequest(QStringLiteral("POST"), "sales", write(id));
            } catch (const ApiError& e) {
                failure = Failure{e.message(), e.statusCode()};
            }
            finished = true;
        };
        auto runner = runnerBody();
        ASSERT_TRUE(QTest::qWaitFor([&] { return entriesWith(f.stored(), id) == 1; }, 5000));
        f.api->setToken(QStringLiteral("token-2"));  // signed out and in again meanwhile
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, kSessionChanged);
        EXPECT_FALSE(failure->status);
        EXPECT_EQ(entriesWith(f.stored(), id), 1u);
        EXPECT_EQ(f.unauthorized, 0);
        EXPECT_EQ(f.api->token(), QStringLiteral("token-2"));
    }
}

TEST(ApiClientTest, A401WithoutATokenEndsNoSession) {
    FakeServer server;
    server.on("POST", "auth/login",
              FakeResponse::json({{"message", "Kullanıcı adı veya şifre hatalı."}}, 401));
    server.on("POST", "devices/register", FakeResponse::json(Json::object(), 401));
    JournalFixture f(server);
    f.api->setToken(std::nullopt);
    auto failure = apiFailure(f.api->apiRequest("POST", "auth/login", Json{{"username", "ayse"}}));
    EXPECT_EQ(failure->message, "Kullanıcı adı veya şifre hatalı.");
    EXPECT_EQ(failure->status, 401);
    failure = apiFailure(f.api->apiRequest("POST", "devices/register", Json{{"deviceKey", "k"}}));
    EXPECT_EQ(failure->message, "İşlem tamamlanamadı (HTTP 401).");
    EXPECT_EQ(f.unauthorized, 0);
}

TEST(ApiClientTest, ASuccessfulWriteWithAnUnreadableAnswerIsStillRemoved) {
    FakeServer server;
    server.on("POST", "sales", withContentType(FakeResponse::text("{\"id\":", 200), "application/json"));
    JournalFixture f(server);
    EXPECT_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-x"))), FormatError);
    EXPECT_TRUE(f.stored().empty());
    // Callers learn that the write was applied.
    EXPECT_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-y"))), AnswerUnreadableError);
}

TEST(ApiClientTest, AFailedRemovalReachesTheCallerAndKeepsTheRecord) {
    FakeServer server;
    server.on("POST", "sales", FakeResponse::delayed(200, {{"id", 1}}));
    JournalFixture f(server);
    const QString id = ApiClient::newOperationId();
    bool finished = false;
    std::optional<QString> error;
    auto runnerBody = [&]() -> QCoro::Task<void> {
        try {
            co_await f.api->apiRequest(QStringLiteral("POST"), "sales", write(id));
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        finished = true;
    };
    auto runner = runnerBody();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("POST", "sales") == 1; }, 5000));
    f.services.store->failWrites.insert(f.key());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_EQ(error, QStringLiteral("Güvenli depoya yazılamadı."));
    f.services.store->failWrites.clear();
    EXPECT_EQ(entriesWith(f.stored(), id), 1u);
}

TEST(ApiClientTest, AJournalThatCannotBeWrittenStopsTheWriteUnsent) {
    FakeServer server;
    JournalFixture f(server);
    f.services.store->failWrites.insert(f.key());
    EXPECT_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-1"))), StateError);
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiClientTest, AJournalThatCannotBeReadOrWrittenFailsAsNotSent) {
    FakeServer server;
    JournalFixture f(server);
    f.services.store->failWrites.insert(f.key());
    EXPECT_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-1"))), NotSentError);
    f.services.store->failWrites.clear();
    f.storeJournalText(QStringLiteral("{not json"));
    f.makeClient();
    try {
        awaitTask(f.api->apiRequest("POST", "sales", write("op-2")));
        ADD_FAILURE() << "sent";
    } catch (const NotSentError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Bekleyen işlemler okunamadı."));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(ApiClientTest, AServerMessageIsCutToWhatAControlShows) {
    FakeServer server;
    JournalFixture f(server);
    const std::string huge(2'000'000, 'x');
    server.on("GET", "products", FakeResponse::json({{"message", huge}}, 500));
    try {
        (void)awaitTask(f.api->getJson("products"));
        ADD_FAILURE() << "no failure";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message().size(), kShownTextLimit);
        EXPECT_EQ(e.message(), QString(kShownTextLimit - 1, u'x') + u'…');
        EXPECT_EQ(e.statusCode(), 500);
    }
}

TEST(ApiClientTest, ADroppedWriteOnAReusedConnectionIsNotResent) {
    FakeServer server;
    server.on("GET", "context", FakeResponse::json({{"ok", true}}));
    server.on("POST", "sales", FakeResponse::dropped(50));
    server.on("PATCH", "customer-files/f-1", FakeResponse::dropped(50));
    JournalFixture f(server);
    awaitTask(f.api->getJson("context"));  // opens the keep-alive connection the writes reuse
    for (const auto& [method, path] :
         {std::pair{"POST", "sales"}, std::pair{"PATCH", "customer-files/f-1"}}) {
        SCOPED_TRACE(method);
        auto failure = apiFailure(f.api->apiRequest(method, *ApiPath::fromText(QString::fromLatin1(path)),
                                                    write(ApiClient::newOperationId())));
        EXPECT_EQ(failure->message, kOutcomeUnknownText);
        EXPECT_EQ(server.count(method, path), 1u);
        awaitTask(f.api->getJson("context"));
    }
}

TEST(ApiClientTest, GetJsonAndGetListCheckTheShape) {
    FakeServer server;
    TestServices t(server);
    ApiClient api(t.services);
    struct Case {
        FakeResponse response;
        bool object;
        bool list;
    } cases[] = {
        {FakeResponse::json({{"a", 1}}), true, false},
        {FakeResponse::json(Json::array({{{"a", 1}}, Json::object()})), false, true},
        {FakeResponse::json(Json::array()), false, true},
        {FakeResponse::json(Json::array({{{"a", 1}}, 2})), false, false},
        {FakeResponse::json(Json::array({Json::array()})), false, false},
        {FakeResponse::json("metin"), false, false},
        {FakeResponse::json(12), false, false},
        {FakeResponse::text("", 200, "application/json"), false, false},
        {FakeResponse::text(R"({"a":1})", 200), false, false},  // not declared JSON: text
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.response.body);
        server.on("GET", "shape", c.response);
        if (c.object) {
            EXPECT_NO_THROW(awaitTask(api.getJson("shape")));
        } else {
            EXPECT_THROW(awaitTask(api.getJson("shape")), FormatError);
        }
        if (c.list) {
            EXPECT_NO_THROW(awaitTask(api.getList("shape")));
        } else {
            EXPECT_THROW(awaitTask(api.getList("shape")), FormatError);
        }
    }
    server.on("GET", "shape", FakeResponse::json({{"items", Json::array()}}, 404));
    auto failure = apiFailure(api.getJson("shape"));
    EXPECT_EQ(failure->message, "İşlem tamamlanamadı (HTTP 404).");
}

// Answers from parseAsideFrom on are parsed off the GUI thread: they read as short ones do, and one
// that arrives after the token changed is still refused.
TEST(ApiClientTest, ALongAnswerReadsAsAShortOneDoes) {
    FakeServer server;
    TestServices t(server);
    ApiClient api(t.services);
    api.setToken(QStringLiteral("token-1"));
    const std::string filler(ApiClient::parseAsideFrom, 'x');
    const Json longAnswer = {{"items", Json::array({{{"note", filler}}})}, {"total", 1}};

    server.on("GET", "long", FakeResponse::json(longAnswer));
    EXPECT_EQ(awaitTask(api.getJson("long")), longAnswer);
    const std::string broken = "{\"note\":\"" + filler + "\"";
    server.on("GET", "long", FakeResponse::text(broken, 200, "application/json"));
    EXPECT_THROW(awaitTask(api.getJson("long")), FormatError);
    const std::string deep = std::string(200, '[') + "\"" + filler + "\"" + std::string(200, ']');
    server.on("GET", "long", FakeResponse::text(deep, 200, "application/json"));
    EXPECT_THROW(awaitTask(api.getList("long")), FormatError);
    server.on("GET", "long", FakeResponse::json({{"message", "Sunucu metni"}, {"note", filler}}, 422));
    auto failure = apiFailure(api.getJson("long"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("Sunucu metni"));
    EXPECT_EQ(failure->status, 422);

    server.on("GET", "long", FakeResponse::delayed(300, longAnswer));
    std::optional<Failure> late;
    bool finished = false;
    auto readingBody = [&]() -> QCoro::Task<void> {
        try {
            co_await api.getJson("long");
        } catch (const ApiError& e) {
            late = Failure{e.message(), e.statusCode()};
        }
        finished = true;
    };
    auto reading = readingBody();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "long") == 5; }, 5000));
    api.setToken(QStringLiteral("token-2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->message, kSessionChanged);
}

// A client that goes while its exchanges are under way or waiting for a connection: each caller is
// resumed, failing, and nothing is sent after.
TEST(ApiClientTest, ACallerOutlivingItsClientIsToldSo) {
    FakeServer server;
    server.on("GET", "slow", FakeResponse::delayed(400, {{"ok", true}}));
    TestServices t(server);
    auto api = std::make_unique<ApiClient>(t.services);
    std::vector<Failure> failures;
    int ended = 0;
    auto calling = [&]() -> QCoro::Task<void> {
        try {
            auto reading = api->getJson("slow");
            co_await std::move(reading);
        } catch (const ApiError& e) {
            failures.push_back(Failure{e.message(), e.statusCode()});
        }
        ++ended;
    };
    std::vector<QCoro::Task<void>> calls;
    for (int i = 0; i < ApiClient::maxInFlight + 2; ++i) {
        calls.push_back(calling());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "slow") == ApiClient::maxInFlight; }, 5000));
    api.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == ApiClient::maxInFlight + 2; }, 5000));
    ASSERT_EQ(failures.size(), static_cast<size_t>(ApiClient::maxInFlight + 2));
    for (const Failure& failure : failures) {
        EXPECT_FALSE(failure.message.isEmpty());
        EXPECT_FALSE(failure.status);
    }
    QTest::qWait(600);
    EXPECT_EQ(server.count("GET", "slow"), static_cast<size_t>(ApiClient::maxInFlight));
}

TEST(ApiClientTest, TheConnectPhaseHasItsOwnLimit) {
    StallServer stall(StallServer::Mode::Handshake);
    FakeServer unused;
    JournalFixture f(unused);
    NetworkOptions options = f.services.services.networkOptions();
    options.caCertificates = stall.caCertificates();
    f.services.services.setNetworkOptions(options);
    f.useTimeouts(250, 10000, 10000, 10000);
    f.api->setBaseUrl(stall.origin());
    QElapsedTimer clock;
    clock.start();
    auto failure = apiFailure(f.api->apiRequest("POST", "sales", write("op-connect")));
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, kUnreachable);
    EXPECT_FALSE(failure->status);
    EXPECT_EQ(stall.connections(), 1);
    EXPECT_EQ(entriesWith(awaitTask(f.journal->readJournalEntries(f.key())), "op-connect"), 1u);
}

TEST(ApiClientTest, TheSendPhaseHasItsOwnLimit) {
    StallServer stall(StallServer::Mode::NoReading);
    FakeServer unused;
    JournalFixture f(unused);
    NetworkOptions options = f.services.services.networkOptions();
    options.caCertificates = stall.caCertificates();
    f.services.services.setNetworkOptions(options);
    f.useTimeouts(2000, 300, 10000, 10000);
    f.api->setBaseUrl(stall.origin());
    // Large enough to fill the socket buffers of both ends; not journalled, to keep the test quick.
    const Json body{{"data", std::string(12 * 1024 * 1024, 'a')}};
    QElapsedTimer clock;
    clock.start();
    auto failure = apiFailure(f.api->apiRequest("POST", "catalog/import", body));
    EXPECT_LT(clock.elapsed(), 6000);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, kUnreachable);
    EXPECT_EQ(stall.connections(), 1);
}

TEST(ApiClientTest, TheReceivePhaseHasItsOwnLimitAndCatalogPathsALongerOne) {
    FakeServer server;
    server.on("GET", "context", FakeResponse::json({{"ok", true}}));
    server.on("POST", "catalog/variants", FakeResponse::delayed(700, {{"rows", 3}}));
    server.on("POST", "stock/change", FakeResponse::delayed(700, {{"ok", true}}));
    server.on("POST", "sales", FakeResponse::delayed(450, {{"ok", true}}));
    JournalFixture f(server);
    // A connect limit shorter than the answers: it covers connecting only, also on reused connections.
    f.useTimeouts(150, 2000, 300, 1500);
    awaitTask(f.api->getJson("context"));

    Json preview = awaitTask(f.api->apiRequest("POST", "catalog/variants", write("op-catalog")));
    EXPECT_EQ(preview["rows"], 3);
    EXPECT_TRUE(f.stored().empty());

    auto failure = apiFailure(f.api->apiRequest("POST", "stock/change", write("op-stock")));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, kOutcomeUnknownText);
    EXPECT_EQ(entriesWith(f.stored(), "op-stock"), 1u);

    f.useTimeouts(150, 2000, 1000, 1000);
    awaitTask(f.api->getJson("context"));
    EXPECT_NO_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-sales"))));
    EXPECT_NO_THROW(awaitTask(f.api->apiRequest("POST", "sales", write("op-sales-2"))));
}

TEST(ApiClientTest, AStreamingAnswerIsNotCutWhileItKeepsArriving) {
    FakeServer server;
    FakeResponse slow = FakeResponse::json({{"ok", true}});
    slow.bodyDelayMs = 250;  // headers, a pause shorter than the limit, then the body
    server.on("GET", "export", slow);
    TestServices t(server);
    NetworkOptions options = t.services.networkOptions();
    options.receiveTimeoutMs = 600;
    t.services.setNetworkOptions(options);
    ApiClient api(t.services);
    const QByteArray bytes = awaitTask(api.downloadBytes("export"));
    EXPECT_EQ(bytes, R"({"ok":true})");
}

TEST(ApiClientTest, DownloadBytesHasItsOwnTexts) {
    FakeServer server;
    JournalFixture f(server);
    f.useTimeouts(2000, 2000, 300);
    server.on("GET", "file", FakeResponse::text("PDF\x01", 200, "application/pdf"));
    EXPECT_EQ(awaitTask(f.api->downloadBytes("file", Json{{"v", 1}})), QByteArray("PDF\x01"));
    EXPECT_EQ(server.requestsTo("GET", "file").at(0).param("v"), "1");
    server.on("GET", "empty", FakeResponse::text("", 200, "application/json"));
    EXPECT_TRUE(awaitTask(f.api->downloadBytes("empty")).isEmpty());

    struct Case {
        const char* name;
        FakeResponse response;
        std::optional<int> status;
        int unauthorized = 0;
    } cases[] = {
        {"404 with message", FakeResponse::json({{"message", "Belge yok."}}, 404), 404},
        {"403", FakeResponse::json(Json::object(), 403), 403},
        {"302", FakeResponse::redirect("/api/other"), 302},
        {"401", FakeResponse::json({{"message", "Süre doldu."}}, 401), 401, 1},
        {"dropped", FakeResponse::dropped(), std::nullopt},
        {"too slow", FakeResponse::delayed(1500, Json::object()), std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.api->setToken(QStringLiteral("token-1"));
        f.unauthorized = 0;
        server.on("GET", "file", c.response);
        auto failure = apiFailure(f.api->downloadBytes("file"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, kDownloadFailed);
        EXPECT_EQ(failure->status, c.status);
        EXPECT_EQ(f.unauthorized, c.unauthorized);
    }

    for (int status : {200, 500}) {
        server.on("GET", "file", FakeResponse::delayed(200, Json::object(), status));
        f.api->setToken(QStringLiteral("token-1"));
        bool finished = false;
        std::optional<Failure> failure;
        auto runnerBody = [&]() -> QCoro::Task<void> {
            try {
                co_await f.api->downloadBytes("file");
            } catch (const ApiError& e) {
                failure = Failure{e.message(), e.statusCode()};
            }
            finished = true;
        };
        auto runner = runnerBody();
        f.api->setToken(std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, QStringLiteral("Oturum değişti."));
        EXPECT_FALSE(failure->status);
    }
    EXPECT_TRUE(f.stored().empty());
}

TEST(ApiClientTest, ThumbnailsAreCachedLeastRecentlyUsedOut) {
    FakeServer server;
    std::atomic<int> calls{0};
    server.on("GET", "customer-files/f-1/assets/a", [&](const RecordedRequest& r) {
        ++calls;
        return FakeResponse::text("img-" + r.param("n"), 200, "image/jpeg");
    });
    TestServices t(server);
    ApiClient api(t.services);
    api.setToken(QStringLiteral("tok"));
    auto thumb = [](int n) {
        return Json{{"thumbnail", true}, {"n", std::to_string(n)}};
    };

    for (int n = 1; n <= 81; ++n) {
        EXPECT_EQ(awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(n))),
                  QByteArray("img-") + QByteArray::number(n));
    }
    EXPECT_EQ(calls, 81);
    EXPECT_EQ(api.thumbnailCacheSize(), 80);
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(81)));
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(2)));  // a hit moves to the back
    EXPECT_EQ(calls, 81);
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(1)));  // evicted: fetched again, evicts 3
    EXPECT_EQ(calls, 82);
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(2)));
    EXPECT_EQ(calls, 82);
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(3)));
    EXPECT_EQ(calls, 83);
    EXPECT_EQ(api.thumbnailCacheSize(), 80);

    // Not a thumbnail unless the value is the boolean true; another token is another key.
    awaitTask(api.getBytes("customer-files/f-1/assets/a", Json{{"thumbnail", "true"}, {"n", "1"}}));
    awaitTask(api.getBytes("customer-files/f-1/assets/a", Json{{"thumbnail", "true"}, {"n", "1"}}));
    awaitTask(api.getBytes("customer-files/f-1/assets/a", Json{{"n", "1"}}));
    EXPECT_EQ(calls, 86);
    api.setToken(QStringLiteral("tok-2"));
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(1)));
    EXPECT_EQ(calls, 87);

    api.clearThumbnailCache();
    EXPECT_EQ(api.thumbnailCacheSize(), 0);
    awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(1)));
    EXPECT_EQ(calls, 88);
}

// A day on the list: its 50 photos asked for again on every rebuild while files opened meanwhile
// bring 100 others, each seen once. None of the 50 is fetched twice.
TEST(ApiClientTest, ThumbnailsStillShownAreNotFetchedAgain) {
    FakeServer server;
    std::atomic<int> calls{0};
    server.on("GET", "customer-files/f-1/assets/a", [&](const RecordedRequest&) {
        ++calls;
        return FakeResponse::text("img", 200, "image/jpeg");
    });
    TestServices t(server);
    ApiClient api(t.services);
    api.setToken(QStringLiteral("tok"));
    auto thumb = [](int n) {
        return Json{{"thumbnail", true}, {"n", std::to_string(n)}};
    };
    for (int round = 0; round < 5; ++round) {
        for (int n = 1; n <= 50; ++n) {
            awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(n)));
        }
        for (int n = 51 + round * 20; n < 71 + round * 20; ++n) {
            awaitTask(api.getBytes("customer-files/f-1/assets/a", thumb(n)));
        }
    }
    EXPECT_EQ(calls, 150);
    EXPECT_EQ(api.thumbnailCacheSize(), 80);
}

TEST(ApiClientTest, CallersOfOneThumbnailShareOneDownloadAndFailuresAreForgotten) {
    FakeServer server;
    std::atomic<int> calls{0};
    std::atomic<int> status{200};
    server.on("GET", "customer-files/f-1/assets/p", [&](const RecordedRequest&) {
        ++calls;
        FakeResponse r = FakeResponse::text("jpeg", status, "image/jpeg");
        r.delayMs = 150;
        return r;
    });
    TestServices t(server);
    ApiClient api(t.services);
    const Json query{{"thumbnail", true}};

    std::vector<QByteArray> results;
    int finished = 0;
    std::vector<QCoro::Task<void>> views;
    auto view = [&]() -> QCoro::Task<void> {
        results.push_back(co_await api.getBytes("customer-files/f-1/assets/p", query));
        ++finished;
    };
    for (int i = 0; i < 3; ++i) {
        views.push_back(view());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 3; }, 5000));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results, std::vector<QByteArray>(3, "jpeg"));

    api.clearThumbnailCache();
    status = 500;
    int failures = 0;
    finished = 0;
    auto failingView = [&]() -> QCoro::Task<void> {
        try {
            co_await api.getBytes("customer-files/f-1/assets/p", query);
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), kDownloadFailed);
            EXPECT_EQ(e.statusCode(), 500);
            ++failures;
        }
        ++finished;
    };
    for (int i = 0; i < 2; ++i) {
        views.push_back(failingView());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, 5000));
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(api.thumbnailCacheSize(), 0);
    status = 200;
    EXPECT_EQ(awaitTask(api.getBytes("customer-files/f-1/assets/p", query)), "jpeg");
    EXPECT_EQ(calls, 3);
}
