// Device registration, sign-in, restore, refresh and sign-out against the HTTPS fake server.
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/session/devicefacts.h"
#include "core/session/sessioncontroller.h"
#include "support/awaittask.h"
#include "support/sessionfixture.h"
#include "support/testservices.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

const QString kExpired = QStringLiteral("Oturumunuz sona erdi. Lütfen yeniden giriş yapın.");
const QString kLogoutUnconfirmed = QStringLiteral(
    "Çıkış sunucuda doğrulanamadı. Bağlantı gelince yeniden deneyin; oturum bilgileriniz korunuyor.");

// Collects the keys of an ordered_json object in insertion order. Tests use it to check which
// fields a request body carries and also the order the code added them in.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// The text of the failure of run, or "" when it succeeded.
template <typename F>
QString failureOf(F&& run) {
    // Any exception derived from std::exception becomes its errorText, and other exception types
    // propagate. A successful run yields an empty QString, so callers compare the result with
    // QString() or call isEmpty.
    try {
        run();
    } catch (const std::exception& e) {
        return errorText(e);
    }
    return {};
}

// An awaitable the test opens by hand.
struct ManualGate {
    // Once open is true, await_ready lets every later co_await pass without suspending. release
    // sets it before resuming anything, so a resumed coroutine that awaits again does not queue
    // itself a second time.
    bool open = false;
    // Each coroutine that awaited before release stays suspended here until release resumes it.
    // release moves the list out first, so resuming never iterates a vector that is being appended
    // to.
    std::vector<std::coroutine_handle<>> waiting;
    void release() {
        open = true;
        auto handles = std::move(waiting);
        for (auto h : handles) {
            h.resume();
        }
    }
    auto operator co_await() {
        struct Awaiter {
            ManualGate* gate;
            bool await_ready() const noexcept { return gate->open; }
            void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }
};

// Each test gets a fresh FakeServer, services wired to it, fake device facts, and a temporary
// directory. That directory serves as both the app-support and the temp directory, so nothing
// leaks between tests.
class SessionTest : public ::testing::Test {
protected:
    // Members are built in declaration order (server, t, facts, dir), so the body can hand facts
    // and the directory path to the services, which already point at server.
    SessionTest() {
        t.services.setDeviceFacts(facts);
        t.services.setAppSupportDir(dir.path());
        t.services.setTempDir(dir.path());
    }
    ~SessionTest() override { facts->release(); }

    // Every controller built here shares the same services and therefore the same store and
    // server. A second makeSession after a sign-in acts like a restart of the app.
    std::unique_ptr<SessionController> makeSession() {
        return std::make_unique<SessionController>(&t.services);
    }
    // Routes the four sign-in endpoints and restores first so a device key exists, then logs in
    // with no company code. It clears the recorded requests afterwards, so a caller's assertions
    // count only what it triggers itself. The defaults give an OWNER granted catalog.read.
    std::unique_ptr<SessionController> signIn(const std::string& role = "OWNER",
                                              const std::vector<std::string>& permissions = {
                                                  "catalog.read"}) {
        routeSignIn(server, role, permissions);
        auto session = makeSession();
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        server.clearRequests();
        return session;
    }
    // QMap::value returns an empty QString when the session key is absent. The sign-out rows rely
    // on that when they expect a removed session to read as QString().
    QString storedSession() const { return t.store->values.value(QStringLiteral("norvik.session")); }
    QString journalKey(const QString& origin, const QString& userId) const {
        return QStringLiteral("norvik.pending.") + origin + u'.' + userId;
    }

