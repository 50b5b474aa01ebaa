#pragma once
#include <QStringList>
#include <QTemporaryDir>
#include <coroutine>
#include <memory>
#include <vector>

#include "awaittask.h"
#include "core/session/devicefacts.h"
#include "core/session/sessioncontroller.h"
#include "fakeserver.h"
#include "testservices.h"

namespace pelvoran::test {

// Device and package facts chosen by the test; a query can be made to fail or to wait until released.
class FakeDeviceFacts final : public DeviceFactsSource {
public:
    DeviceFacts device{QStringLiteral("KASA-01"), QStringLiteral("Windows 11 Pro"), QStringLiteral("23H2"),
                       QStringLiteral("22631")};
    PackageFacts package{QStringLiteral("1.4.0"), QStringLiteral("57")};
    bool failDevice = false;
    bool failPackage = false;
    bool holdDevice = false;
    int deviceQueries = 0;

    QCoro::Task<DeviceFacts> readDevice() override {
        ++deviceQueries;
        if (holdDevice) {
            co_await Hold{this};
        }
        if (failDevice) {
            throw StateError(QStringLiteral("Cihaz bilgisi okunamadı."));
        }
        // A copy: g++ 12 moves a member named in co_return, which would empty it for the next query.
        co_return DeviceFacts(device);
    }
    QCoro::Task<PackageFacts> readPackage() override {
        if (failPackage) {
            throw StateError(QStringLiteral("Paket bilgisi okunamadı."));
        }
        co_return PackageFacts(package);
    }
    // Lets held queries finish.
    void release() {
        holdDevice = false;
        auto held = std::move(m_held);
        for (auto h : held) {
            h.resume();
        }
    }

private:
    struct Hold {
        FakeDeviceFacts* facts;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { facts->m_held.push_back(h); }
        void await_resume() const noexcept {}
    };
    std::vector<std::coroutine_handle<>> m_held;
};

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
        // As at start-up: restored first (nothing stored), so a later 401 counts as an expired session.
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        server.clearRequests();
    }
    QTemporaryDir tempDir;
    TestServices services;
    std::unique_ptr<SessionController> session;
};

}  // namespace pelvoran::test
