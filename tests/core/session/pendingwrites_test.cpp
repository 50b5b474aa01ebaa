// A write whose answer was lost is settled before any new write of its kind: against a server that
// applies each write once per identifier and then answers too late or drops the connection.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <mutex>
#include <set>

#include "core/net/errors.h"
#include "core/net/operationjournal.h"
#include "core/session/pendingwrites.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

constexpr int kReceiveLimitMs = 300;

// What the server has applied, one record per operation identifier, as the real one keeps them.
struct AppliedWrites {
    std::mutex lock;
    std::set<std::string> ids;
    std::vector<std::string> paths;  // one per applied write

    bool apply(const RecordedRequest& request) {
        const std::string id = request.json().value("operationId", std::string());
        std::lock_guard<std::mutex> guard(lock);
        if (!ids.insert(id).second) {
            return false;
        }
        paths.push_back(request.path);
        return true;
    }
    size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return paths.size();
    }
    bool has(const std::string& id) {
        std::lock_guard<std::mutex> guard(lock);
        return ids.count(id) > 0;
    }
};

// A signed-in session whose client gives up on an answer after kReceiveLimitMs.
struct ShortLimitSession {
    ShortLimitSession() : services(server) {
        routeSignIn(server, "OWNER", {"sale.create", "sale.cancel", "currentAccount.mutate", "stock.adjust"});
        NetworkOptions options = services.services.networkOptions();
        options.receiveTimeoutMs = kReceiveLimitMs;
        options.catalogReceiveTimeoutMs = kReceiveLimitMs;
        services.services.setNetworkOptions(options);
        services.services.setAppSupportDir(dir.path());
        session = std::make_unique<SessionController>(&services.services);
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        server.clearRequests();
    }
    Outcome<Json> send(const QString& method, const QString& path, const Json& body) {
        return awaitTask(sendJournalledWrite(nullptr, session.get(), method, *ApiPath::fromText(path), body));
    }
    // The server's outcome query for operationId, answered from what it applied.
    void answerOutcomeOf(const QString& operationId) {
        server.on("GET", "operations/" + toStd(operationId),
                  [this, id = toStd(operationId)](const RecordedRequest&) {
                      return FakeResponse::json({{"found", applied.has(id)}});
                  });
    }
    FakeServer server;
    QTemporaryDir dir;
    TestServices services;
    std::unique_ptr<SessionController> session;
    AppliedWrites applied;
};

Json fileBody() {
    return Json{{"name", "belge.pdf"}, {"base64", "JVBERi0xLjQK"}};
}

// Each write kind of the app as its dialog sends it: the write left unresolved, and the write the clerk
// makes after closing the dialog and opening it again (a new identifier).
struct WriteKind {
    const char* name;
    const char* method;
    const char* path;
    Json body;                 // without "operationId"
    const char* reopenedPath;  // the reopened dialog's first write, when it is another one
};

WriteKind kindOf(const char* name, const char* method, const char* path, Json body,
                 const char* reopenedPath = nullptr) {
    return WriteKind{name, method, path, std::move(body), reopenedPath};
}