    FakeServer server;
    TestServices t{server};
    std::shared_ptr<FakeDeviceFacts> facts = std::make_shared<FakeDeviceFacts>();
    QTemporaryDir dir;
};

// Checks one full sign-in from an empty store: the order of requests, each request body, the
// headers sent, and what the store holds afterwards.
TEST_F(SessionTest, SignInRegistersSignsInReadsIdentityInOrderAndStoresTheSession) {
    // The auth/me handler sleeps 150 ms before it sets meAnswered, and the access handler copies
    // that flag. accessAfterMe is therefore true only if access was requested after the identity
    // answer came back, not in parallel with it.
    std::atomic<bool> meAnswered{false};
    std::atomic<bool> accessAfterMe{false};
    server.on("POST", "devices/register", FakeResponse::json({{"status", "ACTIVE"}, {"id", "dev-12345678"}}));
    server.on("POST", "auth/login", FakeResponse::json({{"accessToken", "token-1"}}));
    server.on("GET", "auth/me", [&](const RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        meAnswered = true;
        return FakeResponse::json({{"id", "u-1"}, {"role", "OWNER"}, {"username", "ayse"}});
    });
    server.on("GET", "access", [&](const RecordedRequest&) {
        accessAfterMe = meAnswered.load();
        return FakeResponse::json({{"permissions", {"catalog.read"}}});
    });
    auto session = makeSession();

    // Login gets a trailing slash on the origin, a padded username, a padded password, and a
    // company code. The assertions below show the slash dropped, the username trimmed and the
    // password sent exactly as typed.
    awaitTask(session->login(server.origin() + u'/', QStringLiteral("  ayse  "), QStringLiteral("  gizli "),
                             QStringLiteral("merkez-cam")));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"POST", "/api/devices/register"},
                                                                       {"POST", "/api/auth/login"},
                                                                       {"GET", "/api/auth/me"},
                                                                       {"GET", "/api/access"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::make_pair(seen[i].method, seen[i].path), expected[i]) << i;
    }
    // The key must be a lowercase version-4 UUID string: 8-4-4-4-12 hex digits, with '4' as the
    // version digit and 8, 9, a or b as the variant digit.
    const std::string deviceKey = seen[0].json()["deviceKey"];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                                  "[0-9a-f]{12}$"))
                    .match(fromStd(deviceKey))
                    .hasMatch());

    EXPECT_FALSE(seen[0].hasHeader("authorization"));
    // Comparing dumps of ordered_json checks key order as well as values: hostname, osVersion,
    // appVersion, name, deviceKey, platform, companyCode. The device and package values come from
    // the fixture's fake facts.
    EXPECT_EQ(seen[0].json().dump(),
              nlohmann::ordered_json({{"hostname", "KASA-01"},
                                      {"osVersion", "Windows 11 Pro · 23H2 · build 22631"},
                                      {"appVersion", "1.4.0+57"},
                                      {"name", "KASA-01"},
                                      {"deviceKey", deviceKey},
                                      {"platform", "windows"},
                                      {"companyCode", "merkez-cam"}})
                  .dump());
    EXPECT_FALSE(seen[1].hasHeader("authorization"));
    // The username arrives trimmed to "ayse", while the password keeps its leading and trailing
    // spaces.
    EXPECT_EQ(seen[1].json().dump(), nlohmann::ordered_json({{"username", "ayse"},
                                                             {"password", "  gizli "},
                                                             {"deviceKey", deviceKey},
                                                             {"companyCode", "merkez-cam"}})
                                         .dump());
    EXPECT_EQ(seen[2].header("authorization"), "Bearer token-1");
    EXPECT_EQ(seen[3].header("authorization"), "Bearer token-1");
    EXPECT_TRUE(accessAfterMe) << "GET access was sent before GET auth/me was answered";

    // The store ends with exactly three keys: the endpoint without its trailing slash, the device
    // key, and a session JSON holding only the token. No user or permissions are persisted.
    const QMap<QString, QString> expectedStore = {
        {QStringLiteral("norvik.endpoint"), server.origin()},
        {QStringLiteral("norvik.device"), fromStd(deviceKey)},
        {QStringLiteral("norvik.session"), QStringLiteral(R"({"token":"token-1"})")}};
    EXPECT_EQ(t.store->values, expectedStore);
    EXPECT_TRUE(session->signedIn());
    EXPECT_EQ(session->username(), QStringLiteral("ayse"));
    EXPECT_EQ(session->apiClient().baseUrl(), server.origin());
}

// With failDevice set, no device facts are available, so hostname and osVersion are left out and
// name falls back to its default text. appVersion still comes from the package facts. An empty
// company code means neither request body has a companyCode key.
TEST_F(SessionTest, RegistrationLeavesOutWhatDoesNotApply) {
    routeSignIn(server, "OWNER", {});
    facts->failDevice = true;
    auto session = makeSession();

    awaitTask(session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));

    const auto registration = server.requestsTo("POST", "devices/register").at(0).json();
    EXPECT_EQ(keysOf(registration),
              (std::vector<std::string>{"appVersion", "name", "deviceKey", "platform"}));
    EXPECT_EQ(registration["name"], "windows cihazı");
    EXPECT_EQ(keysOf(server.requestsTo("POST", "auth/login").at(0).json()),
              (std::vector<std::string>{"username", "password", "deviceKey"}));
}

