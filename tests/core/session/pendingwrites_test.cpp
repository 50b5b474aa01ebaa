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

// Client receive limit for the session, in milliseconds. The delayed answer below comes at 3 × 300
// = 900 ms, well past it, so the client gives up while the server has still applied the write.
constexpr int kReceiveLimitMs = 300;

// What the server has applied, one record per operation identifier, as the real one keeps them.
struct AppliedWrites {
    // Every member function takes this lock before touching ids or paths, so the two collections
    // always stay in step.
    std::mutex lock;
    // Identifiers already applied; set membership alone decides whether a request is a repeat.
    std::set<std::string> ids;
    // Grows only when apply accepts a new identifier, so its size is the number of distinct writes
    // applied.
    std::vector<std::string> paths;  // one per applied write

    // Inserts the request's identifier and records the path only if the identifier was new. The
    // return value is false for a repeat, which is how a resend is applied once. Example: two
    // requests carrying id "x" give true then false, and count() stays at 1. A request without
    // operationId is filed under the default value, so only the first such request counts.
    bool apply(const RecordedRequest& request) {
        const std::string id = request.json().value("operationId", std::string());
        std::lock_guard<std::mutex> guard(lock);
        if (!ids.insert(id).second) {
            return false;
        }
        paths.push_back(request.path);
        return true;
    }
    // Number of applied writes, read under the lock.
    size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return paths.size();
    }
    // Whether a write under id was applied, which is what the outcome query reports as found.
    bool has(const std::string& id) {
        std::lock_guard<std::mutex> guard(lock);
        return ids.count(id) > 0;
    }
};

// A signed-in session whose client gives up on an answer after kReceiveLimitMs.
struct ShortLimitSession {
    // The order matters. Sign-in is routed before login. The short limits and the support
    // directory are set before the controller is built, so its client and journal use them. The
    // session is restored and then logged in, and requests are cleared last so that later counts
    // see only traffic from the case itself.
    ShortLimitSession() : services(server) {
        routeSignIn(server, "OWNER", {"sale.create", "sale.cancel", "currentAccount.mutate", "stock.adjust"});
        NetworkOptions options = services.services.networkOptions();
        // Both the ordinary and the catalogue receive limits are cut, so no write route in
        // targetCases keeps a longer wait.
        options.receiveTimeoutMs = kReceiveLimitMs;
        options.catalogReceiveTimeoutMs = kReceiveLimitMs;
        services.services.setNetworkOptions(options);
        // A fresh temporary directory per instance gives each session an empty journal, which the
        // pending-operation counts rely on.
        services.services.setAppSupportDir(dir.path());
        session = std::make_unique<SessionController>(&services.services);
        // awaitTask blocks until the task completes, so login runs against the restored state.
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        server.clearRequests();
    }
    // Sends one write through the journalled path, with nullptr as the first argument. The path
    // text must be one ApiPath::fromText accepts, since its result is dereferenced.
    Outcome<Json> send(const QString& method, const QString& path, const Json& body) {
        return awaitTask(sendJournalledWrite(nullptr, session.get(), method, *ApiPath::fromText(path), body));
    }
    // The server's outcome query for operationId, answered from what it applied.
    void answerOutcomeOf(const QString& operationId) {
        // The answer is computed when the query arrives: found is true only if applied already
        // holds the id. That way the reply follows whether the lost write was applied. The handler
        // captures this, so it relies on the session object outliving the server's use of it.
        server.on("GET", "operations/" + toStd(operationId),
                  [this, id = toStd(operationId)](const RecordedRequest&) {
                      return FakeResponse::json({{"found", applied.has(id)}});
                  });
    }
    // Declared first, so it is destroyed last, after the session and services that talk to it.
    FakeServer server;
    QTemporaryDir dir;
    TestServices services;
    std::unique_ptr<SessionController> session;
    // Written by the route handlers installed in each test and read by the outcome route above.
    AppliedWrites applied;
};

// One fixed attachment shared by the upload cases, so two uploads differ only by their other
// fields unless a case swaps in another file.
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
    // Null means the reopened dialog writes to the same path as the lost write (see the fallback
    // in CloseReopenSaveLeavesOneWriteApplied).
    const char* reopenedPath;  // the reopened dialog's first write, when it is another one
};

// Fills reopenedPath with nullptr unless a case passes one.
WriteKind kindOf(const char* name, const char* method, const char* path, Json body,
                 const char* reopenedPath = nullptr) {
    return WriteKind{name, method, path, std::move(body), reopenedPath};
}

// One write: its path and body (without "operationId").
struct Write {
    const char* path;
    Json body;
};

