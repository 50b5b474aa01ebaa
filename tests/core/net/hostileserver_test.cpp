// The server client against a hostile server: answers that must not read as success, writes whose
// answer is unreadable, statuses Qt hides, requests waiting for a connection, a long upload on a slow
// line, answers nested too deep, and a journal that cannot be written after its attachment was.
#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <vector>

#include "core/net/apiclient.h"
#include "core/net/outcome.h"
#include "core/session/sessioncontroller.h"
#include "support/awaittask.h"
#include "support/fakeserver.h"
#include "support/journalfixture.h"
#include "support/testservices.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QString kUnreachable =
    QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin.");

Json write(const QString& operationId) {
    return Json{{"operationId", toStd(operationId)}, {"amount", 5}};
}

Outcome<Json> post(JournalFixture& f, FixedPath path, const QString& operationId) {
    auto request = f.api->apiRequest(QStringLiteral("POST"), path, write(operationId));
    return awaitTask(attempt(std::move(request)));
}

std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

}  // namespace

// A status whose "message" is empty (or only blanks) shows the table's own text; the journal follows
// the status as always.
TEST(HostileServerTest, AnEmptyMessageFallsBackToTheTableText) {
    FakeServer server;
    JournalFixture f(server);
    struct Case {
        FakeResponse response;
        QString text;
        int status;
        bool kept;
    } cases[] = {
        {FakeResponse::json({{"message", ""}}, 409), "İşlem tamamlanamadı (HTTP 409).", 409, false},
        {FakeResponse::json({{"message", "  "}}, 500),
         kOutcomeUnknownText + " İşlem tamamlanamadı (HTTP 500).", 500, true},
        {FakeResponse::json({{"message", ""}}, 403), "Bu işlem için yetkiniz yok.", 403, true},
        {FakeResponse::json({{"message", ""}}, 429), "Çok fazla deneme. Lütfen daha sonra tekrar deneyin.",
         429, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.on("POST", "sales", c.response);
        const QString id = ApiClient::newOperationId();
        const Outcome<Json> outcome = post(f, "sales", id);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.errorText(), c.text);
        EXPECT_EQ(outcome.failure().status, c.status);
        EXPECT_EQ(outcome.failure().refused(), c.status == 409);
        const Json stored = f.stored();
        EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                                [&](const Json& e) { return e["payload"]["operationId"] == toStd(id); }),
                  c.kept ? 1 : 0);
    }
}

// A 2xx to a write is applied whatever its body: the record goes and the outcome says so. A read with
// such a body is only a bad answer.
TEST(HostileServerTest, AnUnreadableAnswerToAWriteIsAnAppliedWrite) {
    FakeServer server;
    JournalFixture f(server);
    server.on("POST", "sales", FakeResponse::text("<html>tamam</html>", 200, "application/json"));
    const QString id = ApiClient::newOperationId();
    const Outcome<Json> outcome = post(f, "sales", id);
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.failure().applied());
    EXPECT_FALSE(outcome.failure().refused());
    EXPECT_EQ(outcome.errorText(), kSavedAnswerUnreadableText);
    EXPECT_TRUE(f.stored().empty());
    EXPECT_EQ(server.count("POST", "sales"), 1u);

    server.on("GET", "dashboard", FakeResponse::text("{\"a\":", 200, "application/json"));
    auto read = f.api->getJson("dashboard");
    const Outcome<Json> answer = awaitTask(attempt(std::move(read)));
    ASSERT_FALSE(answer.ok());
    EXPECT_FALSE(answer.failure().applied());
    EXPECT_EQ(answer.failure().kind, Failure::Kind::Format);
    EXPECT_EQ(answer.errorText(), kBadAnswerText);
}

// Qt turns a 307 or 308 to a request with a body into a resend error and a 407 into a proxy error;
// both are answers with their status, and the write stays journalled.
TEST(HostileServerTest, StatusesQtHidesAreAnswersWithTheirStatus) {
    FakeServer server;
    JournalFixture f(server);
    struct Case {
        int status;
        nlohmann::ordered_json body;
        QString text;
    } cases[] = {
        {307, Json::object(), "İşlem tamamlanamadı (HTTP 307)."},
        {308, Json::object(), "İşlem tamamlanamadı (HTTP 308)."},
        {307, {{"message", "Adres taşındı."}}, "Adres taşındı."},
        {407, Json::object(), "İşlem tamamlanamadı (HTTP 407)."},
        {407, {{"message", "Vekil sunucu kimlik istiyor."}}, "Vekil sunucu kimlik istiyor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeResponse response = FakeResponse::json(c.body, c.status);
        response.headers.emplace_back("Location", server.origin().toStdString() + "/api/elsewhere");
        if (c.status == 407) {
            response.headers.emplace_back("Proxy-Authenticate", "Basic realm=\"merkez\"");
        }
        server.on("POST", "sales", response);
        const QString id = ApiClient::newOperationId();
        const Outcome<Json> outcome = post(f, "sales", id);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.errorText(), c.text);
        EXPECT_EQ(outcome.failure().status, c.status);
        const Json stored = f.stored();
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.back()["payload"]["operationId"], toStd(id));
        EXPECT_EQ(server.count("GET", "elsewhere"), 0u);
    }
}