// Each row gives optional device and package facts (nullopt meaning they could not be read) and
// the exact ordered body deviceDescription must produce.
TEST(DeviceDescriptionTest, KeysFollowTheFactsRead) {
    const QString longName(130, u'k');
    struct Row {
        std::optional<DeviceFacts> device;
        std::optional<PackageFacts> package;
        nlohmann::ordered_json expected;
    };
    // Row 0 keeps the one-letter hostname but still uses the fallback name. Row 1 trims every
    // field, joins the OS parts with " · " and prefixes the build with "build ". Row 2 has no
    // build, so only two parts are joined. Rows 3 to 5 show the caps: hostname 120, name 100,
    // osVersion 160, appVersion 40. Row 5's "1"×50 plus "+9" is cut to forty '1's, so the cap is
    // applied after joining.
    const std::vector<Row> rows = {
        {DeviceFacts{"K", "", "", ""}, std::nullopt, {{"hostname", "K"}, {"name", "windows cihazı"}}},
        {DeviceFacts{"  KASA-01 ", " Windows 11 Pro ", "23H2", " 22631 "},
         PackageFacts{"1.4.0", "57"},
         {{"hostname", "KASA-01"},
          {"osVersion", "Windows 11 Pro · 23H2 · build 22631"},
          {"appVersion", "1.4.0+57"},
          {"name", "KASA-01"}}},
        {DeviceFacts{"", "Debian GNU/Linux 12 (bookworm)", "12 (bookworm)", ""},
         std::nullopt,
         {{"osVersion", "Debian GNU/Linux 12 (bookworm) · 12 (bookworm)"}, {"name", "windows cihazı"}}},
        {DeviceFacts{longName, "", "", ""},
         std::nullopt,
         {{"hostname", toStd(longName.left(120))}, {"name", toStd(longName.left(100))}}},
        {DeviceFacts{"KASA-01", QString(200, u'w'), "", ""},
         std::nullopt,
         {{"hostname", "KASA-01"}, {"osVersion", std::string(160, 'w')}, {"name", "KASA-01"}}},
        {std::nullopt,
         PackageFacts{QString(50, u'1'), "9"},
         {{"appVersion", std::string(40, '1')}, {"name", "windows cihazı"}}},
        {std::nullopt, std::nullopt, {{"name", "windows cihazı"}}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // The ternaries pass a pointer into each optional, or null when it is empty. The pointer
        // is only used during the call, while the row is alive.
        const Json got =
            deviceDescription(row.device ? &*row.device : nullptr, row.package ? &*row.package : nullptr);
        EXPECT_EQ(got.dump(), row.expected.dump()) << "row " << i;
    }
}

// holdDevice keeps the device query unanswered, and only the test clock moves time forward. At
// 2999 ms no request has gone out, so login is still waiting. One more millisecond makes it give
// up on the query and register without the device fields.
TEST_F(SessionTest, ADeviceQueryOverrunningThreeSecondsIsLeftOut) {
    routeSignIn(server, "OWNER", {});
    facts->holdDevice = true;
    auto session = makeSession();

    auto login = session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString());
    // This waits on the real event loop until the query has started. Advancing the clock before
    // the wait would not count against a query that had not begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return facts->deviceQueries == 1; }, 5000));
    t.clock.advance(2999);
    EXPECT_EQ(server.requests().size(), 0u);
    t.clock.advance(1);
    awaitTask(std::move(login));

    const auto registration = server.requestsTo("POST", "devices/register").at(0).json();
    EXPECT_EQ(keysOf(registration),
              (std::vector<std::string>{"appVersion", "name", "deviceKey", "platform"}));
    EXPECT_TRUE(session->signedIn());
}

// Status PENDING, WAITING or missing gives the waiting text, and REVOKED gives the revoked text. A
// code is appended only when the id reads as at least eight characters, and then only its first
// eight. "abc1234" has seven, so it gets none. "9f8e7d6c-5b4a" gives "9f8e7d6c", the number
// 1234567890 gives "12345678", and a null id gives none.
TEST(DeviceApprovalTest, MessageByStatusWithTheCodeFromEightCharacters) {
    const QString waiting =
        QStringLiteral("Bu cihaz onay bekliyor. Pelvoran onayladıktan sonra tekrar giriş yapın.");
    const QString revoked = QStringLiteral("Bu cihazın erişimi kapatılmış. Pelvoran ile iletişime geçin.");
    const std::vector<std::pair<nlohmann::ordered_json, QString>> rows = {
        {{{"status", "PENDING"}, {"id", "abc1234"}}, waiting},
        {{{"status", "PENDING"}, {"id", "abcd1234"}}, waiting + QStringLiteral(" Onay kodu: abcd1234")},
        {{{"status", "WAITING"}, {"id", "9f8e7d6c-5b4a"}}, waiting + QStringLiteral(" Onay kodu: 9f8e7d6c")},
        {{{"id", 1234567890}}, waiting + QStringLiteral(" Onay kodu: 12345678")},
        {{{"status", "REVOKED"}}, revoked},
        {{{"status", "REVOKED"}, {"id", "dev-12345678"}}, revoked + QStringLiteral(" Onay kodu: dev-1234")},
        {{{"status", "REVOKED"}, {"id", nullptr}}, revoked},
    };
    for (const auto& [answer, text] : rows) {
        EXPECT_EQ(SessionController::deviceApprovalMessage(answer), text) << answer.dump();
    }
}

// A PENDING registration throws an ApiError whose message is the approval text and which has no
// HTTP status code. auth/login is never called and no token or session is kept.
TEST_F(SessionTest, ADeviceNotActiveStopsTheSignInAndKeepsItsKey) {
    server.on("POST", "devices/register",
              FakeResponse::json({{"status", "PENDING"}, {"id", "9f8e7d6c5b4a"}}));
    auto session = makeSession();

    try {
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        FAIL() << "a device awaiting approval signed in";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Bu cihaz onay bekliyor. Pelvoran onayladıktan sonra tekrar giriş "
                                 "yapın. Onay kodu: 9f8e7d6c"));
        EXPECT_FALSE(e.statusCode().has_value());
    }
    // A second attempt fails as well. It registers again, and the assertions below show it reused
    // the stored device key instead of making a new one.
    EXPECT_FALSE(failureOf([&] {
                     awaitTask(session->login(server.origin(), QStringLiteral("ayse"),
                                              QStringLiteral("sifre"), QString()));
                 }).isEmpty());

    const auto registrations = server.requestsTo("POST", "devices/register");
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[0].json()["deviceKey"], registrations[1].json()["deviceKey"]);
    EXPECT_EQ(t.store->values.value(QStringLiteral("norvik.device")),
              fromStd(registrations[0].json()["deviceKey"].get<std::string>()));
    EXPECT_EQ(server.count("POST", "auth/login"), 0u);
    EXPECT_FALSE(t.store->values.contains(QStringLiteral("norvik.session")));
    EXPECT_FALSE(session->apiClient().token().has_value());
}

