// The price-list import: the upload text, the preview lines, and pick, preview and import against the
// fake server through the real page.
#include <gtest/gtest.h>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "inventory/priceimport.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

// Sizes 0 to 4 cover each remainder of size modulo 3, so every Base64 padding case appears: none,
// "==" and "=". The larger sizes repeat those remainders around 196608, which is 3 × 65536, and
// around twice that value, so long inputs are checked as well.
TEST(PriceListUploadTest, NameAndPaddedBase64OfEveryByte) {
    for (const qsizetype size : {0, 1, 2, 3, 4, 196607, 196608, 196609, 196610, 393217}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            // Seven shares no factor with 256, so each run of 256 bytes holds every byte value
            // once. For example, i = 0 gives 3, i = 36 gives 255 and i = 37 wraps to 6.
            bytes[i] = char((i * 7 + 3) & 0xFF);
        }
        // The quotes in the name test JSON escaping, and the Turkish letters test that the name
        // survives as UTF-8.
        const QByteArray upload = priceListUpload(QStringLiteral("Fiyat \"Mart\" Şişe.xlsx"), bytes);
        const Json parsed = Json::parse(upload.toStdString());
        // This check depends on the parsed object keeping the key order of the upload. So it fails
        // unless the upload writes "name" before "data".
        EXPECT_EQ(parsed.dump().substr(0, 8), R"({"name":)") << size;
        EXPECT_EQ(parsed["name"], "Fiyat \"Mart\" Şişe.xlsx");
        // The data must be Qt's padded Base64 of exactly these bytes. For size 0 that is the empty
        // string.
        EXPECT_EQ(parsed["data"], bytes.toBase64().toStdString()) << size;
        // The upload may hold only the two keys, and nothing else.
        EXPECT_EQ(parsed.size(), 2u);
    }
}

// There are 75 issues on rows 2 to 76. The first issue has a null code; the others have codes such
// as "002" and "0060".
TEST(PriceListPreviewTest, CountsAndTheFirstSixtyIssues) {
    Json issues = Json::array();
    for (int i = 1; i <= 75; ++i) {
        issues.push_back({{"row", i + 1},
                          {"code", i == 1 ? Json() : Json("00" + std::to_string(i))},
                          {"reason", "Fiyat yok"}});
    }
    const PriceListPreviewLines lines =
        priceListPreviewLines({{"catalogRows", 1200}, {"productCount", 4800}, {"issues", issues}});
    // Both counts are copied from the answer as they are, joined by a middle dot.
    EXPECT_EQ(lines.counts, QStringLiteral("1200 katalog satırı · 4800 fiyat/varyant kaydı"));
    EXPECT_EQ(lines.issueCount, QStringLiteral("75 inceleme uyarısı"));
    // Only the first 60 issues become lines, while the issue count above still reports all 75.
    ASSERT_EQ(lines.issues.size(), 60);
    // A null code leaves nothing between the row number and the colon, which is why a space sits
    // before ":".
    EXPECT_EQ(lines.issues[0], QStringLiteral("Satır 2 : Fiyat yok"));
    // Index 59 comes from i = 60, so the row is 61 and the code is "00" + "60".
    EXPECT_EQ(lines.issues[59], QStringLiteral("Satır 61 0060: Fiyat yok"));
    // With no fields at all, the issue count falls back to zero and nothing is thrown.
    EXPECT_EQ(priceListPreviewLines(Json::object()).issueCount, QStringLiteral("0 inceleme uyarısı"));
}

namespace {

// Runs the event loop without pauses until done() holds. Qt hands an upload to its network thread a
// chunk per round trip, so a wait that sleeps between rounds would take seconds for 13 MB.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QEventLoop loop;
    QTimer poll;
    // Every 5 ms tick checks done() and leaves the loop as soon as it holds.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // This caps the wait at timeoutMs. The loop then quits whatever the state, and the final
    // done() reports the outcome.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    // If the condition already holds, the loop is skipped, so a finished wait returns at once
    // instead of waiting for a tick.
    if (!done()) {
        loop.exec();
    }
    // done() is evaluated again here, so the result is the same whether the poll or the timeout
    // ended the loop.
    return done();
}

