#pragma once
#include <memory>

#include "core/shell/appservices.h"
#include "fakeclock.h"
#include "fakeserver.h"
#include "memorysecurestore.h"
#include "scriptedfiledialogs.h"

namespace pelvoran::test {

// AppServices wired to a fake server: its origin as the built-in one, its CA as the only trusted root,
// an in-memory store and a fake clock. Short timeouts unless a test sets others.
struct TestServices {
    explicit TestServices(FakeServer& server) {
        services.setDefaultServerUrl(server.origin());
        NetworkOptions options;
        options.caCertificates = server.caCertificates();
        options.connectTimeoutMs = 2000;
        options.sendTimeoutMs = 2000;
        options.receiveTimeoutMs = 2000;
        options.catalogReceiveTimeoutMs = 4000;
        services.setNetworkOptions(options);
        services.setSecureStore(store);
        services.setClock(&clock);
        services.setFileDialogs(fileDialogs);
    }
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::shared_ptr<ScriptedFileDialogs> fileDialogs = std::make_shared<ScriptedFileDialogs>();
    FakeClock clock;
    AppServices services;
};

}  // namespace pelvoran::test