// Restoring from an empty store sends no request. It stores a new device key, emits changed
// exactly once, and ends neither loading nor signed in, with no error. The first registration
// later sends that same key.
TEST_F(SessionTest, AFirstStartMakesTheDeviceKeyBeforeAnyRequestAndStaysSignedOut) {
    auto session = makeSession();
    int notified = 0;
    QObject::connect(session.get(), &SessionController::changed, [&] { ++notified; });

    awaitTask(session->restoreSession());

    EXPECT_TRUE(server.requests().empty());
    const QString key = t.store->values.value(QStringLiteral("norvik.device"));
    // 36 characters is 32 hex digits plus four hyphens.
    EXPECT_EQ(key.size(), 36);
    EXPECT_EQ(session->deviceKey(), key);
    EXPECT_FALSE(session->loading());
    EXPECT_FALSE(session->signedIn());
    EXPECT_TRUE(session->errorText().isEmpty());
    EXPECT_EQ(notified, 1);

    routeSignIn(server, "OWNER", {});
    awaitTask(session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
    EXPECT_EQ(fromStd(server.requestsTo("POST", "devices/register").at(0).json()["deviceKey"]), key);
}

// Each row seeds the stored endpoint and session and sets the auth/me answer, then states the
// outcome. A trailing slash still matches this server, and restore sends me and then access. A
// different endpoint sends nothing and drops the session. A 401 drops the session silently. A 503
// shows the server message and keeps the session. Unreadable JSON shows the unreadable-session
// text, and a session without a token is kept with no text; both send nothing.
TEST_F(SessionTest, RestoreByWhatIsStoredAndWhatTheServerSays) {
    struct Row {
        const char* name;
        std::optional<QString> endpoint;  // nullopt: the server's own origin + "/"
        QString session;
        FakeResponse me;
        bool signedIn;
        QString error;
        bool sessionKept;
        size_t requests;
    };
    const FakeResponse owner = FakeResponse::json({{"id", "u-1"}, {"role", "OWNER"}, {"username", "ayse"}});
    const std::vector<Row> rows = {
        {"endpoint with a trailing slash", std::nullopt, R"({"token":"t-1"})", owner, true, "", true, 2},
        {"another server's endpoint", QStringLiteral("https://baska-sunucu.example"), R"({"token":"t-1"})",
         owner, false, "", false, 0},
        {"401 at start", std::nullopt, R"({"token":"t-1"})",
         FakeResponse::json({{"message", "Yetkisiz"}}, 401), false, "", false, 1},
        {"server failure at start", std::nullopt, R"({"token":"t-1"})",
         FakeResponse::json({{"message", "Sunucu bakımda."}}, 503), false, "Sunucu bakımda.", true, 1},
        {"stored session not readable", std::nullopt, "oturum", owner, false,
         "Kayıtlı oturum okunamadı. Lütfen yeniden giriş yapın.", true, 0},
        {"stored session without a token", std::nullopt, R"({"user":"x"})", owner, false, "", true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Routes and recorded requests are cleared, and the store is replaced whole, so no row
        // sees another row's leftovers.
        server.clearRoutes();
        server.clearRequests();
        server.on("GET", "auth/me", row.me);
        server.on("GET", "access", FakeResponse::json({{"permissions", {"catalog.read"}}}));
        t.store->values = {{QStringLiteral("norvik.endpoint"), row.endpoint.value_or(server.origin() + u'/')},
                           {QStringLiteral("norvik.device"), QStringLiteral("d-1")},
                           {QStringLiteral("norvik.session"), row.session}};
        // The read and search counters are reset so each row's counts describe only its own
        // restore.
        t.store->reads = 0;
        t.store->searches = 0;
        auto session = makeSession();

        awaitTask(session->restoreSession());

        // The endpoint, the device key, the session and the journals in one search.
        EXPECT_EQ(t.store->searches, 1);
        EXPECT_EQ(t.store->reads, 0);

        EXPECT_FALSE(session->loading());
        EXPECT_EQ(session->signedIn(), row.signedIn);
        EXPECT_EQ(session->errorText(), row.error);
        EXPECT_EQ(t.store->values.contains(QStringLiteral("norvik.session")), row.sessionKept);
        EXPECT_EQ(server.requests().size(), row.requests);
        EXPECT_EQ(t.store->values.value(QStringLiteral("norvik.device")), QStringLiteral("d-1"));
        EXPECT_TRUE(t.store->values.contains(QStringLiteral("norvik.endpoint")));
        // In every row, including the one whose stored endpoint names another server, the client's
        // base URL ends up as this server's origin without a slash.
        EXPECT_EQ(session->apiClient().baseUrl(), server.origin());
    }
}

// A token is a header value only when it is a bearer token's own characters: anything else, from the
// sign-in answer or from storage, is a format error before any request carries it.
TEST_F(SessionTest, OnlyAHeaderSafeTokenIsEverSent) {
    struct Row {
        const char* name;
        std::string token;
        bool valid;
    };
    // Every row but the last must be rejected, including an empty token and one that is only "="
    // padding. The valid token uses letters, digits, '.', '-', '_', '~', '+', '/' and trailing
    // '='.
    const std::vector<Row> rows = {
        {"CR", "token-1\rX-Extra: 1", false},
        {"LF", "token-1\nX-Extra: 1", false},
        {"CR LF and a header line", "token-1\r\nX-Extra: 1", false},
        {"NUL", std::string("token-1\0tail", 12), false},
        {"space inside", "token 1", false},
        {"tab", "token\t1", false},
        {"non-ASCII", "tökén-1", false},
        {"empty", "", false},
        {"only padding", "==", false},
        {"valid", "eyJhbGciOi.J-_~+/9Aa==", true},
    };
    routeSignIn(server, "OWNER", {"catalog.read"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // From the sign-in answer.
        server.clearRequests();
        // Clearing the store removes the previous row's session and device key, so each sign-in
        // starts from nothing.
        t.store->values.clear();
        // Each row re-routes auth/login so its answer carries that row's token.
        server.on("POST", "auth/login", FakeResponse::json({{"accessToken", row.token}}));
        auto session = makeSession();
        awaitTask(session->restoreSession());
        const QString failure = failureOf([&] {
            awaitTask(
                session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        });
        EXPECT_EQ(failure, row.valid ? QString() : kBadAnswerText);
        EXPECT_EQ(session->signedIn(), row.valid);
        EXPECT_EQ(t.store->values.contains(QStringLiteral("norvik.session")), row.valid);
        // A valid token leads to register, login, me and access, which is four requests. A
        // rejected one stops after register and login, so no request ever carries it as a header.
        const size_t afterLogin = row.valid ? 4 : 2;
        ASSERT_EQ(server.requests().size(), afterLogin);
        for (const auto& request : server.requests()) {
            const bool signingIn =
                request.path == "/api/devices/register" || request.path == "/api/auth/login";
            // Only the two sign-in requests go without a bearer header. Every request after them
            // carries exactly "Bearer " plus the row's token.
            EXPECT_EQ(request.header("authorization"), signingIn ? "" : "Bearer " + row.token)
                << request.path;
            EXPECT_FALSE(request.hasHeader("x-extra")) << request.path;
        }

        // From storage, as an earlier run (or a hand) left it.
        server.clearRequests();
        // The second half stores the same token as a saved session, so restore has to validate
        // what it reads just as login validates what it receives.
        Json stored = Json::object();
        stored["token"] = row.token;
        t.store->values = {{QStringLiteral("norvik.endpoint"), server.origin()},
                           {QStringLiteral("norvik.device"), QStringLiteral("d-1")},
                           {QStringLiteral("norvik.session"), compactJson(stored)}};
        auto restored = makeSession();
        awaitTask(restored->restoreSession());
        EXPECT_EQ(restored->signedIn(), row.valid);
        EXPECT_EQ(
            restored->errorText(),
            row.valid ? QString() : QStringLiteral("Kayıtlı oturum okunamadı. Lütfen yeniden giriş yapın."));
        // A valid stored token restores with me and access, two requests. A rejected one sends
        // nothing, shows the unreadable-session text and leaves the client without a token.
        EXPECT_EQ(server.requests().size(), row.valid ? 2u : 0u);
        for (const auto& request : server.requests()) {
            EXPECT_EQ(request.header("authorization"), "Bearer " + row.token) << request.path;
        }
        EXPECT_EQ(restored->apiClient().token().has_value(), row.valid);
    }
}

// A 401 on any later call fails that call with the server's own message. The session then switches
// to the expired text and clears token, permissions and the stored session. The device key and
// endpoint stay so the next sign-in can reuse them.
TEST_F(SessionTest, A401LaterEndsTheSessionWithTheExpiredText) {
    auto session = signIn();
    server.on("GET", "context", FakeResponse::json({{"message", "Oturum geçersiz."}}, 401));

    EXPECT_EQ(failureOf([&] { awaitTask(session->apiClient().getJson("context")); }),
              QStringLiteral("Oturum geçersiz."));

    EXPECT_FALSE(session->signedIn());
    EXPECT_EQ(session->errorText(), kExpired);
    EXPECT_TRUE(session->permissions().isEmpty());
    EXPECT_FALSE(session->apiClient().token().has_value());
    EXPECT_FALSE(t.store->values.contains(QStringLiteral("norvik.session")));
    EXPECT_TRUE(t.store->values.contains(QStringLiteral("norvik.device")));
    EXPECT_TRUE(t.store->values.contains(QStringLiteral("norvik.endpoint")));
}

// A confirmed sign-out and a 401 both end the session without failing. A dropped connection or a
// 500 throws the unconfirmed text and leaves the token and the stored session byte for byte as
// before. errorText stays empty in every case.
TEST_F(SessionTest, SignOutChangesNothingLocallyUnlessTheServerConfirmed) {
    struct Row {
        const char* name;
        FakeResponse answer;
        QString failure;
        bool stillSignedIn;
    };
    const std::vector<Row> rows = {
        {"confirmed", FakeResponse::json({{"ok", true}}), "", false},
        {"401", FakeResponse::json({{"message", "Yetkisiz"}}, 401), "", false},
        {"unreachable", FakeResponse::dropped(), kLogoutUnconfirmed, true},
        {"server failure", FakeResponse::json({{"message", "Bakım"}}, 500), kLogoutUnconfirmed, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRoutes();
        // Routes are cleared and signIn re-routes them, so each row starts with a new signed-in
        // session and only this row's logout answer.
        auto session = signIn();
        // The stored session is captured before logout so the unconfirmed rows can check it is
        // unchanged.
        const QString stored = storedSession();
        server.on("POST", "auth/logout", row.answer);

        EXPECT_EQ(failureOf([&] { awaitTask(session->logout()); }), row.failure);

        // Qt may resend a request whose connection was dropped; each one is the same bare POST.
        const auto sent = server.requestsTo("POST", "auth/logout");
        ASSERT_GE(sent.size(), 1u);
        for (const auto& request : sent) {
            EXPECT_TRUE(request.body.empty());
            EXPECT_EQ(request.header("authorization"), "Bearer token-1");
        }
        EXPECT_EQ(session->signedIn(), row.stillSignedIn);
        EXPECT_EQ(session->apiClient().token().has_value(), row.stillSignedIn);
        EXPECT_EQ(storedSession(), row.stillSignedIn ? stored : QString());
        EXPECT_TRUE(session->errorText().isEmpty());
        EXPECT_TRUE(t.store->values.contains(QStringLiteral("norvik.device")));
    }
}

// A permission holds only when it is granted and the role allows it. OWNER allows all of these.
// SUPERADMIN allows stock.history.read but not user.manage. ADMIN allows only the listed read
// permissions, and PERSONEL only catalog.read and stock.read. KASIYER and a lowercase "owner" get
// nothing, so role names match case-sensitively.
TEST(RoleTableTest, APermissionNeedsTheGrantAndTheRole) {
    struct Row {
        std::string role;
        std::vector<std::string> granted;
        std::string asked;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"OWNER", {"sale.create"}, "sale.create", true},
        {"OWNER", {}, "catalog.read", false},
        {"OWNER", {"catalog.read"}, "sale.create", false},
        {"SUPERADMIN", {"stock.history.read"}, "stock.history.read", true},
        {"SUPERADMIN", {"user.manage"}, "user.manage", false},
        {"ADMIN", {"sale.create"}, "sale.create", false},
        {"ADMIN", {"catalog.read"}, "catalog.read", true},
        {"ADMIN", {"stock.read"}, "stock.read", true},
        {"ADMIN", {"sale.read"}, "sale.read", true},
        {"ADMIN", {"currentAccount.read"}, "currentAccount.read", true},
        {"ADMIN", {"report.read"}, "report.read", true},
        {"ADMIN", {"currentAccount.mutate"}, "currentAccount.mutate", false},
        {"PERSONEL", {"catalog.read"}, "catalog.read", true},
        {"PERSONEL", {"stock.read"}, "stock.read", true},
        {"PERSONEL", {"sale.read"}, "sale.read", false},
        {"PERSONEL", {"stock.history.read"}, "stock.history.read", false},
        {"KASIYER", {"catalog.read"}, "catalog.read", false},
        {"owner", {"catalog.read"}, "catalog.read", false},
    };
    // This test uses no fixture, so it builds its own server and services and keeps them for all
    // rows.
    FakeServer server;
    TestServices t(server);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.role + " " + row.asked);
        server.clearRoutes();
        routeSignIn(server, row.role, row.granted);
        // Each row uses a new controller, which reports no permission at all before anyone has
        // signed in.
        SessionController session(&t.services);
        EXPECT_FALSE(session.hasPermission(fromStd(row.asked))) << "without a user";
        awaitTask(session.login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        EXPECT_EQ(session.hasPermission(fromStd(row.asked)), row.expected);
    }
}

// priceAuthority is false only when the access answer holds the boolean false. A missing key,
// null, the number 0 and the string "false" all count as true.
TEST_F(SessionTest, PriceAuthorityIsFalseOnlyForTheBooleanFalse) {
    const std::vector<std::pair<nlohmann::ordered_json, bool>> rows = {
        {{{"permissions", nlohmann::ordered_json::array()}}, true},
        {{{"priceAuthority", nullptr}}, true},
        {{{"priceAuthority", false}}, false},
        {{{"priceAuthority", true}}, true},
        {{{"priceAuthority", 0}}, true},
        {{{"priceAuthority", "false"}}, true},
    };
    for (const auto& [access, expected] : rows) {
        SCOPED_TRACE(access.dump());
        server.clearRoutes();
        routeSignIn(server, "OWNER", {});
        server.on("GET", "access", FakeResponse::json(access));
        auto session = makeSession();
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        EXPECT_EQ(session->priceAuthority(), expected);
    }
}

// Each row breaks one step of login: the access call fails, the session write fails, the store
// cannot list its keys, or the answer has no accessToken. Login must throw that step's text and
// leave no token, permissions or stored session. The error goes to the caller, not to errorText.
TEST_F(SessionTest, AFailureAfterTheTokenUndoesTheSignInAndNeverShowsAUser) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QString failure;
    };
    const std::vector<Row> rows = {
        {"access refused",
         [&] {
             server.on("GET", "access", FakeResponse::json({{"message", "Erişim okunamadı."}}, 500));
         },
         "Erişim okunamadı."},
        {"session not stored", [&] { t.store->failWrites.insert(QStringLiteral("norvik.session")); },
         "Güvenli depoya yazılamadı."},
        {"storage keys not readable", [&] { t.store->failReadAll = true; }, "Güvenli depo okunamadı."},
        {"no token in the answer",
         [&] {
             server.on("POST", "auth/login", FakeResponse::json({{"token", "x"}}));
         },
         "Sunucu yanıtı beklenen biçimde değil."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The store's failure flags persist across rows, so they are reset here along with its
        // values.
        server.clearRoutes();
        t.store->values.clear();
        t.store->failWrites.clear();
        t.store->failReadAll = false;
        routeSignIn(server, "OWNER", {"catalog.read"});
        row.arrange();
        auto session = makeSession();
        bool everSignedIn = false;
        // everSignedIn latches true if any changed signal fired while signedIn was true. A sign-in
        // that was shown briefly and then undone would fail the check below.
        QObject::connect(session.get(), &SessionController::changed,
                         [&] { everSignedIn = everSignedIn || session->signedIn(); });

        EXPECT_EQ(failureOf([&] {
                      awaitTask(session->login(server.origin(), QStringLiteral("ayse"),
                                               QStringLiteral("sifre"), QString()));
                  }),
                  row.failure);

        EXPECT_FALSE(everSignedIn);
        EXPECT_FALSE(session->signedIn());
        EXPECT_TRUE(session->permissions().isEmpty());
        EXPECT_FALSE(session->apiClient().token().has_value());
        EXPECT_FALSE(t.store->values.contains(QStringLiteral("norvik.session")));
        EXPECT_TRUE(session->errorText().isEmpty());
    }
}

// The refresh's auth/me answer is delayed 300 ms and names a different user. The session is
// cleared while that answer is pending, and when it arrives it must not sign anyone back in or
// restore permissions.
TEST_F(SessionTest, ALateIdentityAnswerOfAnEndedSessionChangesNothing) {
    auto session = signIn();
    server.on("GET", "auth/me",
              FakeResponse::delayed(300, {{"id", "u-2"}, {"role", "OWNER"}, {"username", "mehmet"}}));
    auto refresh = session->refreshIdentity();
    // This waits until the identity request has reached the server, so clearing the session
    // happens while the request is in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "auth/me") == 1; }, 5000));

    awaitTask(session->clearSession(false));
    // The client may also refuse the answer as one of another session; either way nothing changes.
    (void)failureOf([&] { awaitTask(std::move(refresh)); });

    EXPECT_FALSE(session->signedIn());
    EXPECT_TRUE(session->permissions().isEmpty());
}

// The journal for this origin and user u-1 becomes pendingOperations for both roles. Only OWNER
// also gets otherJournals: the parsed "diger" entries and the unreadable "eski" text kept raw as
// one string entry. The empty-array and object journals are left out. The "u-12" key is not picked
// up, so the user id is matched whole rather than as a prefix.
TEST_F(SessionTest, JournalListsAreTakenTogetherWithTheUserAndOthersOnlyForTheOwner) {
    const QString origin = server.origin();
    const QString entry =
        QStringLiteral(R"([{"method":"POST","path":"sales","payload":{"operationId":"op-1"}}])");
    for (const std::string role : {"OWNER", "ADMIN"}) {
        SCOPED_TRACE(role);
        server.clearRoutes();
        t.store->values = {
            {journalKey(origin, "u-1"), entry},
            {journalKey("https://eski.example", "u-1"), QStringLiteral("{bozuk")},
            {journalKey("https://bos.example", "u-1"), QStringLiteral("[]")},
            {journalKey("https://nesne.example", "u-1"), QStringLiteral(R"({"a":1})")},
            {journalKey("https://eski.example", "u-12"), QStringLiteral(R"([{"path":"x"}])")},
            {journalKey("https://diger.example", "u-1"), QStringLiteral(R"([{"path":"parties"}])")},
        };
        auto session = signIn(role);

        EXPECT_EQ(session->pendingOperations().dump(), toStd(entry));
        const std::string others =
            role == "OWNER" ? nlohmann::ordered_json::array(
                                  {{{"storageKey", toStd(journalKey("https://diger.example", "u-1"))},
                                    {"entries", nlohmann::ordered_json::array({{{"path", "parties"}}})}},
                                   {{"storageKey", toStd(journalKey("https://eski.example", "u-1"))},
                                    {"entries", nlohmann::ordered_json::array({"{bozuk"})}}})
                                  .dump()
                            : "[]";
        EXPECT_EQ(session->otherJournals().dump(), others);
    }
}

// An unparsable journal for the current user leaves pendingOperations empty but does not stop the
// sign-in. Its raw text is offered in otherJournals even for a PERSONEL user, and the stored value
// is not rewritten.
TEST_F(SessionTest, AnUnreadableJournalDoesNotBlockTheSignInAndStaysExportable) {
    const QString key = journalKey(server.origin(), "u-1");
    t.store->values.insert(key, QStringLiteral("[{\"path\":"));

    auto session = signIn("PERSONEL", {"catalog.read"});

    EXPECT_TRUE(session->signedIn());
    EXPECT_EQ(session->pendingOperations().dump(), "[]");
    EXPECT_EQ(session->otherJournals().dump(),
              nlohmann::ordered_json::array(
                  {{{"storageKey", toStd(key)}, {"entries", nlohmann::ordered_json::array({"[{\"path\":"})}}})
                  .dump());
    EXPECT_EQ(t.store->values.value(key), QStringLiteral("[{\"path\":"));
}

// The serialized step writes a journal entry only after the gate opens. refreshIdentity is queued
// after it, so its journal read must wait. Even once access has been answered and 50 ms have
// passed, pendingOperations is still empty. After the gate opens and both tasks finish, it holds
// the entry.
TEST_F(SessionTest, TheIdentityRefreshReadsTheJournalOnlyAfterQueuedJournalSteps) {
    auto session = signIn();
    const QString key = journalKey(server.origin(), "u-1");
    ManualGate gate;
    auto step = session->runSerialized<void>([&]() -> QCoro::Task<void> {
        co_await gate;
        t.store->values.insert(key, QStringLiteral(R"([{"path":"sales","payload":{"operationId":"op-9"}}])"));
    });
    auto refresh = session->refreshIdentity();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("GET", "access") == 1; }, 5000));
    // The extra 50 ms gives the refresh time to read the journal early if it were not queued
    // behind the step.
    QTest::qWait(50);
    EXPECT_EQ(session->pendingOperations().dump(), "[]");

    gate.release();
    awaitTask(std::move(step));
    awaitTask(std::move(refresh));

    EXPECT_EQ(session->pendingOperations().size(), 1u);
}

}  // namespace

