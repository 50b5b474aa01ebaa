#pragma once
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "awaittask.h"
#include "core/sessioncontroller.h"
#include "fakeserver.h"
#include "testservices.h"

namespace pelvoran::test {

// Routes the four sign-in requests on server for a user of role with the given grants.
inline void routeSignIn(FakeServer& server, const std::string& role,
                        const std::vector<std::string>& permissions,
                        const nlohmann::ordered_json& userId = "u-1", const std::string& username = "ayse") {
    server.on("POST", "devices/register", FakeResponse::json({{"status", "ACTIVE"}, {"id", "dev-12345678"}}));
    server.on("POST", "auth/login", FakeResponse::json({{"accessToken", "token-1"}}));
    server.on("GET", "auth/me", FakeResponse::json({{"id", userId}, {"role", role}, {"username", username}}));
    server.on("GET", "access", FakeResponse::json({{"permissions", permissions}, {"priceAuthority", true}}));
}

// A SessionController signed in against server, ready for a page test.
struct SignedInSession {
    SignedInSession(FakeServer& server, const std::string& role, const std::vector<std::string>& permissions)
        : services(server) {
        routeSignIn(server, role, permissions);
        services.services.setAppSupportDir(tempDir.path());
        services.services.setTempDir(tempDir.path());
        session = std::make_unique<SessionController>(&services.services);
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        server.clearRequests();
    }
    QTemporaryDir tempDir;
    TestServices services;
    std::unique_ptr<SessionController> session;
};

}  // namespace pelvoran::test