// A kind with two more writes: one to another target (another record, or another name for a new one),
// and one to the same target with other content (a corrected amount); none where the kind has no
// content but its target.
struct TargetCase {
    // The lost write and its method; other and changed use the same method.
    WriteKind kind;
    // Must reach another target, such as another record id in the path, another name, variant,
    // rack, receipt, counterparty or asset kind. It is then expected to go through at once.
    Write other;
    // Same target with different content. Cases holding nullopt are skipped by
    // TheSameTargetWithOtherContentIsNeverSentInItsPlace.
    std::optional<Write> changed;
};

std::vector<TargetCase> targetCases() {
    // A second attachment. The changed upload and new-file cases swap it in, so only the file
    // content differs from the lost write.
    const Json photo{{"name", "b.jpg"}, {"base64", "BBBB"}};
    // Some changed entries differ from the lost write only in case or spacing ("BÜYÜK AMBAR ",
    // "ayz2", " sensörlü"), or by transposed digits (12345 against 12354). Each is still expected
    // to be blocked as same target with changed content, never treated as the same content. In the
    // "its sale unanswered" case the lost write is a sale, but the reopened dialog first creates a
    // customer file with the same customer name.
    return {
        {kindOf("catalogue sale", "POST", "sales",
                {{"customerName", "Ayşe"},
                 {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 1}}})}}),
         {"sales",
          {{"customerName", "Mehmet"},
           {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 1}}})}}},
         Write{"sales",
               {{"customerName", "Ayşe"},
                {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 2}}})}}}},
        {kindOf("catalogue sale, another product", "POST", "sales",
                {{"customerName", "Ayşe"},
                 {"lines", Json::array({{{"productVariantId", "v-1"}, {"quantity", 1}}})}}),
         {"sales",
          {{"customerName", "Ayşe"},
           {"lines", Json::array({{{"productVariantId", "v-2"}, {"quantity", 1}}})}}},
         std::nullopt},
        {kindOf("daily list new file, its sale unanswered", "POST", "sales",
                {{"customerName", "Yeni müşteri"}, {"customerFileId", "f-9"}}, "customer-files"),
         {"customer-files", {{"customerName", "Başka müşteri"}}},
         Write{"customer-files", {{"customerName", "Yeni müşteri"}, {"counterpartyId", "p-1"}}}},
        {kindOf("daily list new file, its creation unanswered", "POST", "customer-files",
                {{"customerName", "Yeni müşteri"},
                 {"kind", "VEHICLE"},
                 {"photo", {{"name", "a.jpg"}, {"base64", "AAAA"}}}}),
         {"customer-files", {{"customerName", "Başka müşteri"}, {"kind", "VEHICLE"}, {"photo", photo}}},
         Write{"customer-files", {{"customerName", "Yeni müşteri"}, {"kind", "VEHICLE"}, {"photo", photo}}}},
        {kindOf("payment", "POST", "customer-files/f-1/payments",
                {{"amountKurus", 10000}, {"method", "CASH"}}),
         {"customer-files/f-2/payments", {{"amountKurus", 10000}, {"method", "CASH"}}},
         Write{"customer-files/f-1/payments", {{"amountKurus", 12000}, {"method", "CASH"}}}},
        {kindOf("deliver", "POST", "sales/s-1/deliver", {{"note", "Müşteri dosyasından deliver"}}),
         {"sales/s-2/deliver", {{"note", "Müşteri dosyasından deliver"}}},
         std::nullopt},
        {kindOf("cancel", "POST", "sales/s-1/cancel", {{"note", "Müşteri dosyasından cancel"}}),
         {"sales/s-2/cancel", {{"note", "Müşteri dosyasından cancel"}}},
         std::nullopt},
        {kindOf("return", "POST", "sales/s-1/return",
                {{"note", "Müşteri dosyasından return"}, {"usable", true}}),
         {"sales/s-2/return", {{"note", "Müşteri dosyasından return"}, {"usable", true}}},
         Write{"sales/s-1/return", {{"note", "Müşteri dosyasından return"}, {"usable", false}}}},
        {kindOf("void", "POST", "customer-files/f-1/void", {{"note", "Müşteri dosyasından cancel"}}),
         {"customer-files/f-2/void", {{"note", "Müşteri dosyasından cancel"}}},
         std::nullopt},
        {kindOf("photo upload", "POST", "customer-files/f-1/assets",
                {{"kind", "PHOTO"}, {"receiptId", nullptr}, {"file", fileBody()}}),
         {"customer-files/f-1/assets",
          {{"kind", "SLIP"}, {"receiptId", "r-1"}, {"masked", true}, {"file", fileBody()}}},
         Write{"customer-files/f-1/assets", {{"kind", "PHOTO"}, {"receiptId", nullptr}, {"file", photo}}}},
        {kindOf("slip upload", "POST", "customer-files/f-1/assets",
                {{"kind", "SLIP"}, {"receiptId", "r-1"}, {"masked", true}, {"file", fileBody()}}),
         {"customer-files/f-1/assets", {{"kind", "INVOICE"}, {"receiptId", "r-1"}, {"file", fileBody()}}},
         Write{"customer-files/f-1/assets",
               {{"kind", "SLIP"}, {"receiptId", "r-1"}, {"masked", true}, {"file", photo}}}},
        {kindOf("invoice upload", "POST", "customer-files/f-1/assets",
                {{"kind", "INVOICE"}, {"receiptId", "r-1"}, {"file", fileBody()}}),
         {"customer-files/f-1/assets", {{"kind", "INVOICE"}, {"receiptId", "r-2"}, {"file", fileBody()}}},
         std::nullopt},
        {kindOf("invoice documents", "POST", "customer-files/f-1/receipts/r-1/documents",
                {{"invoiceNumber", "A-1"}, {"invoiceDate", "2026-12-17"}}),
         {"customer-files/f-1/receipts/r-2/documents",
          {{"invoiceNumber", "A-1"}, {"invoiceDate", "2026-12-17"}}},
         Write{"customer-files/f-1/receipts/r-1/documents",
               {{"invoiceNumber", "A-2"}, {"invoiceDate", "2026-12-17"}}}},
        {kindOf("file information", "PATCH", "customer-files/f-1",
                {{"customerName", "Ayşe Kaya"}, {"vehiclePlate", "06 AAA 111"}}),
         {"customer-files/f-2", {{"customerName", "Ayşe Kaya"}, {"vehiclePlate", "06 AAA 111"}}},
         Write{"customer-files/f-1", {{"customerName", "Ayşe Kaya"}, {"vehiclePlate", "06 BBB 222"}}}},
        {kindOf("shipment dispatch", "POST", "warehouse-shipments",
                {{"productVariantId", "v-1"}, {"quantity", 2}}),
         {"warehouse-shipments", {{"productVariantId", "v-2"}, {"quantity", 2}}},
         Write{"warehouse-shipments", {{"productVariantId", "v-1"}, {"quantity", 3}}}},
        {kindOf("shipment receipt", "POST", "warehouse-shipments/receive",
                {{"shipmentId", "sh-1"}, {"usableQuantity", 2}}),
         {"warehouse-shipments/receive", {{"shipmentId", "sh-2"}, {"usableQuantity", 2}}},
         Write{"warehouse-shipments/receive", {{"shipmentId", "sh-1"}, {"usableQuantity", 3}}}},
        {kindOf("stock change", "POST", "stock/change",
                {{"productVariantId", "v-1"}, {"rackId", "r-1"}, {"quantity", 5}, {"kind", "RECEIPT"}}),
         {"stock/change",
          {{"productVariantId", "v-2"}, {"rackId", "r-1"}, {"quantity", 5}, {"kind", "RECEIPT"}}},
         Write{"stock/change",
               {{"productVariantId", "v-1"}, {"rackId", "r-1"}, {"quantity", 6}, {"kind", "RECEIPT"}}}},
        {kindOf("stock change, another rack", "POST", "stock/change",
                {{"productVariantId", "v-1"}, {"rackId", "r-1"}, {"quantity", 5}, {"kind", "RECEIPT"}}),
         {"stock/change",
          {{"productVariantId", "v-1"}, {"rackId", "r-2"}, {"quantity", 5}, {"kind", "RECEIPT"}}},
         std::nullopt},
        {kindOf("rack transfer", "POST", "stock/transfer-rack",
                {{"productVariantId", "v-1"}, {"quantity", 1}}),
         {"stock/transfer-rack", {{"productVariantId", "v-2"}, {"quantity", 1}}},
         Write{"stock/transfer-rack", {{"productVariantId", "v-1"}, {"quantity", 2}}}},
        {kindOf("reclassify", "POST", "stock/reclassify",
                {{"sourceProductVariantId", "v-1"}, {"quantity", 1}}),
         {"stock/reclassify", {{"sourceProductVariantId", "v-2"}, {"quantity", 1}}},
         Write{"stock/reclassify", {{"sourceProductVariantId", "v-1"}, {"quantity", 2}}}},
        {kindOf("sub-variant", "POST", "catalog/variants", {{"baseProductId", "v-1"}, {"label", "Sensörlü"}}),
         {"catalog/variants", {{"baseProductId", "v-1"}, {"label", "Yağmur sensörlü"}}},
         Write{"catalog/variants", {{"baseProductId", "v-1"}, {"label", " sensörlü"}}}},
        {kindOf("ledger movement", "POST", "ledger", {{"counterpartyId", "p-1"}, {"amountKurus", 12345}}),
         {"ledger", {{"counterpartyId", "p-2"}, {"amountKurus", 7700}}},
         Write{"ledger", {{"counterpartyId", "p-1"}, {"amountKurus", 12354}}}},
        {kindOf("new party", "POST", "parties", {{"name", "Kuzey Oto"}}),
         {"parties", {{"name", "Güney Oto"}}},
         Write{"parties", {{"name", "Kuzey Oto"}, {"phone", "+905321112233"}}}},
        {kindOf("new payment destination", "POST", "payment-destinations",
                {{"kind", "TRANSFER"}, {"label", "Banka"}}),
         {"payment-destinations", {{"kind", "TRANSFER"}, {"label", "Banka 2"}}},
         Write{"payment-destinations", {{"kind", "TRANSFER"}, {"label", "Banka"}, {"iban", "TR00"}}}},
        {kindOf("payment destination change", "PATCH", "payment-destinations/d-1",
                {{"kind", "TRANSFER"}, {"label", "Banka 2"}}),
         {"payment-destinations/d-2", {{"kind", "TRANSFER"}, {"label", "Banka 2"}}},
         Write{"payment-destinations/d-1", {{"kind", "TRANSFER"}, {"label", "Banka 3"}}}},
        {kindOf("new warehouse", "POST", "warehouses", {{"name", "Büyük Ambar"}}),
         {"warehouses", {{"name", "Küçük Ambar"}}},
         Write{"warehouses", {{"name", "BÜYÜK AMBAR "}}}},
        {kindOf("warehouse rename", "PATCH", "warehouses/w-1", {{"name", "Ana"}}),
         {"warehouses/w-2", {{"name", "Ana"}}},
         Write{"warehouses/w-1", {{"name", "Merkez"}}}},
        {kindOf("warehouse deletion", "POST", "warehouses/w-1/delete", Json::object()),
         {"warehouses/w-2/delete", Json::object()},
         std::nullopt},
        {kindOf("new rack", "POST", "racks", {{"warehouseId", "w-1"}, {"code", "AYZ2"}}),
         {"racks", {{"warehouseId", "w-2"}, {"code", "AYZ2"}}},
         Write{"racks", {{"warehouseId", "w-1"}, {"code", "ayz2"}}}},
    };
}