// One signed-in page of the import view with its own fake server, scratch folder, services and
// view. Each test builds its own instance, so nothing carries over between tests.
struct ImportView {
    // As SignedInSession, with the send and catalogue limits of the app: a 13 MB body under the
    // sanitizers takes longer than the short test limits.
    explicit ImportView(std::vector<std::string> permissions = {"catalog.read", "catalog.manage"})
        : services(server) {
        // Only the two timeouts change; the other network options keep the values the services
        // already hold.
        NetworkOptions options = services.services.networkOptions();
        options.sendTimeoutMs = 20000;
        options.catalogReceiveTimeoutMs = 20000;
        services.services.setNetworkOptions(options);
        // Files the app writes go into the scratch folder, which QTemporaryDir deletes when the
        // fixture is destroyed.
        services.services.setAppSupportDir(dir.path());
        services.services.setTempDir(dir.path());
        // The sign-in routes must exist before the session restores and logs in, because both
        // calls below talk to the server.
        routeSignIn(server, "OWNER", permissions);
        session = std::make_unique<SessionController>(&services.services);
        awaitTask(session->restoreSession());
        awaitTask(
            session->login(server.origin(), QStringLiteral("ayse"), QStringLiteral("sifre"), QString()));
        // This drops the sign-in traffic, so later request lists and counts cover only what the
        // page does.
        server.clearRequests();
        // The history has three records. The first is complete, the second has no sourceName and a
        // null createdAt, and the third has a number as its sourceName. The first test checks how
        // each of them is shown.
        server.on("GET", "catalog/imports",
                  FakeResponse::json(
                      Json::array({{{"sourceName", "Mart.xlsx"}, {"createdAt", "2026-03-01T08:00:00Z"}},
                                   {{"createdAt", nullptr}},
                                   {{"sourceName", 42}}})));
        server.on("GET", "context", FakeResponse::json({{"name", "Merkez Oto Cam"}}));
        // Every preview posted from now on gets the same fixed answer, unless a test registers a
        // new route.
        server.on("POST", "catalog/preview", FakeResponse::json(preview()));
    }

    // A preview of 3 rows and 12 records with a single issue on row 7 that has a null code. It is
    // shared by the constructor and by the failure test.
    static Json preview() {
        return {{"catalogRows", 3},
                {"productCount", 12},
                {"issues", Json::array({{{"row", 7}, {"code", nullptr}, {"reason", "Kod yok"}}})}};
    }

    // This returns false if the import page is not registered, if loading gives no root, or if the
    // root has no pageModel.
    bool load() {
        const auto entry = registeredPage(QStringLiteral("import"));
        if (!entry) {
            return false;
        }
        // The session and the message host are passed as initial properties; the page reads both
        // from the root.
        root = view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(session.get())},
                                      {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        model = root ? root->property("pageModel").value<PriceImportPageModel*>() : nullptr;
        return model != nullptr;
    }

    // A file of size bytes in the scratch folder, queued as the file dialog's answer.
    QString queueFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written in blocks of 1 MiB. For example, 2.5 MiB is written as 1 MiB, 1 MiB
        // and 0.5 MiB, while 3 bytes need one short write. Size 0 still creates an empty file.
        const QByteArray block(1 << 20, 'x');
        for (qint64 left = size; left > 0; left -= block.size()) {
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        }
        // The next pick consumes this queued answer. When nothing is queued, the dialog behaves as
        // cancelled.
        services.fileDialogs->openAnswers.push_back({path});
        return path;
    }

    // Members are initialised in the order they are declared. The server must come before
    // services, which is built from it. Session comes after services, so it is destroyed first
    // while services still exists.
    FakeServer server;
    QTemporaryDir dir;
    TestServices services;
    std::unique_ptr<SessionController> session;
    MessageHost messages;
    ViewHarness view{{1000, 800}};
    QObject* root = nullptr;
    PriceImportPageModel* model = nullptr;
};

}  // namespace

