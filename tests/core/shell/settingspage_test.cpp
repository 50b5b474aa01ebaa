// The profile and system page: cards by permission, the exports, the backups and the resolution of
// writes whose outcome is uncertain, against the fake server.
#include <gtest/gtest.h>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/forms/formatters.h"
#include "core/forms/messagehost.h"
#include "core/net/operationjournal.h"
#include "core/net/outcome.h"
#include "core/shell/pageregistry.h"
#include "core/shell/settingspagemodel.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

namespace {

// A UUID used as an operationId. Its first eight characters, "0f8fad5b", show up in the titles of
// pending entries.
const QString kId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

struct SettingsView {
    // signedIn is built from server. server is declared before signedIn, and members are built in
    // declaration order, so server already exists. Reordering the members would hand signedIn an
    // unbuilt server.
    explicit SettingsView(const std::vector<std::string>& grants, const std::string& role = "OWNER")
        : signedIn(server, role, grants) {
        messages.setClock(&signedIn.services.clock);
        // Every page load gets a backups status to fetch. This one is "healthy" with no last
        // success time.
        server.on(
            "GET", "backups/status",
            FakeResponse::json({{"state", "healthy"}, {"lastSuccessAt", nullptr}, {"intervalMinutes", 60}}));
    }
    // Loads the page with the session and the message host as its initial properties. model is
    // null when loading fails, so tests assert on the returned page first.
    QObject* load() {
        QObject* page = view.load(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Core/SettingsPage.qml")),
                                  {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                   {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        model = page ? page->findChild<SettingsPageModel*>() : nullptr;
        return page;
    }
    bool shown(const char* name) { return view.find(QString::fromLatin1(name), true) != nullptr; }
    // Adds an entry through the session's own journal call. The entry is then stored the same way
    // a real write would store it.
    void journal(const QString& path, const nlohmann::ordered_json& payload) {
        awaitTask(signedIn.session->journalAdd(path, payload));
    }
    // Stores value under key and reads the identity again, as a new sign-in would.
    void storeAndRefresh(const QString& key, const QString& value) {
        signedIn.services.store->values.insert(key, value);
        awaitTask(signedIn.session->refreshIdentity());
        // The requests made while refreshing are dropped, so later counts and request lists hold
        // only what the test caused.
        server.clearRequests();
    }
    // attempt turns a failing request into an Outcome that is not ok, so failures are returned and
    // not thrown.
    Outcome<Json> post(FixedPath path, const Json& body) {
        QCoro::Task<Json> sending =
            signedIn.session->apiClient().apiRequest(QStringLiteral("POST"), path, body);
        return awaitTask(attempt(std::move(sending)));
    }
    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view;
    SettingsPageModel* model = nullptr;
};

}  // namespace

TEST(SettingsPageTest, CardsFollowThePermissions) {
    struct Case {
        std::string role;
        std::vector<std::string> grants;
        bool all;
    };
    const std::vector<std::string> all = {"currentAccount.mutate", "user.manage", "session.manage"};
    // Three cases: an OWNER with no grants, a PERSONEL with no grants, and an OWNER with all three
    // grants. Only the last should see the guarded cards.
    for (const Case& c : {Case{"OWNER", {}, false}, Case{"PERSONEL", {}, false}, Case{"OWNER", all, true}}) {
        SCOPED_TRACE(c.role + (c.all ? " with all grants" : " without grants"));
        SettingsView s(c.grants, c.role);
        // A journal of the same user under another server: collected for an OWNER only.
        s.storeAndRefresh(OperationJournal::storageKey(QStringLiteral("https://eski.example"), Json("u-1")),
                          QStringLiteral(R"([{"path":"sales","payload":{"operationId":"op-1"}}])"));
        ASSERT_NE(s.load(), nullptr);
        EXPECT_EQ(s.view.text(QStringLiteral("page-header-title")), QStringLiteral("Profilim ve sistem"));
        EXPECT_TRUE(s.shown("settings-account"));
        EXPECT_EQ(s.view.text(QStringLiteral("settings-username")), QStringLiteral("ayse"));
        EXPECT_TRUE(s.shown("update-status-card"));
        EXPECT_TRUE(s.shown("platform-managed-accounts"));
        // The journal stored under another server's key must not show up as pending or unreadable.
        // It belongs only in the earlier-journals card.
        EXPECT_FALSE(s.shown("settings-pending"));
        EXPECT_FALSE(s.shown("settings-unreadable-journal"));
        EXPECT_EQ(s.shown("settings-payment-accounts"), c.all);
        EXPECT_EQ(s.shown("settings-data-export"), c.all);
        EXPECT_EQ(s.shown("settings-backups"), c.all);
        EXPECT_EQ(s.shown("settings-sessions-open"), c.all);
        EXPECT_EQ(s.shown("settings-earlier-journals"), c.all);
        if (c.all) {
            // The backup card fills in after the status request, so this waits for the first line.
            // With the healthy status set in SettingsView, that line says the last encrypted
            // backup was verified.
            ASSERT_TRUE(s.view.waitForItem(QStringLiteral("settings-backup-line-0")));
            EXPECT_EQ(s.view.text(QStringLiteral("settings-backup-line-0")),
                      QStringLiteral("Son şifreli yedek doğrulandı."));
            s.view.screenshot(QStringLiteral("settings-owner"));
        } else {
            // After 50 ms with no backups card, the status must never have been requested. The
            // fetch is tied to that card being shown.
            QTest::qWait(50);
            EXPECT_EQ(s.server.count("GET", "backups/status"), 0u);
        }
    }
}

TEST(SettingsPageTest, BackupLines) {
    struct Case {
        nlohmann::ordered_json status;
        QStringList lines;
    };
    // The first case has no interval and no cloud object, so it gets a line saying backups are not
    // set up and a line saying the cloud copy is not linked. The second case's interval of 60
    // gives "Aralık: 60 dakika". The third case gives cloud as a bare string and not an object,
    // and this yields the not-linked line.
    const Case cases[] = {
        {{{"state", "paused"}},
         {"Bu sunucuda otomatik yedek durumu yapılandırılmamış.", "R2 bulut yedeği henüz bağlanmadı."}},
        {{{"state", "overdue"}, {"intervalMinutes", 60}, {"cloud", {{"state", "pending"}}}},
         {"Yedek gecikmiş veya henüz doğrulanmamış. Kontrol edin.",
          QStringLiteral("Aralık: 60 dakika · Bilgisayar ve Docker açık olmalıdır."),
          "R2 bulut kopyası hazırlanıyor."}},
        {{{"state", "failed"}, {"cloud", "verified"}},
         {"Son yedek denemesi başarısız. Docker ve disk alanını kontrol edin.",
          "R2 bulut yedeği henüz bağlanmadı."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPageModel::backupLinesFor(c.status), c.lines);
    }
}

TEST(SettingsPageTest, SonucuSorgulaRemovesAFoundOperationAndResendsAMissingOneUnchanged) {
    SettingsView s({});
    // The operationId is 11111111-…. The server will say this entry was found, so it is removed
    // without a resend.
    const nlohmann::ordered_json found = {{"operationId", "11111111-2222-4333-8444-555555555555"}, {"a", 1}};
    const nlohmann::ordered_json missing = {{"operationId", kId.toStdString()}, {"saleLines", {1, 2}}};
    // Two writes of one kind under two identifiers, as an earlier version of the app could leave them.
    const nlohmann::ordered_json stored = nlohmann::ordered_json::array(
        {{{"method", "POST"}, {"path", "sales"}, {"payload", found}},
         {{"method", "POST"}, {"path", "customer-files"}, {"payload", missing}}});
    // Each entry is written straight into storage with method, path and payload. The refresh then
    // loads it as the session's pending journal.
    s.storeAndRefresh(s.signedIn.session->journalStorageKey(), QString::fromStdString(stored.dump()));
    ASSERT_NE(s.load(), nullptr);
    ASSERT_TRUE(s.shown("settings-pending"));
    // A title is the path, then " · ", then the first eight characters of the operationId.
    EXPECT_EQ(s.view.text(QStringLiteral("settings-pending-title-0")), QStringLiteral("sales · 11111111"));
    EXPECT_EQ(s.view.text(QStringLiteral("settings-pending-title-1")),
              QStringLiteral("customer-files · 0f8fad5b"));

    // Resolving first asks GET operations/<id>. "found": true means the write already landed, so
    // the entry is dropped with no POST.
    s.server.on("GET", "operations/11111111-2222-4333-8444-555555555555",
                FakeResponse::json({{"found", true}}));
    s.view.click(QStringLiteral("settings-pending-resolve-0"));
    ASSERT_TRUE(s.view.waitFor([&] { return s.signedIn.session->pendingOperations().size() == 1; }));
    EXPECT_EQ(s.messages.current(),
              QStringLiteral("İşlem sunucuda kesinleşmiş. İlgili listede görebilirsiniz."));
    s.messages.dismiss();

    // After the first entry is removed, the customer-files entry moves to index 0. That is why the
    // same resolve button is clicked again.
    s.server.on("GET", "operations/" + kId.toStdString(), FakeResponse::json({{"found", false}}));
    s.server.on("POST", "customer-files", FakeResponse::json({{"id", "f-1"}}));
    s.view.click(QStringLiteral("settings-pending-resolve-0"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
    // "found": false does not resend on its own. A confirmation is asked first, and until the
    // answer the entry stays in the journal.
    EXPECT_EQ(s.view.text(QStringLiteral("confirm-message")),
              QStringLiteral(
                  "Bu işlem sunucuda henüz bulunamadı. Aynı kimlik ve verilerle yeniden gönderilsin mi?"));
    EXPECT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
    s.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(
        s.view.waitFor([&] { return s.messages.current() == QStringLiteral("İşlem kesinleştirildi."); }));
    const auto posts = s.server.requestsTo("POST", "customer-files");
    ASSERT_EQ(posts.size(), 1u);
    // The resent body is the stored payload byte for byte, with the same operationId, so the
    // server can match it to the first attempt.
    EXPECT_EQ(posts[0].body, missing.dump());
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
    EXPECT_FALSE(s.shown("settings-pending"));
}

TEST(SettingsPageTest, NothingIsRemovedWithoutTheServersWord) {
    SettingsView s({});
    const nlohmann::ordered_json payload = {{"operationId", kId.toStdString()}, {"b", 2}};
    // Uses the session's journal call, so the entry is stored in the same form as a real uncertain
    // write.
    s.journal(QStringLiteral("sales"), payload);
    ASSERT_NE(s.load(), nullptr);
    struct Case {
        const char* name;
        FakeResponse answer;
        bool confirms;
    };
    // A 503 ends the lookup with the server's message. A "found": false lookup whose resend is
    // declined also ends without change. In both cases the entry must stay.
    const Case cases[] = {
        {"server error", FakeResponse::json({{"message", "Sunucu meşgul."}}, 503), false},
        {"declined resend", FakeResponse::json({{"found", false}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets a new answer on the same lookup route before the click.
        s.server.on("GET", "operations/" + kId.toStdString(), c.answer);
        s.view.click(QStringLiteral("settings-pending-resolve-0"));
        if (std::string(c.name) == "declined resend") {
            ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-no")));
            s.view.click(QStringLiteral("confirm-no"));
        } else {
            ASSERT_TRUE(
                s.view.waitFor([&] { return s.messages.current() == QStringLiteral("Sunucu meşgul."); }));
            s.messages.dismiss();
        }
        // The checks wait for the model to go idle, so the resolution has ended before the journal
        // size is read.
        ASSERT_TRUE(s.view.waitFor([&] { return !s.model->busy(); }));
        EXPECT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
    }
    // Neither case may send the stored sale.
    EXPECT_EQ(s.server.count("POST", "sales"), 0u);
}

TEST(SettingsPageTest, OnlySafeEntriesAreResent) {
    auto entry = [](const std::string& method, const std::string& path, const std::string& id) {
        return nlohmann::ordered_json{{"method", method}, {"path", path}, {"payload", {{"operationId", id}}}};
    };
    const std::string id = kId.toStdString();
    // Accepted: POST to "sales" and PATCH to "customer-files/f-1", each with a UUID operationId.
    EXPECT_TRUE(SettingsPageModel::resendable(entry("POST", "sales", id)));
    EXPECT_TRUE(SettingsPageModel::resendable(entry("PATCH", "customer-files/f-1", id)));
    // Rejected: DELETE, an id that is not a UUID, a path with the /api prefix, a full URL, a path
    // with dot segments, a path with a query string, auth/logout, and PATCH on "sales". The check
    // looks at the method and the path together, not at each one alone.
    EXPECT_FALSE(SettingsPageModel::resendable(entry("DELETE", "sales", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "sales", "not-a-uuid")));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "/api/sales", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "https://elsewhere/x", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "sales/../auth/logout", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "sales?x=1", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("POST", "auth/logout", id)));
    EXPECT_FALSE(SettingsPageModel::resendable(entry("PATCH", "sales", id)));
}

// Entries edited by hand into the protected storage: only the app's own kind of write is sent again;
// the others are shown with why, saved to a file and discarded after a confirmation, never sent.
TEST(SettingsPageTest, OnlyTheAppsOwnKindsOfWriteAreResent) {
    SettingsView s({});
    struct Case {
        const char* method;
        std::string path;
        std::string id;
        bool known;
    };
    // The first four entries are writes the resend rule rejects. Only the last, POST "sales" with
    // kId, is one the app resends.
    const Case cases[] = {
        {"POST", "auth/sessions/3f2504e0-4f89-41d3-9a0c-0305e82c3301/revoke",
         "11111111-1111-4111-8111-111111111111", false},
        {"POST", "devices/register", "22222222-2222-4222-8222-222222222222", false},
        {"POST", "auth/logout", "33333333-3333-4333-8333-333333333333", false},
        {"PATCH", "sales", "44444444-4444-4444-8444-444444444444", false},
        {"POST", "sales", kId.toStdString(), true},
    };
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const Case& c : cases) {
        entries.push_back(
            {{"method", c.method}, {"path", c.path}, {"payload", {{"operationId", c.id}, {"n", 1}}}});
    }
    s.storeAndRefresh(s.signedIn.session->journalStorageKey(), QString::fromStdString(entries.dump()));
    s.server.expectUnknown(true);
    s.server.on("GET", "operations/" + kId.toStdString(), FakeResponse::json({{"found", false}}));
    s.server.on("POST", "sales", FakeResponse::json({{"id", "sale-1"}}));
    ASSERT_NE(s.load(), nullptr);
    // All five are loaded as pending, including the four that will never be sent.
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 5u);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].path);
        const QString n = QString::number(i);
        // Entries the app knows get a resolve button. Foreign entries get export and discard
        // buttons and a note in their place.
        EXPECT_EQ(s.shown(("settings-pending-resolve-" + n).toLatin1().constData()), cases[i].known);
        EXPECT_EQ(s.shown(("settings-pending-export-" + n).toLatin1().constData()), !cases[i].known);
        EXPECT_EQ(s.shown(("settings-pending-discard-" + n).toLatin1().constData()), !cases[i].known);
        EXPECT_EQ(s.view.text("settings-pending-note-" + n),
                  cases[i].known
                      ? QString()
                      : QStringLiteral("Bu kayıt uygulamanın kendi işlemlerinden biri değil; sunucuya "
                                       "gönderilmez. Dışa aktarıp silebilirsiniz."));
        // Resolving one all the same (its button is hidden) sends nothing and says why.
        if (!cases[i].known) {
            // This calls the model directly, bypassing the hidden button. The message must match
            // the note, and the empty request list after the loop shows nothing was sent.
            s.model->resolve(i);
            EXPECT_EQ(s.messages.current(), s.view.text("settings-pending-note-" + n));
            s.messages.dismiss();
        }
    }
    s.view.screenshot(QStringLiteral("settings-pending-foreign"));
    EXPECT_TRUE(s.server.requests().empty());

    // One is saved to a file as it is stored.
    auto& dialogs = *s.signedIn.services.fileDialogs;
    const QString file = s.signedIn.tempDir.filePath(QStringLiteral("entry.json"));
    // The fake dialog answers the next save with this path.
    dialogs.saveAnswers.push_back(file);
    s.view.click(QStringLiteral("settings-pending-export-2"));
    ASSERT_TRUE(s.view.waitFor(
        [&] { return s.messages.current() == QStringLiteral("İşlem kaydı dışa aktarıldı."); }));
    s.messages.dismiss();
    // The proposed name is built from the first eight characters of entry 2's operationId:
    // 33333333 gives "pelvoran-islem-33333333.json".
    EXPECT_EQ(dialogs.saveCalls.back().proposedName, QStringLiteral("pelvoran-islem-33333333.json"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file holds the stored entry exactly: method, path and payload, in compact JSON form.
    EXPECT_EQ(saved.readAll().toStdString(), entries[2].dump());

    // Discarding asks first; declining keeps the entry.
    s.view.click(QStringLiteral("settings-pending-discard-0"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-no")));
    s.view.click(QStringLiteral("confirm-no"));
    ASSERT_TRUE(s.view.waitFor([&] { return !s.model->busy(); }));
    // The next click needs the previous confirmation gone first. Without this wait, confirm-yes
    // below could match the old dialog.
    ASSERT_TRUE(s.view.waitForGone(QStringLiteral("confirm-dialog")));
    EXPECT_EQ(s.signedIn.session->pendingOperations().size(), 5u);
    // Each pass discards index 0. The revoke, devices/register and auth/logout entries go in that
    // order, which leaves PATCH "sales" at 0 and POST "sales" at 1.
    for (int left = 4; left > 1; --left) {
        s.view.click(QStringLiteral("settings-pending-discard-0"));
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
        s.view.click(QStringLiteral("confirm-yes"));
        ASSERT_TRUE(
            s.view.waitFor([&] { return s.signedIn.session->pendingOperations().size() == size_t(left); }));
        EXPECT_EQ(s.messages.current(), QStringLiteral("Kayıt işlem günlüğünden silindi."));
        s.messages.dismiss();
        ASSERT_TRUE(s.view.waitForGone(QStringLiteral("confirm-dialog")));
    }
    EXPECT_TRUE(s.server.requests().empty());

    // The app's own write, last in the list, is resent unchanged; the other left is never sent.
    ASSERT_EQ(JournalEntry::path(s.signedIn.session->pendingOperations()[1]), QStringLiteral("sales"));
    s.view.click(QStringLiteral("settings-pending-resolve-1"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
    s.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(
        s.view.waitFor([&] { return s.messages.current() == QStringLiteral("İşlem kesinleştirildi."); }));
    // Exactly two requests are expected: the lookup for kId, then the resend. The PATCH entry adds
    // none.
    const auto seen = s.server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/api/operations/" + kId.toStdString());
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, "/api/sales");
    // The resent body is the stored payload, compared with the same compact dump used to store it.
    EXPECT_EQ(seen[1].body, entries[4]["payload"].dump());
    // The list follows the journal after the message; what stays is the one never sent.
    ASSERT_TRUE(s.view.waitFor([&] {
        const auto left = s.signedIn.session->pendingOperations();
        return left.size() == 1u && JournalEntry::method(left[0]) == QStringLiteral("PATCH");
    }));
    EXPECT_EQ(s.server.requests().size(), 2u);
}

// A resend the server refuses for good (404, 405, 410) is never accepted later: the user is told why and
// may discard it after a confirmation.
TEST(SettingsPageTest, ALastingRefusalCanBeDiscardedAfterAConfirmation) {
    // Each of the three statuses gets a fresh view and server, so counts from one pass don't carry
    // into the next.
    for (const int status : {404, 405, 410}) {
        SCOPED_TRACE(status);
        SettingsView s({});
        s.journal(QStringLiteral("customer-files/f-1/payments"),
                  {{"operationId", kId.toStdString()}, {"n", 1}});
        s.server.on("GET", "operations/" + kId.toStdString(), FakeResponse::json({{"found", false}}));
        s.server.on("POST", "customer-files/f-1/payments", FakeResponse::json({{"error", "x"}}, status));
        ASSERT_NE(s.load(), nullptr);
        // For example, status 404 fills %1 to give "(HTTP 404)". The same text starts both the
        // confirmation and the note that follows.
        const QString why = QStringLiteral(
                                "Sunucu bu işlemi kalıcı olarak reddetti (HTTP %1); aynı kayıt yeniden "
                                "gönderilse de kabul edilmez.")
                                .arg(status);

        s.view.click(QStringLiteral("settings-pending-resolve-0"));
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
        s.view.click(QStringLiteral("confirm-yes"));
        const QString asked = why + " Kayıt işlem günlüğünden silinsin mi?";
        // The resend's refusal opens a second confirmation in place of the first. The wait is on
        // its text, and on failure the current message is printed to help find the cause.
        ASSERT_TRUE(s.view.waitFor([&] {
            QObject* message = s.view.find(QStringLiteral("confirm-message"));
            return message && message->property("text").toString() == asked;
        })) << s.messages.current().toStdString();
        // Declining keeps the entry. Its note then adds that it can be discarded, and the discard
        // button appears.
        s.view.click(QStringLiteral("confirm-no"));
        ASSERT_TRUE(s.view.waitFor([&] { return !s.model->busy(); }));
        ASSERT_TRUE(s.view.waitForGone(QStringLiteral("confirm-dialog")));
        EXPECT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
        EXPECT_EQ(s.view.text(QStringLiteral("settings-pending-note-0")), why + " Kaydı silebilirsiniz.");
        ASSERT_TRUE(s.shown("settings-pending-discard-0"));

        s.view.click(QStringLiteral("settings-pending-discard-0"));
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
        s.view.click(QStringLiteral("confirm-yes"));
        ASSERT_TRUE(s.view.waitFor([&] { return s.signedIn.session->pendingOperations().empty(); }));
        EXPECT_EQ(s.messages.current(), QStringLiteral("Kayıt işlem günlüğünden silindi."));
        // There was a single POST, so the lasting refusal is never retried. The entry is only
        // removed by the confirmed discard.
        EXPECT_EQ(s.server.count("POST", "customer-files/f-1/payments"), 1u);
    }
}

TEST(SettingsPageTest, TheExportIsSavedOnlyWhenAFileWasChosen) {
    SettingsView s({"user.manage"});
    const nlohmann::ordered_json exported = {{"products", {1, 2}},
                                             {"sales", nlohmann::ordered_json::array()}};
    s.server.on("GET", "export", FakeResponse::json(exported));
    ASSERT_NE(s.load(), nullptr);
    auto& dialogs = *s.signedIn.services.fileDialogs;

    // nullopt stands for a cancelled save dialog. After it, no file is written and no message is
    // shown.
    dialogs.saveAnswers.push_back(std::nullopt);
    s.view.click(QStringLiteral("settings-data-export-save"));
    ASSERT_TRUE(s.view.waitFor([&] { return dialogs.saveCalls.size() == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(s.messages.current().isEmpty());
    // The proposed name holds the fake clock's time in milliseconds since the epoch, as
    // "pelvoran-<ms>.json".
    EXPECT_EQ(dialogs.saveCalls[0].proposedName,
              QStringLiteral("pelvoran-%1.json").arg(s.signedIn.services.clock.now().toMSecsSinceEpoch()));

    const QString path = s.signedIn.tempDir.filePath(QStringLiteral("export.json"));
    dialogs.saveAnswers.push_back(path);
    s.view.click(QStringLiteral("settings-data-export-save"));
    ASSERT_TRUE(
        s.view.waitFor([&] { return s.messages.current() == QStringLiteral("Veriler dışa aktarıldı."); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the server's export in compact JSON form.
    EXPECT_EQ(file.readAll().toStdString(), exported.dump());
    // Two GET export requests are counted in all while the page was open for these two saves.
    EXPECT_EQ(s.server.count("GET", "export"), 2u);
}

TEST(SettingsPageTest, PaymentAccountsOpenThroughTheRegistry) {
    SettingsView s({"currentAccount.mutate"});
    ASSERT_NE(s.load(), nullptr);
    // As in a build without the sales area.
    const std::optional<QUrl> real = registeredDialog(QStringLiteral("payment-destinations-dialog"));
    registerDialog(QStringLiteral("payment-destinations-dialog"), QUrl());
    s.view.click(QStringLiteral("settings-payment-accounts-open"));
    EXPECT_EQ(s.messages.current(), QStringLiteral("Ödeme hesapları bu kurulumda açılamıyor."));

    QTemporaryDir dir;
    const QString qml = dir.filePath(QStringLiteral("TestDestinations.qml"));
    QFile file(qml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal dialog that shows the username of the session it receives. Its label proves the
    // page passes its own session to the dialog it opens.
    file.write(
        "import QtQuick\nimport QtQuick.Controls\nimport Pelvoran.Core\n"
        "Dialog { objectName: \"test-destinations\"; property SessionController session\n"
        "  Label { objectName: \"test-destinations-user\"; text: session ? session.username : \"\" } }\n");
    file.close();
    registerDialog(QStringLiteral("payment-destinations-dialog"), QUrl::fromLocalFile(qml));
    s.view.click(QStringLiteral("settings-payment-accounts-open"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("test-destinations-user")));
    EXPECT_EQ(s.view.text(QStringLiteral("test-destinations-user")), QStringLiteral("ayse"));
    // Puts back the earlier registration, or an empty URL if there was none, so later tests see
    // the registry as before.
    registerDialog(QStringLiteral("payment-destinations-dialog"), real.value_or(QUrl()));
}

TEST(SettingsPageTest, AnEntryWhoseAttachmentCannotBeReadIsNotResent) {
    SettingsView s({});
    const nlohmann::ordered_json payload = {{"operationId", kId.toStdString()},
                                            {"photo", {{"name", "cam.jpg"}, {"data", "AAAA"}}}};
    // The payload's photo data is kept in a media file beside the journal. The file is deleted
    // below.
    s.journal(QStringLiteral("customer-files/f-1/assets"), payload);
    const QString key = s.signedIn.session->journalStorageKey();
    // Deleting the media file and refreshing makes the entry's attachment unreadable, while the
    // entry itself stays in the journal.
    ASSERT_TRUE(QFile::remove(s.signedIn.session->mediaStore().mediaFileFor(key, kId)));
    awaitTask(s.signedIn.session->refreshIdentity());
    ASSERT_NE(s.load(), nullptr);

    s.server.on("GET", "operations/" + kId.toStdString(), FakeResponse::json({{"found", false}}));
    s.view.click(QStringLiteral("settings-pending-resolve-0"));
    ASSERT_TRUE(s.view.waitFor([&] { return !s.messages.current().isEmpty(); }));
    // The attachment is checked before any confirmation. The message appears, no dialog opens, no
    // POST is sent, and the entry stays.
    EXPECT_EQ(s.messages.current(),
              QStringLiteral("Yerel dosya yüklemesi okunamıyor. Bu kaydı yeniden göndermeden önce dosyayı ve "
                             "işlem kimliğini kontrol edin."));
    EXPECT_EQ(s.view.find(QStringLiteral("confirm-dialog"), true), nullptr);
    EXPECT_EQ(s.server.count("POST", "customer-files/f-1/assets"), 0u);
    EXPECT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
}

TEST(SettingsPageTest, AnUnreadableJournalIsShownExportedAndDiscardedAfterAConfirmation) {
    SettingsView s({}, "PERSONEL");
    const QString key = s.signedIn.session->journalStorageKey();
    // The JSON array is never closed, so the stored journal cannot be parsed.
    const QString raw = QStringLiteral(R"([{"path":"sales","payload":{"operationId":"op-7")");
    s.storeAndRefresh(key, raw);
    const Json sale = {{"operationId", kId.toStdString()}, {"quantity", 1}};
    s.server.on("POST", "sales", FakeResponse::json({{"id", "sale-1"}}));

    // While the session's journal cannot be read, a new write is refused before any request is
    // made.
    Outcome<Json> refused = s.post("sales", sale);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorText(), QStringLiteral("Bekleyen işlemler okunamadı."));
    EXPECT_EQ(s.server.count("POST", "sales"), 0u);

    ASSERT_NE(s.load(), nullptr);
    ASSERT_TRUE(s.shown("settings-unreadable-journal"));
    EXPECT_EQ(s.view.text(QStringLiteral("settings-unreadable-journal-text")), raw);
    // Discard stays disabled until the raw text has been saved to a file.
    EXPECT_FALSE(s.view.property(QStringLiteral("settings-unreadable-journal-discard"), "enabled").toBool());

    // Nothing is discarded before the text was saved to a file the user chose.
    auto& dialogs = *s.signedIn.services.fileDialogs;
    // A cancelled save shows no message and leaves discard disabled.
    dialogs.saveAnswers.push_back(std::nullopt);
    s.view.click(QStringLiteral("settings-unreadable-journal-save"));
    ASSERT_TRUE(s.view.waitFor([&] { return dialogs.saveCalls.size() == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(s.messages.current().isEmpty());
    EXPECT_FALSE(s.view.property(QStringLiteral("settings-unreadable-journal-discard"), "enabled").toBool());

    const QString path = s.signedIn.tempDir.filePath(QStringLiteral("journal.txt"));
    dialogs.saveAnswers.push_back(path);
    s.view.click(QStringLiteral("settings-unreadable-journal-save"));
    ASSERT_TRUE(s.view.waitFor(
        [&] { return s.messages.current() == QStringLiteral("Okunamayan işlem günlüğü dışa aktarıldı."); }));
    s.messages.dismiss();
    // The proposed name for the unreadable journal is fixed and carries no identifier.
    EXPECT_EQ(dialogs.saveCalls[1].proposedName, QStringLiteral("pelvoran-okunamayan-islem-gunlugu.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), raw);
    ASSERT_TRUE(s.view.property(QStringLiteral("settings-unreadable-journal-discard"), "enabled").toBool());

    // Clicks discard, checks the confirmation text, gives the answer, then waits for the model to
    // go idle so the store can be inspected.
    auto discard = [&](const char* answer) {
        s.view.click(QStringLiteral("settings-unreadable-journal-discard"));
        ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
        EXPECT_EQ(s.view.text(QStringLiteral("confirm-message")),
                  QStringLiteral("Okunamayan işlem günlüğü silinsin mi? İçindeki kayıtlar yalnızca dışa "
                                 "aktardığınız dosyada kalır."));
        s.view.click(QString::fromLatin1(answer));
        ASSERT_TRUE(s.view.waitFor([&] { return !s.model->busy(); }));
    };
    discard("confirm-no");
    EXPECT_EQ(s.signedIn.services.store->values.value(key), raw);

    // Stored text that changed since it was shown is kept.
    s.signedIn.services.store->values.insert(key, QStringLiteral("{başka"));
    discard("confirm-yes");
    EXPECT_EQ(s.messages.current(), QStringLiteral("İşlem günlüğü bu arada değişti. Sayfayı yeniden açın."));
    s.messages.dismiss();
    EXPECT_EQ(s.signedIn.services.store->values.value(key), QStringLiteral("{başka"));
    EXPECT_TRUE(s.shown("settings-unreadable-journal"));

    // With the stored text matching the shown text again, the confirmed discard removes the key.
    s.signedIn.services.store->values.insert(key, raw);
    discard("confirm-yes");
    EXPECT_EQ(s.messages.current(),
              QStringLiteral("İşlem günlüğü silindi. Yeni işlemler yeniden kaydedilebilir."));
    EXPECT_FALSE(s.signedIn.services.store->values.contains(key));
    EXPECT_FALSE(s.shown("settings-unreadable-journal"));
    // No other journal is reported after the discard.
    EXPECT_TRUE(s.signedIn.session->otherJournals().empty());

    // Once the unreadable journal is gone, the same sale goes through. A successful write leaves
    // no pending entry.
    Outcome<Json> accepted = s.post("sales", sale);
    ASSERT_TRUE(accepted.ok()) << accepted.errorText().toStdString();
    EXPECT_EQ(s.server.count("POST", "sales"), 1u);
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

TEST(SettingsPageTest, ActiveSessionsAreListedAndRevoked) {
    SettingsView s({"session.manage"});
    // The id "s/1" contains a slash. The second session has a numeric id and a null user.
    const nlohmann::ordered_json first = {{"id", "s/1"},
                                          {"user", {{"username", "ayse"}}},
                                          {"device", {{"name", "KASA-01"}}},
                                          {"lastSeenAt", "2026-12-16T09:30:00Z"}};
    const nlohmann::ordered_json second = {{"id", 42},
                                           {"user", nullptr},
                                           {"device", {{"name", "Telefon"}}},
                                           {"lastSeenAt", "2026-12-15T18:05:00Z"}};
    s.server.on("GET", "auth/sessions", FakeResponse::json({first, second}));
    // The fake route is written with the plain slash. The request below must reach it with the
    // slash encoded.
    s.server.on("POST", "auth/sessions/s/1/revoke",
                FakeResponse::json({{"message", "Oturum bulunamadı."}}, 404));
    s.server.on("POST", "auth/sessions/42/revoke", FakeResponse::json({{"ok", true}}));
    ASSERT_NE(s.load(), nullptr);

    s.view.click(QStringLiteral("settings-sessions-open"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("active-session-title-1")));
    EXPECT_EQ(s.view.text(QStringLiteral("active-session-title-0")), QStringLiteral("ayse · KASA-01"));
    EXPECT_EQ(s.view.text(QStringLiteral("active-session-subtitle-0")),
              QStringLiteral("Son etkinlik ") + formatDateTime(Json("2026-12-16T09:30:00Z")));
    // The null user gives an empty name before " · ", so the title is just " · Telefon".
    EXPECT_EQ(s.view.text(QStringLiteral("active-session-title-1")), QStringLiteral(" · Telefon"));
    s.view.screenshot(QStringLiteral("settings-active-sessions"));

    // A failed revoke shows nothing, neither in the dialog nor in a message, and leaves the list as
    // it was.
    s.view.click(QStringLiteral("active-session-revoke-0"));
    // A failed revoke ends when the POST was made and the button is enabled again.
    ASSERT_TRUE(s.view.waitFor([&] {
        return s.server.count("POST", "auth/sessions/s/1/revoke") == 1u &&
               s.view.property(QStringLiteral("active-session-revoke-0"), "enabled").toBool();
    }));
    EXPECT_TRUE(s.messages.current().isEmpty());
    EXPECT_EQ(s.view.text(QStringLiteral("active-session-title-0")), QStringLiteral("ayse · KASA-01"));
    EXPECT_EQ(s.view.text(QStringLiteral("active-session-title-1")), QStringLiteral(" · Telefon"));
    EXPECT_EQ(s.view.find(QStringLiteral("active-session-title-2"), true), nullptr);
    QStringList shown;
    // Walks every item under the dialog's content and collects the text of the visible ones. The
    // check below uses this to confirm the server's "Oturum…" message appears nowhere.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->isVisible() && !item->property("text").toString().isEmpty()) {
            shown.append(item->property("text").toString());
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(
        s.view.find(QStringLiteral("active-sessions-dialog"))->property("contentItem").value<QQuickItem*>());
    EXPECT_EQ(shown.filter(QStringLiteral("Oturum")), QStringList()) << shown.join(u'|').toStdString();
    const auto failed = s.server.requestsTo("POST", "auth/sessions/s/1/revoke");
    ASSERT_EQ(failed.size(), 1u);
    // "s/1" is percent-encoded to "s%2F1", so it stays one path segment. The revoke is sent with
    // an empty body.
    EXPECT_EQ(failed[0].target, "/api/auth/sessions/s%2F1/revoke");
    EXPECT_TRUE(failed[0].body.empty());
    // After a failed revoke the list is not fetched again, and the failed revoke leaves no entry
    // in the journal.
    EXPECT_EQ(s.server.count("GET", "auth/sessions"), 1u);
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());

    // A successful revoke fetches the list again, and the list now holds only the first session.
    s.server.on("GET", "auth/sessions", FakeResponse::json({first}));
    s.view.click(QStringLiteral("active-session-revoke-1"));
    ASSERT_TRUE(s.view.waitForGone(QStringLiteral("active-session-title-1")));
    EXPECT_EQ(s.server.count("POST", "auth/sessions/42/revoke"), 1u);
    EXPECT_EQ(s.server.count("GET", "auth/sessions"), 2u);
    EXPECT_EQ(s.view.find(QStringLiteral("active-sessions-error"), true), nullptr);
    EXPECT_TRUE(s.messages.current().isEmpty());

    s.view.click(QStringLiteral("active-sessions-ok"));
    EXPECT_TRUE(s.view.waitForGone(QStringLiteral("active-sessions-dialog")));
}

TEST(SettingsPageTest, AnUncertainSaleIsResolvedFromThePage) {
    SettingsView s({});
    const Json sale = {{"operationId", kId.toStdString()}, {"productId", "p-1"}, {"quantity", 2}};
    // A 500 response leaves the sale's outcome unknown, so it is kept in the journal as pending.
    s.server.on("POST", "sales", FakeResponse::json({{"message", "Sunucu hatası."}}, 500));
    ASSERT_FALSE(s.post("sales", sale).ok());
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 1u);

    ASSERT_NE(s.load(), nullptr);
    ASSERT_TRUE(s.shown("settings-pending"));
    EXPECT_EQ(s.view.text(QStringLiteral("settings-pending-title-0")), QStringLiteral("sales · 0f8fad5b"));
    s.view.screenshot(QStringLiteral("settings-pending"));

    s.server.on("GET", "operations/" + kId.toStdString(), FakeResponse::json({{"found", false}}));
    s.server.on("POST", "sales", FakeResponse::json({{"id", "sale-1"}}));
    s.view.click(QStringLiteral("settings-pending-resolve-0"));
    ASSERT_TRUE(s.view.waitForItem(QStringLiteral("confirm-yes")));
    s.view.screenshot(QStringLiteral("settings-pending-resend"));
    s.view.click(QStringLiteral("confirm-yes"));
    ASSERT_TRUE(
        s.view.waitFor([&] { return s.messages.current() == QStringLiteral("İşlem kesinleştirildi."); }));

    const auto posts = s.server.requestsTo("POST", "sales");
    ASSERT_EQ(posts.size(), 2u);
    // The resend's body equals the first attempt's body, which is the sale exactly as built above.
    EXPECT_EQ(posts[1].body, posts[0].body);
    EXPECT_EQ(posts[1].body, sale.dump());
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
    // After the entry is resolved, the stored journal no longer mentions kId.
    EXPECT_FALSE(
        s.signedIn.services.store->values.value(s.signedIn.session->journalStorageKey()).contains(kId));
    EXPECT_FALSE(s.shown("settings-pending"));
}