// Only the lost-write half of each case. It rebuilds the full table on each call.
std::vector<WriteKind> writeKinds() {
    std::vector<WriteKind> kinds;
    for (const TargetCase& c : targetCases()) {
        kinds.push_back(c.kind);
    }
    return kinds;
}

// Starts from the given id and then copies every key of body. A body key named operationId would
// therefore replace the id, which is why bodies are kept without one. Example:
// withId({"name":"A"}, "x") gives an object with operationId "x" and name "A".
Json withId(const Json& body, const QString& id) {
    Json out{{"operationId", toStd(id)}};
    for (auto it = body.begin(); it != body.end(); ++it) {
        out[it.key()] = it.value();
    }
    return out;
}

}  // namespace

// For each loss mode and write kind, the first write is lost after being applied. The outcome
// query then reports it found, and the reopened dialog's write under a new id is stopped and
// reported as the settled older write, without being sent. A further write then goes through
// normally.
TEST(PendingWritesTest, CloseReopenSaveLeavesOneWriteApplied) {
    struct Mode {
        const char* name;
        // Returned by the route after the request has been applied.
        FakeResponse answer;
    };
    // Both modes apply the write before the client loses the answer, so the later outcome query
    // finds it.
    const Mode modes[] = {
        {"applied, answered after the client's limit",
         FakeResponse::delayed(3 * kReceiveLimitMs, {{"ok", true}})},
        {"applied, connection dropped", FakeResponse::dropped()},
    };
    for (const Mode& mode : modes) {
        for (const WriteKind& kind : writeKinds()) {
            SCOPED_TRACE(std::string(mode.name) + " · " + kind.name);
            // A fresh session per pair keeps journal, applied records and request counts
            // independent.
            ShortLimitSession s;
            const QString method = QString::fromLatin1(kind.method);
            const QString path = QString::fromLatin1(kind.path);
            // Falls back to the lost write's own path when the kind names no other path for the
            // reopened dialog.
            const QString reopened = QString::fromLatin1(kind.reopenedPath ? kind.reopenedPath : kind.path);
            // Both paths apply what they receive. If the reopened write were ever sent,
            // applied.count() would reach 2.
            for (const QString& p : {path, reopened}) {
                s.server.on(kind.method, toStd(p),
                            [&s, answer = mode.answer](const RecordedRequest& request) {
                                s.applied.apply(request);
                                return answer;
                            });
            }

            const QString first = ApiClient::newOperationId();
            // The lost write: answered too late or dropped, so the client cannot know its outcome.
            const Outcome<Json> lost = s.send(method, path, withId(kind.body, first));
            ASSERT_FALSE(lost.ok());
            EXPECT_TRUE(lost.failure().uncertain);
            EXPECT_EQ(lost.errorText(), kOutcomeUnknownText);
            // The unresolved write stays in the journal as the one pending entry.
            ASSERT_EQ(s.session->pendingOperations().size(), 1u);
            // One applied record proves the server did apply the lost write.
            EXPECT_EQ(s.applied.count(), 1u);

            // The dialog is closed and opened again: a new identifier, the same kind of write.
            s.answerOutcomeOf(first);
            // Same kind, new identifier, to the reopened path. The pending entry must be settled
            // before anything is sent.
            const Outcome<Json> again =
                s.send(method, reopened, withId(kind.body, ApiClient::newOperationId()));
            ASSERT_FALSE(again.ok());
            // The block names the lost write's identifier; olderSettled is set because the outcome
            // query answered found.
            EXPECT_EQ(again.failure().blockedBy, first);
            EXPECT_TRUE(again.failure().olderSettled);
            // The text names the write that was settled and says the entry on screen was that one again.
            const QString older = describeWrite(method, path, kind.body, QString());
            EXPECT_EQ(again.errorText(),
                      QStringLiteral("Önceki işlem sunucuda kesinleşmiş: %1. Ekrandaki kayıt bununla aynı "
                                     "olduğu için ikinci kez gönderilmedi.")
                          .arg(older));
            // Settling asked the server exactly once about the lost write.
            EXPECT_EQ(s.server.count("GET", "operations/" + toStd(first)), 1u);
            EXPECT_EQ(s.applied.count(), 1u);
            // Across both write routes only the lost write ever arrived. When reopened equals
            // path, the second term is 0 so the same route is not counted twice.
            EXPECT_EQ(s.server.count(kind.method, toStd(path)) +
                          (reopened == path ? 0 : s.server.count(kind.method, toStd(reopened))),
                      1u);
            // Once settled, the entry leaves the journal, so nothing blocks the next write.
            EXPECT_TRUE(s.session->pendingOperations().empty());

            // Settled, a new write of the kind goes as the clerk wants it.
            s.server.on(kind.method, toStd(reopened), FakeResponse::json({{"ok", true}}));
            EXPECT_TRUE(s.send(method, reopened, withId(kind.body, ApiClient::newOperationId())).ok());
        }
    }
}