TEST(PriceImportPageTest, ATenMegabyteFileIsPreviewedAndImportedWithTheSameBody) {
    ImportView page;
    page.server.on("POST", "catalog/import",
                   FakeResponse::json({{"duplicate", false}, {"productCount", 12}}));
    ASSERT_TRUE(page.load());
    // The third history record appearing means all three records have been shown.
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-record-2")));
    EXPECT_EQ(page.model->history()->value().toList().at(0).toMap().value(QStringLiteral("title")),
              QStringLiteral("Mart.xlsx"));
    // A record without sourceName falls back to "Fiyat listesi", and a null createdAt becomes "—".
    EXPECT_EQ(page.model->history()->value().toList().at(1).toMap().value(QStringLiteral("title")),
              QStringLiteral("Fiyat listesi"));
    EXPECT_EQ(page.model->history()->value().toList().at(1).toMap().value(QStringLiteral("subtitle")),
              QStringLiteral("—"));
    // A numeric sourceName is shown as its digits.
    EXPECT_EQ(page.model->history()->value().toList().at(2).toMap().value(QStringLiteral("title")),
              QStringLiteral("42"));
    EXPECT_EQ(page.model->subtitle(), QStringLiteral("Yeni listeyi önizleyin; ardından aktarımı onaylayın"));
    // The request list is cleared here, so the checks below see only the traffic caused by the
    // pick.
    page.server.clearRequests();

    // The file is exactly at the size limit, which is the largest size that is still accepted.
    page.queueFile(QStringLiteral("Olimpia Mart.xlsx"), kPriceListMaxBytes);
    page.view.click(QStringLiteral("price-import-pick"));
    // spinUntil is used rather than a slower wait because of the upload size. The wait ends on
    // either a preview or an error, and the error text is printed if the assertion fails.
    ASSERT_TRUE(spinUntil([&] { return page.model->hasPreview() || !page.model->error().isEmpty(); }))
        << page.model->error().toStdString();
    ASSERT_EQ(page.services.fileDialogs->openCalls.size(), 1u);
    EXPECT_EQ(page.services.fileDialogs->openCalls[0].patterns, QStringList{QStringLiteral("*.xlsx")});
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-file")), QStringLiteral("Olimpia Mart.xlsx"));
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-counts")),
              QStringLiteral("3 katalog satırı · 12 fiyat/varyant kaydı"));
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-issue-count")),
              QStringLiteral("1 inceleme uyarısı"));
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-issue-0")), QStringLiteral("Satır 7 : Kod yok"));
    page.view.screenshot(QStringLiteral("price-import-preview"));

    // A pick sends exactly two requests: first the location context, then the preview.
    const auto requests = page.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/context");
    EXPECT_EQ(requests[1].path, "/api/catalog/preview");
    // The body is built by hand with "name" before "data", so it also checks the key order of the
    // upload.
    const std::string expected = R"({"name":"Olimpia Mart.xlsx","data":")" +
                                 QByteArray(kPriceListMaxBytes, 'x').toBase64().toStdString() + R"("})";
    // EXPECT_TRUE on == prints only the size of the body when it fails, instead of a body of
    // several megabytes.
    EXPECT_TRUE(requests[1].body == expected) << requests[1].body.size();

    // The confirmation text reuses productCount 12 from the preview.
    page.view.click(QStringLiteral("price-import-confirm"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("confirm-yes")));
    EXPECT_EQ(page.view.text(QStringLiteral("confirm-message")),
              QStringLiteral(
                  "12 fiyat/varyant kaydı aktarılacak. Fiziksel stok ve raf adetleri değişmeyecek. Çakışan "
                  "fiyatlar satışa kapalı kalacak."));
    page.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(spinUntil([&] { return page.messages.showing(); }));
    EXPECT_EQ(page.messages.current(), QStringLiteral("12 varyant aktarıldı."));
    // A successful import clears the preview.
    EXPECT_FALSE(page.model->hasPreview());
    const auto imports = page.server.requestsTo("POST", "catalog/import");
    ASSERT_EQ(imports.size(), 1u);
    // The import repeats the preview body byte for byte.
    EXPECT_TRUE(imports[0].body == expected);
    EXPECT_EQ(page.server.count("GET", "catalog/imports"), 0u);  // the history is not reloaded
    // The import leaves nothing queued in the session's pending operations.
    EXPECT_TRUE(page.session->pendingOperationsVariant().isEmpty());
}