std::vector<WriteKind> writeKinds() {
    return {
        kindOf("catalogue sale", "POST", "sales",
               {{"customerName", "Ayşe"}, {"lines", Json::array({{{"quantity", 1}}})}}),
        kindOf("daily list new file, its sale unanswered", "POST", "sales",
               {{"customerName", "Yeni müşteri"}, {"customerFileId", "f-9"}}, "customer-files"),
        kindOf("daily list new file, its creation unanswered", "POST", "customer-files",
               {{"customerName", "Yeni müşteri"},
                {"kind", "VEHICLE"},
                {"photo", {{"name", "a.jpg"}, {"base64", "AAAA"}}}}),
        kindOf("payment", "POST", "customer-files/f-1/payments",
               {{"amountKurus", 20000}, {"method", "CASH"}}),
        kindOf("deliver", "POST", "sales/s-1/deliver", {{"note", "Müşteri dosyasından deliver"}}),
        kindOf("cancel", "POST", "sales/s-1/cancel", {{"note", "Müşteri dosyasından cancel"}}),
        kindOf("return", "POST", "sales/s-1/return",
               {{"note", "Müşteri dosyasından return"}, {"usable", true}}),
        kindOf("void", "POST", "customer-files/f-1/void", {{"note", "Müşteri dosyasından cancel"}}),
        kindOf("photo upload", "POST", "customer-files/f-1/assets",
               {{"kind", "PHOTO"}, {"receiptId", nullptr}, {"file", fileBody()}}),
        kindOf("slip upload", "POST", "customer-files/f-1/assets",
               {{"kind", "SLIP"}, {"receiptId", "r-1"}, {"masked", true}, {"file", fileBody()}}),
        kindOf("invoice upload", "POST", "customer-files/f-1/assets",
               {{"kind", "INVOICE"}, {"receiptId", "r-1"}, {"file", fileBody()}}),
        kindOf("invoice documents", "POST", "customer-files/f-1/receipts/r-1/documents",
               {{"invoiceNumber", "A-1"}, {"invoiceDate", "2026-12-17"}}),
        kindOf("file information", "PATCH", "customer-files/f-1", {{"customerName", "Ayşe Kaya"}}),
        kindOf("shipment dispatch", "POST", "warehouse-shipments",
               {{"productVariantId", "v-1"}, {"quantity", 2}}),
        kindOf("shipment receipt", "POST", "warehouse-shipments/receive",
               {{"shipmentId", "sh-1"}, {"usableQuantity", 2}}),
        kindOf("stock change", "POST", "stock/change",
               {{"productVariantId", "v-1"}, {"quantity", 5}, {"kind", "RECEIPT"}}),
        kindOf("rack transfer", "POST", "stock/transfer-rack",
               {{"productVariantId", "v-1"}, {"quantity", 1}}),
        kindOf("reclassify", "POST", "stock/reclassify",
               {{"sourceProductVariantId", "v-1"}, {"quantity", 1}}),
        kindOf("sub-variant", "POST", "catalog/variants", {{"baseProductId", "v-1"}, {"label", "Sensörlü"}}),
        kindOf("ledger movement", "POST", "ledger", {{"counterpartyId", "p-1"}, {"amountKurus", 20000}}),
        kindOf("new party", "POST", "parties", {{"name", "Kuzey Oto"}}),
        kindOf("new payment destination", "POST", "payment-destinations",
               {{"kind", "TRANSFER"}, {"label", "Banka"}}),
        kindOf("payment destination change", "PATCH", "payment-destinations/d-1",
               {{"kind", "TRANSFER"}, {"label", "Banka 2"}}),
        kindOf("new warehouse", "POST", "warehouses", {{"name", "Büyük Ambar"}}),
        kindOf("warehouse rename", "PATCH", "warehouses/w-1", {{"name", "Ana"}}),
        kindOf("warehouse deletion", "POST", "warehouses/w-1/delete", Json::object()),
        kindOf("new rack", "POST", "racks", {{"warehouseId", "w-1"}, {"code", "AYZ2"}}),
    };
}

Json withId(const Json& body, const QString& id) {
    Json out{{"operationId", toStd(id)}};
    for (auto it = body.begin(); it != body.end(); ++it) {
        out[it.key()] = it.value();
    }
    return out;
}

}  // namespace

TEST(PendingWritesTest, CloseReopenSaveLeavesOneWriteApplied) {
    struct Mode {
        const char* name;
        FakeResponse answer;
    };
    const Mode modes[] = {
        {"applied, answered after the client's limit",
         FakeResponse::delayed(3 * kReceiveLimitMs, {{"ok", true}})},
        {"applied, connection dropped", FakeResponse::dropped()},
    };
    for (const Mode& mode : modes) {
        for (const WriteKind& kind : writeKinds()) {
            SCOPED_TRACE(std::string(mode.name) + " · " + kind.name);
            ShortLimitSession s;
            const QString method = QString::fromLatin1(kind.method);
            const QString path = QString::fromLatin1(kind.path);
            const QString reopened = QString::fromLatin1(kind.reopenedPath ? kind.reopenedPath : kind.path);
            for (const QString& p : {path, reopened}) {
                s.server.on(kind.method, toStd(p),
                            [&s, answer = mode.answer](const RecordedRequest& request) {
                                s.applied.apply(request);
                                return answer;
                            });
            }

            const QString first = ApiClient::newOperationId();
            const Outcome<Json> lost = s.send(method, path, withId(kind.body, first));
            ASSERT_FALSE(lost.ok());
            EXPECT_TRUE(lost.failure().uncertain);
            EXPECT_EQ(lost.errorText(), kOutcomeUnknownText);
            ASSERT_EQ(s.session->pendingOperations().size(), 1u);
            EXPECT_EQ(s.applied.count(), 1u);

            // The dialog is closed and opened again: a new identifier, the same kind of write.
            s.answerOutcomeOf(first);
            const Outcome<Json> again =
                s.send(method, reopened, withId(kind.body, ApiClient::newOperationId()));
            ASSERT_FALSE(again.ok());
            EXPECT_EQ(again.failure().blockedBy, first);
            EXPECT_TRUE(again.failure().olderSettled);
            EXPECT_EQ(again.errorText(), kOperationFoundText);
            EXPECT_EQ(s.server.count("GET", "operations/" + toStd(first)), 1u);
            EXPECT_EQ(s.applied.count(), 1u);
            EXPECT_EQ(s.server.count(kind.method, toStd(path)) +
                          (reopened == path ? 0 : s.server.count(kind.method, toStd(reopened))),
                      1u);
            EXPECT_TRUE(s.session->pendingOperations().empty());

            // Settled, a new write of the kind goes as the clerk wants it.
            s.server.on(kind.method, toStd(reopened), FakeResponse::json({{"ok", true}}));
            EXPECT_TRUE(s.send(method, reopened, withId(kind.body, ApiClient::newOperationId())).ok());
        }
    }
}