namespace {

// A sales POST with an operationId is journalled before it is sent, so the entry is there while
// the request is in flight. It stays, payload intact, after the delayed 500 fails the call. The
// parties write succeeds and adds nothing. A new controller over the same store restores the
// session and reads back the same journal.
TEST_F(SessionTest, JournalledWritesGoThroughTheSessionJournalAndSurviveARestart) {
    auto session = signIn();
    const QString key = journalKey(server.origin(), "u-1");
    server.on("POST", "sales", FakeResponse::delayed(200, {{"message", "Sunucu hatası."}}, 500));
    // -1 marks the count as not yet read, so a missing reading cannot pass the check against 1.
    int pendingWhileSending = -1;
    // Another kind of write (a sale or a new file would wait for the unresolved sale).
    server.on("POST", "parties", [&](const RecordedRequest&) { return FakeResponse::json({{"id", "p-1"}}); });

    auto write = session->apiClient().apiRequest(QStringLiteral("POST"), "sales",
                                                 Json{{"operationId", "op-1"}, {"quantity", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("POST", "sales") == 1; }, 5000));
    pendingWhileSending = static_cast<int>(session->pendingOperations().size());
    EXPECT_FALSE(failureOf([&] { awaitTask(std::move(write)); }).isEmpty());
    awaitTask(
        session->apiClient().apiRequest(QStringLiteral("POST"), "parties", Json{{"operationId", "op-2"}}));

    EXPECT_EQ(pendingWhileSending, 1);
    const std::string expected =
        R"([{"method":"POST","path":"sales","payload":{"operationId":"op-1","quantity":2}}])";
    EXPECT_EQ(session->pendingOperations().dump(), expected);
    // The journal is persisted in the store as compact JSON under the user's journal key, not just
    // held in memory.
    EXPECT_EQ(toStd(t.store->values.value(key)), expected);

    auto restarted = makeSession();
    awaitTask(restarted->restoreSession());
    EXPECT_TRUE(restarted->signedIn());
    EXPECT_EQ(restarted->pendingOperations().dump(), expected);
}

}  // namespace

namespace {

// Checks the system facts against real values: the host name must match QSysInfo. The product name
// is compared only where /etc/os-release exists. The package facts must echo the version and build
// passed to the constructor.
TEST(SystemDeviceFactsTest, ReadsTheHostNameAndTheOsPrettyName) {
    SystemDeviceFacts source(QStringLiteral("2.0.1"), QStringLiteral("88"));
    const DeviceFacts device = awaitTask(source.readDevice());
    const PackageFacts package = awaitTask(source.readPackage());

    EXPECT_EQ(device.computerName, QSysInfo::machineHostName());
    if (QFile::exists(QStringLiteral("/etc/os-release"))) {
        EXPECT_EQ(device.productName, QSysInfo::prettyProductName());
    }
    EXPECT_EQ(package.version, QStringLiteral("2.0.1"));
    EXPECT_EQ(package.buildNumber, QStringLiteral("88"));
}

}  // namespace
