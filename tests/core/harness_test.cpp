// The shared test pieces themselves: the HTTPS fake server, the view harness and how failures print.
#include <gtest/gtest.h>
#include <QCoro/QCoroTask>
#include <QTest>

#include "core/net/apiclient.h"
#include "support/awaittask.h"
#include "support/sessionfixture.h"
#include "support/testservices.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

TEST(FakeServerTest, RecordsAnHttpsRequestWithCertificateChecksOn) {
    FakeServer server;
    // The fake server answers GET context with a fixed JSON body and records each request it
    // receives.
    server.on("GET", "context", FakeResponse::json({{"name", "Merkez Şube"}}));
    TestServices t(server);
    ApiClient api(t.services);
    api.setToken(QStringLiteral("tok-1"));

    // The query values travel in the URL, and param returns them decoded. The plus sign and the
    // Turkish letter come back unchanged, and the number arrives as the text 5.
    Json body = awaitTask(api.getJson("context", Json{{"q", "a+b ç"}, {"limit", 5}}));

    EXPECT_EQ(body["name"], "Merkez Şube");
    auto seen = server.requestsTo("GET", "context");
    ASSERT_EQ(seen.size(), 1u);
    // The token set on the client is sent as a Bearer authorization header.
    EXPECT_EQ(seen[0].header("authorization"), "Bearer tok-1");
    EXPECT_EQ(seen[0].param("q"), "a+b ç");
    EXPECT_EQ(seen[0].param("limit"), "5");
}

TEST(FakeServerTest, AServerTheClientDoesNotTrustIsRefused) {
    FakeServer server;
    server.on("GET", "context", FakeResponse::json({{"name", "x"}}));
    TestServices t(server);
    NetworkOptions options = t.services.networkOptions();
    // Swapping the trusted CA certificates for foreign ones makes the fake server's certificate
    // fail verification.
    options.caCertificates = foreignCaCertificates();
    t.services.setNetworkOptions(options);
    ApiClient api(t.services);

    try {
        awaitTask(api.getJson("context"));
        FAIL() << "an untrusted certificate was accepted";
    } catch (const ApiError& e) {
        EXPECT_FALSE(e.statusCode().has_value());
        EXPECT_EQ(e.message(), QStringLiteral("Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık "
                                              "olduğunu kontrol edin."));
    }
    // The handler saw no request, because the connection was refused before any request was sent.
    EXPECT_EQ(server.count("GET", "context"), 0u);
}

TEST(FailurePrintTest, QtStringsPrintAsTheirText) {
    // What a failing EXPECT_EQ shows for each side.
    const std::pair<std::string, std::string> cases[] = {
        {::testing::PrintToString(QStringLiteral("Çok Satanlar")), "\"Çok Satanlar\""},
        {::testing::PrintToString(QString()), "\"\""},
        {::testing::PrintToString(QStringList{QStringLiteral("home"), QStringLiteral("ş")}),
         "{\"home\", \"ş\"}"},
        {::testing::PrintToString(QStringList{}), "{}"},
    };
    // Each pair holds what gtest prints for a Qt value and the expected text: strings in quotes,
    // an empty QString as two quotes, and lists in braces.
    for (const auto& [printed, expected] : cases) {
        EXPECT_EQ(printed, expected);
    }
}

TEST(ViewHarnessTest, FindsClicksAndTypesTurkishLetters) {
    ViewHarness view({400, 300});
    QObject* root = view.loadInline(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            property int clicks: 0
            Column {
                TextField { objectName: "name-field"; width: 200 }
                Button { objectName: "go-button"; text: "Tamam"; onClicked: parent.parent.clicks++ }
            }
        })");
    ASSERT_NE(root, nullptr);
    view.click(QStringLiteral("go-button"));
    EXPECT_EQ(root->property("clicks").toInt(), 1);
    // Letters outside Latin-1 typed through the harness reach the field unchanged.
    view.typeInto(QStringLiteral("name-field"), QStringLiteral("Çağrı İŞ"));
    EXPECT_EQ(view.text(QStringLiteral("name-field")), QStringLiteral("Çağrı İŞ"));
}

TEST(SessionFixtureTest, SignsInAgainstTheFakeServer) {
    FakeServer server;
    // Signs in against the fake server with the given role and permissions, and the session then
    // reports them.
    SignedInSession signedIn(server, "OWNER", {"catalog.read", "sale.create"});
    EXPECT_TRUE(signedIn.session->signedIn());
    EXPECT_TRUE(signedIn.session->hasPermission(QStringLiteral("sale.create")));
    EXPECT_EQ(signedIn.session->username(), QStringLiteral("ayse"));
}