// Each row pairs a recorded journal entry with a new write and the WriteMatch expected. A customer
// file for the same customer as a recorded sale counts as the same content. Changed amounts or
// names on the same record are SameTargetChanged. Another record, asset kind or counterparty gives
// Other.
TEST(PendingWritesTest, TheGuardMatchesTheSameTarget) {
    struct Case {
        const char* recordedMethod;
        const char* recordedPath;
        Json recordedBody;
        const char* method;
        const char* path;
        Json body;
        WriteMatch match;
    };
    // A sale line holding only a variant and no quantity; the rows compare it with itself or with
    // a customer-file body.
    const Json sale{{"customerName", "Ayşe"}, {"lines", Json::array({{{"productVariantId", "v-1"}}})}};
    const Case cases[] = {
        {"POST", "sales", sale, "POST", "sales", sale, WriteMatch::SameContent},
        {"POST",
         "sales",
         sale,
         "POST",
         "customer-files",
         {{"customerName", "Ayşe"}},
         WriteMatch::SameContent},
        // A name is the same name in another case or spacing, but the file would carry it as typed.
        {"POST",
         "sales",
         sale,
         "POST",
         "customer-files",
         {{"customerName", "ayşe "}},
         WriteMatch::SameTargetChanged},
        {"POST",
         "customer-files",
         {{"customerName", "Ayşe"}},
         "POST",
         "sales",
         {{"customerName", "Zeynep"}},
         WriteMatch::Other},
        {"POST",
         "customer-files/f-1/payments",
         {{"amountKurus", 1}},
         "POST",
         "customer-files/f-1/payments",
         {{"amountKurus", 2}},
         WriteMatch::SameTargetChanged},
        {"POST",
         "customer-files/f-1/payments",
         {{"amountKurus", 1}},
         "POST",
         "customer-files/f-2/payments",
         {{"amountKurus", 1}},
         WriteMatch::Other},
        {"POST",
         "customer-files/f-1/payments",
         {{"amountKurus", 1}},
         "POST",
         "sales",
         sale,
         WriteMatch::Other},
        {"POST", "sales/s-1/cancel", Json::object(), "POST", "sales/s-1/cancel", Json::object(),
         WriteMatch::SameContent},
        {"POST", "sales/s-1/cancel", Json::object(), "POST", "sales/s-2/cancel", Json::object(),
         WriteMatch::Other},
        {"POST",
         "customer-files/f-1/assets",
         {{"kind", "SLIP"}, {"receiptId", "r-1"}},
         "POST",
         "customer-files/f-1/assets",
         {{"kind", "INVOICE"}, {"receiptId", "r-1"}},
         WriteMatch::Other},
        {"POST",
         "ledger",
         {{"counterpartyId", "p-1"}, {"amountKurus", 1}},
         "POST",
         "ledger",
         {{"counterpartyId", "p-2"}, {"amountKurus", 1}},
         WriteMatch::Other},
        {"PATCH", "payment-destinations/d-1", Json::object(), "POST", "payment-destinations", Json::object(),
         WriteMatch::Other},
        {"PATCH",
         "warehouses/w-1",
         {{"name", "A"}},
         "PATCH",
         "warehouses/w-1",
         {{"name", "B"}},
         WriteMatch::SameTargetChanged},
        // The identifier is no part of what a write says.
        {"POST",
         "parties",
         {{"name", "Kuzey"}, {"operationId", "a"}},
         "POST",
         "parties",
         {{"name", "Kuzey"}, {"operationId", "b"}},
         WriteMatch::SameContent},
        // A hand-made entry of no kind the app writes never stands in the way of one it does.
        {"PATCH", "sales", sale, "POST", "sales", sale, WriteMatch::Other},
        {"POST", "sales/../customer-files", Json::object(), "POST", "customer-files", Json::object(),
         WriteMatch::Other},
        {"POST", "auth/logout", Json::object(), "POST", "customer-files", Json::object(), WriteMatch::Other},
    };
    // Every row builds its entry with false as the last argument of make; only the unreadable
    // entry below passes true.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recordedMethod) + " " + c.recordedPath + " / " + c.method + " " + c.path);
        // The recorded side of the row, built the way the journal stores it.
        const Json entry = JournalEntry::make(QString::fromLatin1(c.recordedMethod),
                                              QString::fromLatin1(c.recordedPath), c.recordedBody, false);
        EXPECT_EQ(
            JournalEntry::match(entry, QString::fromLatin1(c.method), QString::fromLatin1(c.path), c.body),
            c.match);
    }
    // An entry whose attachment cannot be read back cannot be told apart: it holds back its kind and path.
    Json unreadable = JournalEntry::make(QStringLiteral("POST"), QStringLiteral("customer-files/f-1/assets"),
                                         Json{{"operationId", "x"}}, true);
    unreadable["payloadUnavailable"] = true;
    // Same method and path: blocked as changed whatever the body, since sameness of content cannot
    // be shown.
    EXPECT_EQ(JournalEntry::match(unreadable, QStringLiteral("POST"),
                                  QStringLiteral("customer-files/f-1/assets"), Json{{"kind", "PHOTO"}}),
              WriteMatch::SameTargetChanged);
    // Another file's assets path is another target, so the unreadable entry does not stand in its
    // way.
    EXPECT_EQ(JournalEntry::match(unreadable, QStringLiteral("POST"),
                                  QStringLiteral("customer-files/f-2/assets"), Json{{"kind", "PHOTO"}}),
              WriteMatch::Other);
}