// Seven requests at once against six slow routes: the seventh waits for a connection without its
// connect limit running, then succeeds. Writes wait ahead of reads, thumbnails last.
TEST(HostileServerTest, WaitingForAConnectionIsNotATimeout) {
    FakeServer server;
    JournalFixture f(server);
    f.useTimeouts(1500, 2000, 6000);
    // One connection frees every 150 ms, each after the connect limit has passed.
    for (int i = 0; i < 6; ++i) {
        server.on("GET", "slow/" + std::to_string(i), FakeResponse::delayed(1800 + 150 * i, {{"slow", i}}));
    }
    server.on("GET", "fast", FakeResponse::json({{"fast", true}}));
    server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    server.on("GET", "thumb", FakeResponse::text("png", 200, "image/png"));

    std::vector<QCoro::Task<Outcome<Json>>> slow;
    for (int i = 0; i < 6; ++i) {
        slow.push_back(attempt(f.api->getJson({"slow", QString::number(i)})));
    }
    auto thumbnail = attempt(f.api->getBytes("thumb", Json{{"thumbnail", true}}));
    auto seventh = attempt(f.api->getJson("fast"));
    auto written =
        attempt(f.api->apiRequest(QStringLiteral("POST"), "sales", write(ApiClient::newOperationId())));
    EXPECT_EQ(f.api->inFlight(), ApiClient::maxInFlight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.api->waiting() == 3; }, 500));

    const Outcome<Json> fast = awaitTask(std::move(seventh));
    ASSERT_TRUE(fast.ok()) << fast.errorText().toStdString();
    EXPECT_EQ(fast.value()["fast"], true);
    EXPECT_TRUE(awaitTask(std::move(written)).ok());
    EXPECT_TRUE(awaitTask(std::move(thumbnail)).ok());
    for (auto& task : slow) {
        const Outcome<Json> answer = awaitTask(std::move(task));
        EXPECT_TRUE(answer.ok()) << answer.errorText().toStdString();
    }
    // In the order they left the queue: the write first, the thumbnail last.
    std::vector<std::string> order;
    for (const auto& r : server.requests()) {
        if (r.path == "/api/sales" || r.path == "/api/fast" || r.path == "/api/thumb") {
            order.push_back(r.path);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/api/sales", "/api/fast", "/api/thumb"}));
    EXPECT_EQ(f.api->inFlight(), 0);
}

// A 13 MB body on a line slower than the send limit, but never silent for that long, goes through.
TEST(HostileServerTest, TheSendLimitIsASilenceLimit) {
    FakeServer server;
    JournalFixture f(server);
    f.useTimeouts(2000, 400, 2000, 10000);
    server.readSlowly("catalog/preview", 512 * 1024, 40);
    server.on("POST", "catalog/preview", FakeResponse::json({{"rows", 1}}));
    const Json body{{"fileName", "liste.xlsx"}, {"contentBase64", std::string(13'000'000, 'A')}};
    QElapsedTimer clock;
    clock.start();
    auto request = f.api->apiRequest(QStringLiteral("POST"), "catalog/preview", body);
    const Outcome<Json> outcome = awaitTask(attempt(std::move(request)), 60000);
    ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();
    EXPECT_EQ(outcome.value()["rows"], 1);
    // Longer than the limit in all: only silence ends a send.
    EXPECT_GT(clock.elapsed(), 400);
    ASSERT_EQ(server.count("POST", "catalog/preview"), 1u);
    EXPECT_EQ(server.requestsTo("POST", "catalog/preview")[0].body.size(), body.dump().size());
}

// An answer sent a byte at a time, never silent for as long as the receive limit, ends by the deadline
// of the whole exchange (the sum of its limits) as a receive timeout does: the journalled write uncertain
// with its record kept, the read unreachable.
TEST(HostileServerTest, ATricklingAnswerEndsByTheExchangesDeadline) {
    FakeServer server;
    FakeResponse trickle = FakeResponse::json({{"id", "s-1"}, {"note", std::string(400, 'x')}});
    trickle.trickleMs = 50;  // 20 s for the whole answer
    server.on("POST", "sales", trickle);
    server.on("GET", "dashboard", trickle);
    JournalFixture f(server);
    f.useTimeouts(300, 300, 400);  // a deadline of 1 s
    struct Case {
        const char* what;
        QString method;
        std::optional<Json> body;
        QString text;
    };
    const Case cases[] = {
        {"journalled write", QStringLiteral("POST"), write(QStringLiteral("op-trickle")),
         kOutcomeUnknownText},
        {"read", QStringLiteral("GET"), std::nullopt, kUnreachable},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const FixedPath path = c.body ? FixedPath("sales") : FixedPath("dashboard");
        auto request = f.api->apiRequest(c.method, path, c.body);
        const Outcome<Json> outcome = awaitTask(attempt(std::move(request)), 15000);
        ASSERT_FALSE(outcome.ok()) << c.what;
        EXPECT_EQ(outcome.errorText(), c.text) << c.what;
        EXPECT_FALSE(outcome.failure().status) << c.what;
        // Past the silence limits, by the deadline.
        EXPECT_GT(clock.elapsed(), 900) << c.what;
        EXPECT_LT(clock.elapsed(), 8000) << c.what;
    }
    const Json stored = f.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["payload"], write(QStringLiteral("op-trickle")));
    EXPECT_EQ(server.count("POST", "sales"), 1u);
}