TEST(PriceImportPageTest, OneByteOverTheLimitIsRefusedWithoutARequestAndCancelChangesNothing) {
    ImportView page;
    ASSERT_TRUE(page.load());
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-record-0")));
    // A small file is previewed first, so there is an earlier preview that the refused file must
    // leave in place.
    page.queueFile(QStringLiteral("small.xlsx"), 10);
    page.view.click(QStringLiteral("price-import-pick"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-confirm")));
    page.server.clearRequests();

    // The file is one byte over the limit. It is refused on the client, before any request is
    // sent, not even the context request.
    page.queueFile(QStringLiteral("big.xlsx"), kPriceListMaxBytes + 1);
    page.view.click(QStringLiteral("price-import-pick"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-error")), kPriceListTooLargeText);
    EXPECT_TRUE(page.server.requests().empty());
    // The refusal sets only the error; the earlier preview and its file name stay.
    EXPECT_TRUE(page.model->hasPreview());
    EXPECT_EQ(page.model->fileName(), QStringLiteral("small.xlsx"));

    page.view.click(QStringLiteral("price-import-pick"));  // nothing queued: the dialog is cancelled
    // There are three dialog calls: two picks with a queued answer and the cancelled one.
    EXPECT_EQ(page.services.fileDialogs->openCalls.size(), 3u);
    // A cancel keeps the earlier error text as it is.
    EXPECT_EQ(page.model->error(), kPriceListTooLargeText);
    EXPECT_TRUE(page.model->hasPreview());
    EXPECT_TRUE(page.server.requests().empty());
}

TEST(PriceImportPageTest, FailuresShowInTheUploadCard) {
    ImportView page;
    // The context answers without a name. The pick then stops with "Konum bulunamadı." and never
    // posts a preview.
    page.server.on("GET", "context", FakeResponse::json(Json::object()));
    ASSERT_TRUE(page.load());
    page.queueFile(QStringLiteral("a.xlsx"), 3);
    page.view.click(QStringLiteral("price-import-pick"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("price-import-error")), QStringLiteral("Konum bulunamadı."));
    EXPECT_EQ(page.server.count("POST", "catalog/preview"), 0u);
    EXPECT_FALSE(page.model->busy());

    page.server.on("GET", "context", FakeResponse::json({{"name", "Merkez"}}));
    // A preview that answers with an array instead of an object is reported as kBadAnswerText.
    page.server.on("POST", "catalog/preview", FakeResponse::json(Json::array()));
    page.queueFile(QStringLiteral("a.xlsx"), 3);
    page.view.click(QStringLiteral("price-import-pick"));
    // The wait covers both the request count and busy() turning false, so the error is read only
    // after the request has finished.
    ASSERT_TRUE(page.view.waitFor(
        [&] { return page.server.count("POST", "catalog/preview") == 1 && !page.model->busy(); }));
    EXPECT_EQ(page.model->error(), kBadAnswerText);

    // A duplicate clears the preview; a failed import keeps it for another try.
    page.server.on("POST", "catalog/preview", FakeResponse::json(ImportView::preview()));
    page.queueFile(QStringLiteral("a.xlsx"), 3);
    page.view.click(QStringLiteral("price-import-pick"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("price-import-confirm")));
    // A 500 answer shows its "message" field as the error.
    page.server.on("POST", "catalog/import", FakeResponse::json({{"message", "Aktarım başarısız."}}, 500));
    page.view.click(QStringLiteral("price-import-confirm"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("confirm-yes")));
    page.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(
        page.view.waitFor([&] { return page.model->error() == QStringLiteral("Aktarım başarısız."); }));
    // The preview and the confirm button stay after a failed import, so the same file can be
    // imported again.
    EXPECT_TRUE(page.model->hasPreview());
    EXPECT_NE(page.view.find(QStringLiteral("price-import-confirm"), true), nullptr);

    // A duplicate shows its own message, clears the preview and clears the earlier error.
    page.server.on("POST", "catalog/import", FakeResponse::json({{"duplicate", true}, {"productCount", 0}}));
    page.view.click(QStringLiteral("price-import-confirm"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("confirm-yes")));
    page.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(page.view.waitFor([&] { return page.messages.showing(); }));
    EXPECT_EQ(page.messages.current(), QStringLiteral("Bu dosya zaten aktarılmış."));
    EXPECT_FALSE(page.model->hasPreview());
    EXPECT_EQ(page.model->error(), QString());
    const auto imports = page.server.requestsTo("POST", "catalog/import");
    ASSERT_EQ(imports.size(), 2u);
    // Both imports send the same body: the three 'x' bytes that queueFile wrote, in Base64.
    EXPECT_EQ(imports[0].body, imports[1].body);
    EXPECT_EQ(imports[0].body, R"({"name":"a.xlsx","data":"eHh4"})");
}

TEST(PriceImportPageTest, WhoSeesWhat) {
    // A user without catalog.manage sees only the history and its read-only subtitle; the upload
    // card is not there.
    ImportView reader({"catalog.read"});
    ASSERT_TRUE(reader.load());
    ASSERT_TRUE(reader.view.waitForItem(QStringLiteral("price-import-record-0")));
    EXPECT_EQ(reader.model->subtitle(), QStringLiteral("Aktarılan fiyat listeleri"));
    EXPECT_EQ(reader.view.find(QStringLiteral("price-import-upload"), true), nullptr);

    ImportView workshop;
    // This route is registered after sign-in. Only refreshIdentity reads it, and it takes away
    // price authority while keeping both catalogue permissions.
    workshop.server.on(
        "GET", "access",
        FakeResponse::json({{"permissions", {"catalog.read", "catalog.manage"}}, {"priceAuthority", false}}));
    awaitTask(workshop.session->refreshIdentity());
    ASSERT_FALSE(workshop.session->priceAuthority());
    ASSERT_TRUE(workshop.load());
    ASSERT_TRUE(workshop.view.waitForItem(QStringLiteral("price-import-workshop-note")));
    // Without price authority, the pick button is still shown but disabled, and a note explains
    // why.
    EXPECT_FALSE(workshop.view.property(QStringLiteral("price-import-pick"), "enabled").toBool());
    workshop.view.screenshot(QStringLiteral("price-import-workshop"));
}