namespace {

// How the unresolved write was lost: dropped before the server applied it, or after.
struct LossMode {
    const char* name;
    // Whether the server records the lost write before dropping the connection.
    bool applied;
};
// The two ways a write is lost; both drop the connection, so the client's outcome is uncertain
// either way.
constexpr LossMode kLossModes[] = {{"dropped before applying", false}, {"dropped after applying", true}};

// Routes every path of c so that the write first (A) is lost as mode says and any other is applied
// once and answered.
void routeLosing(ShortLimitSession& s, const TargetCase& c, const LossMode& mode, const QString& first) {
    // A set, so a path shared by the lost write, the other write and the changed write (as "sales"
    // or "stock/change") gets one route.
    std::set<std::string> paths{c.kind.path, c.other.path};
    if (c.kind.reopenedPath) {
        paths.insert(c.kind.reopenedPath);
    }
    if (c.changed) {
        paths.insert(c.changed->path);
    }
    for (const std::string& p : paths) {
        // Captures mode and the identifier by value, and the session by reference. The session
        // must outlive every request the route serves.
        s.server.on(c.kind.method, p, [&s, mode, id = toStd(first)](const RecordedRequest& request) {
            // Only a request carrying the lost write's identifier is dropped; it is applied first
            // when mode.applied is set.
            if (request.json().value("operationId", std::string()) == id) {
                if (mode.applied) {
                    s.applied.apply(request);
                }
                return FakeResponse::dropped();
            }
            // Any other identifier is applied once and answered, as a working server would.
            s.applied.apply(request);
            return FakeResponse::json({{"ok", true}});
        });
    }
}

}  // namespace