TEST(HostileServerTest, JsonNestedTooDeepIsRefusedAtParsing) {
    EXPECT_TRUE(parseJson(QByteArray::fromStdString(nested(kMaxJsonDepth))).has_value());
    EXPECT_FALSE(parseJson(QByteArray::fromStdString(nested(kMaxJsonDepth + 1))).has_value());
    // Brackets inside strings are text, not nesting.
    const std::string inText = "{\"a\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}";
    EXPECT_TRUE(parseJson(QByteArray::fromStdString(inText)).has_value());
    EXPECT_FALSE(parseJson(QByteArray::fromStdString("{\"a\":" + nested(100'000) + "}")).has_value());
}

// A stored session whose identity answer is nested 100,000 deep: a format error and the sign-in, no
// overflowing copy or conversion.
TEST(HostileServerTest, ADeepIdentityAnswerAtStartIsAFormatError) {
    FakeServer server;
    server.on("GET", "auth/me",
              FakeResponse::text("{\"id\":" + nested(100'000) + "}", 200, "application/json"));
    server.on("GET", "access", FakeResponse::json({{"permissions", Json::array()}}));
    TestServices t(server);
    t.store->values.insert(QStringLiteral("norvik.endpoint"), server.origin());
    t.store->values.insert(QStringLiteral("norvik.session"), QStringLiteral(R"({"token":"token-1"})"));
    QTemporaryDir dir;
    t.services.setAppSupportDir(dir.path());
    SessionController session(&t.services);
    awaitTask(session.restoreSession());
    EXPECT_FALSE(session.loading());
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(session.errorText(), kBadAnswerText);
}

// The journal list cannot be written after the attachment was: the file goes, and the next attempt
// with the same identifier is recorded instead of refused.
TEST(HostileServerTest, NoAttachmentOutlivesAFailedJournalWrite) {
    FakeServer server;
    JournalFixture f(server);
    server.on("POST", "customer-files/f-1/assets", FakeResponse::json({{"id", "a-1"}}));
    const QString id = ApiClient::newOperationId();
    const Json body{{"operationId", toStd(id)}, {"photo", {{"name", "on.jpg"}, {"base64", "AAAA"}}}};
    const QString folder = QDir(f.dir.path()).filePath(QStringLiteral("pending-media"));

    f.services.store->failWrites.insert(f.key());
    auto first = f.api->apiRequest(QStringLiteral("POST"), "customer-files/f-1/assets", body);
    const Outcome<Json> refused = awaitTask(attempt(std::move(first)));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().kind, Failure::Kind::State);
    EXPECT_EQ(server.count("POST", "customer-files/f-1/assets"), 0u);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());

    f.services.store->failWrites.clear();
    auto second = f.api->apiRequest(QStringLiteral("POST"), "customer-files/f-1/assets", body);
    const Outcome<Json> sent = awaitTask(attempt(std::move(second)));
    ASSERT_TRUE(sent.ok()) << sent.errorText().toStdString();
    EXPECT_EQ(server.count("POST", "customer-files/f-1/assets"), 1u);
    EXPECT_TRUE(f.stored().empty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