TEST(PendingWritesTest, TheGuardMatchesTheSameMethodAndPathAndASaleWithAFile) {
    struct Case {
        const char* recordedMethod;
        const char* recordedPath;
        const char* method;
        const char* path;
        bool blocks;
    };
    const Case cases[] = {
        {"POST", "sales", "POST", "sales", true},
        {"POST", "sales", "POST", "customer-files", true},
        {"POST", "customer-files", "POST", "sales", true},
        {"POST", "customer-files/f-1/payments", "POST", "customer-files/f-1/payments", true},
        {"POST", "customer-files/f-1/payments", "POST", "customer-files/f-2/payments", false},
        {"POST", "customer-files/f-1/payments", "POST", "sales", false},
        {"POST", "sales/s-1/cancel", "POST", "sales/s-1/cancel", true},
        {"POST", "sales/s-1/cancel", "POST", "sales/s-2/cancel", false},
        {"POST", "customer-files/f-1/assets", "POST", "customer-files/f-1/assets", true},
        {"PATCH", "payment-destinations/d-1", "POST", "payment-destinations", false},
        {"PATCH", "warehouses/w-1", "PATCH", "warehouses/w-1", true},
        // A hand-made entry of no kind the app writes never stands in the way of one it does.
        {"PATCH", "sales", "POST", "sales", false},
        {"POST", "sales/../customer-files", "POST", "customer-files", false},
        {"POST", "auth/logout", "POST", "customer-files", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recordedMethod) + " " + c.recordedPath + " / " + c.method + " " + c.path);
        const Json entry =
            JournalEntry::make(QString::fromLatin1(c.recordedMethod), QString::fromLatin1(c.recordedPath),
                               Json{{"operationId", "x"}}, false);
        EXPECT_EQ(JournalEntry::sameKind(entry, QString::fromLatin1(c.method), QString::fromLatin1(c.path)),
                  c.blocks);
    }
}

TEST(PendingWritesTest, AResendUnderTheSameIdentifierIsNoNewWrite) {
    ShortLimitSession s;
    s.server.on("POST", "ledger", [&s](const RecordedRequest& request) {
        s.applied.apply(request);
        return FakeResponse::dropped();
    });
    const Json body = withId(Json{{"amountKurus", 100}}, ApiClient::newOperationId());
    EXPECT_TRUE(s.send(QStringLiteral("POST"), QStringLiteral("ledger"), body).failure().uncertain);
    const Outcome<Json> resent = s.send(QStringLiteral("POST"), QStringLiteral("ledger"), body);
    EXPECT_FALSE(resent.failure().blockedBy);
    EXPECT_EQ(s.server.count("POST", "ledger"), 2u);
    EXPECT_EQ(s.applied.count(), 1u);
}

TEST(PendingWritesTest, NothingSentSaysTheServerWasNotReached) {
    ShortLimitSession s;
    // The server is gone: no connection is made, so nothing can have been applied.
    s.session->apiClient().setBaseUrl(QStringLiteral("https://127.0.0.1:1"));
    const Outcome<Json> failed = s.send(QStringLiteral("POST"), QStringLiteral("ledger"),
                                        withId(Json{{"amountKurus", 100}}, ApiClient::newOperationId()));
    EXPECT_FALSE(failed.failure().uncertain);
    EXPECT_EQ(failed.errorText(),
              QStringLiteral(
                  "Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin."));
}