// A write to another target than the lost one is not held back. It is sent at once under its own
// identifier and body, the server is never asked about the lost write, and the lost write stays
// pending.
TEST(PendingWritesTest, AWriteToAnotherTargetGoesAtOnceAsItsOwn) {
    for (const LossMode& mode : kLossModes) {
        for (const TargetCase& c : targetCases()) {
            SCOPED_TRACE(std::string(mode.name) + " · " + c.kind.name);
            ShortLimitSession s;
            const QString method = QString::fromLatin1(c.kind.method);
            const QString first = ApiClient::newOperationId();
            routeLosing(s, c, mode, first);
            // The outcome route is in place, so a wrong query would be answered and show up in the
            // count below instead of failing elsewhere.
            s.answerOutcomeOf(first);
            // Asserting uncertainty ensures the lost write was journalled before the second write
            // is tried.
            ASSERT_TRUE(s.send(method, QString::fromLatin1(c.kind.path), withId(c.kind.body, first))
                            .failure()
                            .uncertain);

            const QString second = ApiClient::newOperationId();
            const Outcome<Json> other =
                s.send(method, QString::fromLatin1(c.other.path), withId(c.other.body, second));
            ASSERT_TRUE(other.ok()) << other.errorText().toStdString();
            // B went once, with its own body; A was neither asked about nor sent in its place.
            const auto sent = s.server.requestsTo(c.kind.method, "/api/" + std::string(c.other.path));
            // Filtered by identifier because other.path can equal kind.path, so the list may also
            // hold the lost write's request.
            const auto own = std::count_if(sent.begin(), sent.end(), [&](const RecordedRequest& r) {
                return r.json().value("operationId", std::string()) == toStd(second);
            });
            EXPECT_EQ(own, 1);
            EXPECT_TRUE(s.applied.has(toStd(second)));
            // Worked: with the lost write applied, the server holds it and B, so 2; otherwise only
            // B, so 1.
            EXPECT_EQ(s.applied.count(), mode.applied ? 2u : 1u);
            // Zero queries: a write to another target needs no settlement of the pending one.
            EXPECT_EQ(s.server.count("GET", "operations/" + toStd(first)), 0u);
            // A stays for the profile page.
            ASSERT_EQ(s.session->pendingOperations().size(), 1u);
            // The one remaining entry is the lost write, not B.
            EXPECT_EQ(JournalEntry::operationId(s.session->pendingOperations()[0]), first);
        }
    }
}

// For each case with a changed write, the new write to the same target is stopped locally. Nothing
// at all reaches the server, no outcome is claimed, and the lost write stays pending.
TEST(PendingWritesTest, TheSameTargetWithOtherContentIsNeverSentInItsPlace) {
    for (const LossMode& mode : kLossModes) {
        for (const TargetCase& c : targetCases()) {
            if (!c.changed) {
                continue;
            }
            SCOPED_TRACE(std::string(mode.name) + " · " + c.kind.name);
            ShortLimitSession s;
            const QString method = QString::fromLatin1(c.kind.method);
            const QString first = ApiClient::newOperationId();
            routeLosing(s, c, mode, first);
            s.answerOutcomeOf(first);
            ASSERT_TRUE(s.send(method, QString::fromLatin1(c.kind.path), withId(c.kind.body, first))
                            .failure()
                            .uncertain);
            // Snapshot of all requests after the loss, so any request the changed write caused,
            // including an outcome query, would show as growth.
            const size_t requestsBefore = s.server.requests().size();

            // No window to ask in: the clerk has chosen nothing, so nothing goes.
            const QString second = ApiClient::newOperationId();
            const Outcome<Json> changed =
                s.send(method, QString::fromLatin1(c.changed->path), withId(c.changed->body, second));
            ASSERT_FALSE(changed.ok());
            EXPECT_EQ(changed.failure().blockedBy, first);
            EXPECT_FALSE(changed.failure().blockedBySameContent);
            // Not settled, since no query was made to learn the outcome.
            EXPECT_FALSE(changed.failure().olderSettled);
            EXPECT_EQ(s.server.requests().size(), requestsBefore);
            // The server's records hold only what the loss left: the lost write if it was applied,
            // and never the changed one.
            EXPECT_EQ(s.applied.count(), mode.applied ? 1u : 0u);
            EXPECT_FALSE(s.applied.has(toStd(second)));
            // The text names the older write and says the entry on screen was kept, never an outcome.
            const QString older =
                describeWrite(method, QString::fromLatin1(c.kind.path), c.kind.body, QString());
            // The message names the older write as describeWrite renders it with no label.
            EXPECT_TRUE(changed.errorText().contains(older)) << changed.errorText().toStdString();
            EXPECT_TRUE(changed.errorText().contains(QStringLiteral("Ekrandaki kayıt gönderilmedi")));
            // Excludes the word stem carried by the settled message checked in
            // CloseReopenSaveLeavesOneWriteApplied, so no outcome is claimed.
            EXPECT_FALSE(changed.errorText().contains(QStringLiteral("kesinleş")));
            // The lost write is still pending after the refusal.
            EXPECT_EQ(s.session->pendingOperations().size(), 1u);
        }
    }
}

// The description puts the label first when given, then an amount or quantity, then the kind of
// write. Worked amounts: amountKurus 12345 becomes "123,45 ₺" and 10000 becomes "100,00 ₺". With
// an empty label the name comes from the body's customerName or name. A delete with an empty body
// gives the kind alone.
TEST(PendingWritesTest, AWriteIsNamedAsTheClerkKnowsIt) {
    struct Case {
        const char* method;
        const char* path;
        Json body;
        const char* label;
        const char* described;
    };
    const Case cases[] = {
        {"POST",
         "ledger",
         {{"counterpartyId", "p-1"}, {"amountKurus", 12345}},
         "Demir Nakliyat",
         "Demir Nakliyat · 123,45 ₺ cari hareket"},
        {"POST",
         "customer-files/f-1/payments",
         {{"amountKurus", 10000}},
         "Zeynep Arslan",
         "Zeynep Arslan · 100,00 ₺ tahsilat"},
        {"POST",
         "sales",
         {{"customerName", "Ayşe"}, {"lines", Json::array({{{"quantity", 2}}})}},
         "",
         "Ayşe · 2 adet satış"},
        {"POST", "customer-files/f-1/assets", {{"kind", "SLIP"}}, "Ayşe", "Ayşe · slip yüklemesi"},
        {"POST", "parties", {{"name", "Kuzey Oto"}}, "", "Kuzey Oto · yeni cari"},
        {"POST", "warehouses/w-1/delete", Json::object(), "", "depo silme"},
    };
    // Labels are UTF-8 text, hence fromUtf8 rather than fromLatin1 as for method and path.
    for (const Case& c : cases) {
        EXPECT_EQ(describeWrite(QString::fromLatin1(c.method), QString::fromLatin1(c.path), c.body,
                                QString::fromUtf8(c.label)),
                  QString::fromUtf8(c.described));
    }
    // The label goes with the journal's record, never to the server.
    ShortLimitSession s;
    // Dropping the connection leaves the write uncertain, so it stays in the journal with its
    // label.
    s.server.on("POST", "ledger", FakeResponse::dropped());
    const Json body =
        withId(Json{{"counterpartyId", "p-1"}, {"amountKurus", 12345}}, ApiClient::newOperationId());
    // The label is passed as the last argument of the journalled send.
    EXPECT_TRUE(awaitTask(sendJournalledWrite(nullptr, s.session.get(), QStringLiteral("POST"), {"ledger"},
                                              body, QStringLiteral("Demir Nakliyat")))
                    .failure()
                    .uncertain);
    ASSERT_EQ(s.session->pendingOperations().size(), 1u);
    // describeEntry renders the stored entry, label included, exactly as describeWrite rendered it
    // above.
    EXPECT_EQ(describeEntry(s.session->pendingOperations()[0]),
              QStringLiteral("Demir Nakliyat · 123,45 ₺ cari hareket"));
    // The body the server received equals the one sent, so the label was added to no request
    // field.
    EXPECT_EQ(s.server.requestsTo("POST", "/api/ledger").at(0).json(), body);
}

// Sending again under the same identifier is not blocked by that identifier's own pending entry.
// It reaches the server a second time, and the server's per-identifier rule keeps it to one
// applied write.
TEST(PendingWritesTest, AResendUnderTheSameIdentifierIsNoNewWrite) {
    ShortLimitSession s;
    s.server.on("POST", "ledger", [&s](const RecordedRequest& request) {
        s.applied.apply(request);
        return FakeResponse::dropped();
    });
    const Json body = withId(Json{{"amountKurus", 100}}, ApiClient::newOperationId());
    EXPECT_TRUE(s.send(QStringLiteral("POST"), QStringLiteral("ledger"), body).failure().uncertain);
    const Outcome<Json> resent = s.send(QStringLiteral("POST"), QStringLiteral("ledger"), body);
    // No blocking entry is reported for a resend of the pending write itself.
    EXPECT_FALSE(resent.failure().blockedBy);
    // Both sends reached the server.
    EXPECT_EQ(s.server.count("POST", "ledger"), 2u);
    // The second request carried an identifier already in ids, so apply rejected it.
    EXPECT_EQ(s.applied.count(), 1u);
}

TEST(PendingWritesTest, NothingSentSaysTheServerWasNotReached) {
    ShortLimitSession s;
    // The server is gone: no connection is made, so nothing can have been applied.
    s.session->apiClient().setBaseUrl(QStringLiteral("https://127.0.0.1:1"));
    // Port 1 on the local address accepts no connection, so the request never reaches a server.
    const Outcome<Json> failed = s.send(QStringLiteral("POST"), QStringLiteral("ledger"),
                                        withId(Json{{"amountKurus", 100}}, ApiClient::newOperationId()));
    // With no connection made, the failure is certain, unlike the dropped or late answers above.
    // The text is therefore the not-reached message, not kOutcomeUnknownText.
    EXPECT_FALSE(failed.failure().uncertain);
    EXPECT_EQ(failed.errorText(),
              QStringLiteral(
                  "Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin."));
}
