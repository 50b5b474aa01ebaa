// The customer file dialog through real QML against the fake server: the buttons by permission and
// state, each action with its confirmation, body and path, the reload after it, the uploads, the
// deletion under a journalled identifier, the photo viewer, and the dialogs of other areas it opens.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <mutex>

#include "core/shell/pageregistry.h"
#include "sales/customerfiledialog.h"
#include "sales/customerphoto.h"
#include "sales/salespages.h"
#include "support/keyboardreach.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// The permissions that together make every action button possible.
const QStringList kAll{"sale.create", "sale.cancel", "currentAccount.mutate"};

// An unused file with no sale and no assets, so only delete, edit, photo upload and sell can
// apply.
const char* kUnused = R"({"id":"f-1","customerName":"Ayşe Kaya","vehiclePlate":"34 ABC 12","kind":"VEHICLE",
    "createdAt":"2024-01-31T22:30:00Z","assets":[]})";
// Unpaid: one line of quantity 2 at 123450 each, so the total is 246900, and 100000 is paid by one
// mail-order receipt that has no documents yet.
const char* kUnpaid = R"({"id":"f-1","customerName":"Ayşe Kaya","vehiclePlate":"34 ABC 12","kind":"VEHICLE",
    "createdAt":"2024-01-31T22:30:00Z","saleId":"s-1","sale":{"totalKurus":246900,"paidKurus":100000,
    "lines":[{"productLabel":"000568 ÖN CAM","quantity":2,"unitPriceKurus":123450,"listPriceKurus":150000,
    "discountBasisPoints":1770}],
    "receipts":[{"id":"r-1","method":"MAIL_ORDER","amountKurus":100000,"createdAt":"2024-01-31T22:40:00Z",
    "invoiceRecipient":"Kuzey Oto","destinationSnapshot":{"label":"Ziraat POS","beneficiary":"Norvik Ltd"},
    "assets":[]}]}})";
// Delivered and fully paid, so the cancel button offers a full return instead.
const char* kDelivered = R"({"id":"f-1","customerName":"Ayşe Kaya","saleId":"s-1","sale":{"totalKurus":5000,
    "paidKurus":5000,"deliveredAt":"2024-02-01T10:00:00Z","lines":[],"receipts":[]}})";
// Voided at the file level while the sale is kept.
const char* kVoided =
    R"({"id":"f-1","customerName":"Ayşe Kaya","voidedAt":"2024-02-01T10:00:00Z","saleId":"s-1",
    "sale":{"totalKurus":5000,"paidKurus":0,"lines":[],"receipts":[]}})";

// Undone sales: the file is closed though not voided; the receipt is not reversed.
const char* kCancelled = R"({"id":"f-1","customerName":"Ayşe Kaya","saleId":"s-1","sale":{"totalKurus":415625,
    "paidKurus":100000,"cancelledAt":"2024-02-01T10:00:00Z","lines":[],
    "receipts":[{"id":"r-1","method":"MAIL_ORDER","amountKurus":100000,"invoiceRecipient":"Kuzey Oto",
    "assets":[]}]}})";
// Delivered and then returned, with nothing left paid.
const char* kReturned = R"({"id":"f-1","customerName":"Ayşe Kaya","saleId":"s-1","sale":{"totalKurus":5000,
    "paidKurus":0,"deliveredAt":"2024-02-01T10:00:00Z","returnedAt":"2024-02-02T10:00:00Z","lines":[],
    "receipts":[]}})";

// A 320×200 solid image encoded as JPEG in memory, served as the photo asset.
std::string jpegBytes() {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// A minimal host page. The dialog is shown over the item named "page" inside the theme wrapper.
const QByteArray kHostPage = R"(
import QtQuick
import Pelvoran.Core
Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page"; anchors.fill: parent } } })";

struct FileDialogFixture {
    // The file's GET reads current under mutex at each request. A handler can therefore switch the
    // served file with setFile, and the next load shows the new state.
    explicit FileDialogFixture(const char* file, QStringList permissions = kAll)
        : signedIn(server, "OWNER", toStd(permissions)), view({1280, 800}) {
        setFile(file);
        server.on("GET", "customer-files/f-1", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeResponse::json(current);
        });
        view.loadInline(kHostPage);
        page = view.item(QStringLiteral("page"));
    }
    // Converts permission names into the standard strings that SignedInSession takes.
    static std::vector<std::string> toStd(const QStringList& list) {
        std::vector<std::string> out;
        for (const QString& p : list) {
            out.push_back(p.toStdString());
        }
        return out;
    }
    void setFile(const char* file) {
        std::lock_guard lock(mutex);
        current = Json::parse(file);
    }
    // Opens the dialog and waits for the file to show.
    bool open() {
        // The dialog's task is kept in task so a test can await the dialog's end. The status item
        // appearing means the first load has been shown.
        task.emplace(showCustomerFileDialog(page, signedIn.session.get(), QStringLiteral("f-1")));
        return view.waitForItem(QStringLiteral("customer-file-status"));
    }
    // The model is found by object name in the scene, so this returns null until the dialog
    // exists.
    [[nodiscard]] CustomerFileDialogModel* model() const {
        return qobject_cast<CustomerFileDialogModel*>(view.find(QStringLiteral("customer-file-model")));
    }
    // Counts file loads. Opening makes one, and each finished action or upload is expected to add
    // one.
    [[nodiscard]] size_t loads() const { return server.count("GET", "/api/customer-files/f-1"); }
    bool shown(const char* name) { return view.find(QString::fromLatin1(name), true) != nullptr; }
    // Both conditions are needed, because the load count can be reached while the model is still
    // busy.
    bool idleAfterLoads(size_t count) {
        return view.waitFor([&] { return loads() >= count && !model()->busy(); });
    }
    // Waits until the confirmation is opened before clicking, so the click reaches its yes button.
    void confirm() {
        ASSERT_TRUE(view.waitFor([&] {
            QObject* d = view.find(QStringLiteral("confirm-dialog"), true);
            return d && d->property("opened").toBool();
        }));
        view.click(QStringLiteral("confirm-yes"));
    }

    FakeServer server;
    SignedInSession signedIn;
    ViewHarness view;
    QQuickItem* page = nullptr;
    // Guards current across the test thread and the server's handler thread.
    std::mutex mutex;
    Json current;
    std::optional<QCoro::Task<void>> task;
};

// Matches a string of exactly 36 lowercase hex digits and dashes. The positions of the dashes are
// not checked.
bool isUuid(const Json& value) {
    return value.is_string() && QString::fromStdString(value.get<std::string>())
                                    .contains(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$")));
}

}  // namespace

// For each state and permission set, all seven buttons are checked both ways, so an extra button
// fails the test as well as a missing one.
TEST(CustomerFileDialogTest, ButtonsFollowStateAndPermission) {
    struct Case {
        const char* what;
        const char* file;
        QStringList permissions;
        std::vector<const char*> visible;
    };
    const std::vector<const char*> all{
        "customer-file-delete",  "customer-file-edit",    "customer-file-photo-upload", "customer-file-sell",
        "customer-file-collect", "customer-file-deliver", "customer-file-cancel"};
    const Case cases[] = {
        {"unused",
         kUnused,
         kAll,
         {"customer-file-delete", "customer-file-edit", "customer-file-photo-upload", "customer-file-sell"}},
        {"unused without sale.create",
         kUnused,
         {"sale.cancel", "currentAccount.mutate"},
         {"customer-file-delete"}},
        {"voided", kVoided, kAll, {}},
        {"cancelled", kCancelled, kAll, {}},
        {"returned", kReturned, kAll, {}},
        {"unpaid",
         kUnpaid,
         kAll,
         {"customer-file-edit", "customer-file-photo-upload", "customer-file-collect",
          "customer-file-deliver", "customer-file-cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogFixture f(c.file, c.permissions);
        ASSERT_TRUE(f.open());
        for (const char* name : all) {
            const bool expected =
                std::find(c.visible.begin(), c.visible.end(), std::string_view(name)) != c.visible.end();
            EXPECT_EQ(f.shown(name), expected) << name;
        }
        const std::string_view what(c.what);
        // Closed sales all show the same status and a remainder of zero. That includes the
        // cancelled one, whose 100000 paid of 415625 would otherwise leave 315625.
        if (what == "voided" || what == "cancelled" || what == "returned") {
            EXPECT_EQ(f.view.text(QStringLiteral("customer-file-status")), QStringLiteral("İptal / iade"));
            EXPECT_EQ(f.view.text(QStringLiteral("customer-file-remaining")), QStringLiteral("Kalan 0,00 ₺"));
        }
        if (what == "cancelled") {
            // Its receipt's documents are only read.
            ASSERT_TRUE(f.shown("receipt-card-0-documents"));
            EXPECT_FALSE(f.shown("receipt-card-0-upload-invoice"));
            EXPECT_FALSE(f.shown("receipt-card-0-upload-slip"));
            EXPECT_FALSE(f.shown("receipt-card-0-edit-invoice"));
        }
        // The line amount is 2 × 123450 = 246900 kuruş, the sale total. The receipt has no assets,
        // so it waits for documents and offers the invoice upload.
        if (QString::fromLatin1(c.what) == QLatin1String("unpaid")) {
            EXPECT_EQ(f.view.text(QStringLiteral("customer-file-line-amount-0")),
                      QStringLiteral("2 adet × 1.234,50 ₺ = 2.469,00 ₺"));
            EXPECT_EQ(f.view.text(QStringLiteral("receipt-card-0-documents")),
                      QStringLiteral("Belge bekliyor"));
            EXPECT_TRUE(f.shown("receipt-card-0-upload-invoice"));
            f.view.screenshot(QStringLiteral("customer-file-dialog"));
        }
        if (QString::fromLatin1(c.what) == QLatin1String("unused")) {
            EXPECT_TRUE(f.shown("customer-file-no-sale"));
            EXPECT_EQ(f.view.text(QStringLiteral("customer-file-status")), QStringLiteral("Ürün bekliyor"));
        }
    }
}

// The deliver body holds exactly operationId and note. There is one load before the action and one
// after it.
TEST(CustomerFileDialogTest, DeliverPostsAfterConfirmationAndReloads) {
    FileDialogFixture f(kUnpaid);
    f.server.on("POST", "sales/s-1/deliver", FakeResponse::json({{"ok", true}}));
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.loads(), 1U);
    f.view.click(QStringLiteral("customer-file-deliver"));
    f.confirm();
    ASSERT_TRUE(f.idleAfterLoads(2));
    const auto posts = f.server.requestsTo("POST", "/api/sales/s-1/deliver");
    ASSERT_EQ(posts.size(), 1U);
    const Json body = posts[0].json();
    EXPECT_TRUE(isUuid(body["operationId"]));
    EXPECT_EQ(body.size(), 2U);
    EXPECT_EQ(body["note"], "Müşteri dosyasından deliver");
    EXPECT_FALSE(f.shown("customer-file-error"));
}

// Each answer in the return-condition dialog (broken, usable, cancel) is followed by one reload.
// Only the first two post, with usable false and then true, under separate identifiers.
TEST(CustomerFileDialogTest, ReturnAsksWhetherTheGlassIsUsable) {
    FileDialogFixture f(kDelivered);
    f.server.on("POST", "sales/s-1/return", FakeResponse::json({{"ok", true}}));
    ASSERT_TRUE(f.open());
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-cancel")), QStringLiteral("Tam iade al"));
    EXPECT_FALSE(f.shown("customer-file-deliver"));
    // Expected load count: one from opening plus one for each answer.
    size_t loads = 1;
    for (const char* answer : {"return-broken", "return-usable", "return-cancel"}) {
        SCOPED_TRACE(answer);
        f.view.click(QStringLiteral("customer-file-cancel"));
        ASSERT_TRUE(f.view.waitFor([&] {
            QObject* d = f.view.find(QStringLiteral("return-condition-dialog"), true);
            return d && d->property("opened").toBool();
        })) << f.model()->error().toStdString();
        f.view.click(QString::fromLatin1(answer));
        // Also "Vazgeç" counts as done: the file is loaded again.
        ASSERT_TRUE(f.idleAfterLoads(++loads));
    }
    const auto posts = f.server.requestsTo("POST", "/api/sales/s-1/return");
    ASSERT_EQ(posts.size(), 2U);
    EXPECT_EQ(posts[0].json()["usable"], false);
    EXPECT_EQ(posts[1].json()["usable"], true);
    EXPECT_EQ(posts[1].json()["note"], "Müşteri dosyasından return");
    EXPECT_NE(posts[0].json()["operationId"], posts[1].json()["operationId"]);
}

TEST(CustomerFileDialogTest, AFailedActionShowsItsTextAndKeepsTheFile) {
    FileDialogFixture f(kUnpaid);
    f.server.on("POST", "sales/s-1/deliver",
                FakeResponse::json({{"message", "Satış zaten teslim edildi."}}, 409));
    f.server.on("POST", "sales/s-1/cancel", FakeResponse::json({{"ok", true}}));
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-deliver"));
    f.confirm();
    // The 409's message becomes the error line.
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("customer-file-error")));
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-error")),
              QStringLiteral("Satış zaten teslim edildi."));
    EXPECT_TRUE(f.view.waitFor([&] { return !f.model()->busy(); }));
    // A refusal is an answer: the file is loaded again, so it shows what the server holds.
    ASSERT_TRUE(f.idleAfterLoads(2));
    // The next action clears the line.
    f.view.click(QStringLiteral("customer-file-cancel"));
    // The error line is cleared at the click, before the confirmation is answered.
    EXPECT_FALSE(f.shown("customer-file-error"));
    f.confirm();
    ASSERT_TRUE(f.idleAfterLoads(3));
    // After the refused deliver, cancel still posts exactly once.
    EXPECT_EQ(f.server.count("POST", "/api/sales/s-1/cancel"), 1U);
}

// The handler switches the served file to the cancelled one before refusing. The reload after the
// 409 therefore shows a closed sale, while the refusal's message stays on screen.
TEST(CustomerFileDialogTest, ARefusedCancelReloadsAndShowsTheCancelledSale) {
    FileDialogFixture f(kUnpaid);
    // The sale was cancelled meanwhile (an earlier attempt whose answer was lost).
    f.server.on("POST", "sales/s-1/cancel", [&f](const RecordedRequest&) {
        f.setFile(kCancelled);
        return FakeResponse::json({{"message", "Satış zaten iptal / iade edilmiş."}}, 409);
    });
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-cancel"));
    f.confirm();
    ASSERT_TRUE(f.idleAfterLoads(2));
    ASSERT_TRUE(f.view.waitFor([&] {
        return f.view.text(QStringLiteral("customer-file-status")) == QStringLiteral("İptal / iade");
    }));
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-error")),
              QStringLiteral("Satış zaten iptal / iade edilmiş."));
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-remaining")), QStringLiteral("Kalan 0,00 ₺"));
    // On the reloaded closed sale, none of the three sale actions remain.
    for (const char* action : {"customer-file-collect", "customer-file-deliver", "customer-file-cancel"}) {
        EXPECT_FALSE(f.shown(action)) << action;
    }
}

// An earlier cancel is already journalled under a fixed identifier, so a new cancel first queries
// that one. Found means it took effect and nothing is posted. Not found asks a question whose yes
// re-posts the earlier body. A failing query posts nothing and keeps the journal entry.
TEST(CustomerFileDialogTest, AnUnansweredCancelIsSettledBeforeANewOne) {
    const Json earlier = {{"operationId", "11111111-2222-4333-8444-555555555555"},
                          {"note", "Müşteri dosyasından cancel"}};
    const std::string query = "operations/11111111-2222-4333-8444-555555555555";
    struct Case {
        const char* name;
        FakeResponse answer;
        QString text;
        size_t posts;
        size_t pendingAfter;
    };
    const Case cases[] = {
        {"found", FakeResponse::json({{"found", true}}),
         QStringLiteral(
             "Önceki işlem sunucuda kesinleşmiş: satış iptali. Ekrandaki kayıt bununla aynı olduğu "
             "için ikinci kez gönderilmedi."),
         0, 0},
        {"not found, sent again", FakeResponse::json({{"found", false}}),
         QStringLiteral(
             "Önceki işlem aynı kimlik ve verilerle yeniden gönderildi ve kesinleşti: satış iptali. "
             "Ekrandaki kayıt bununla aynı olduğu için ikinci kez gönderilmedi."),
         1, 0},
        {"query failed", FakeResponse::json({{"message", "Sunucu meşgul."}}, 503),
         QStringLiteral("Önceki işlemin sonucu sorgulanamadı: satış iptali. Sunucu meşgul. Ekrandaki kayıt "
                        "gönderilmedi; girdiğiniz bilgiler duruyor."),
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogFixture f(kUnpaid);
        awaitTask(f.signedIn.session->journalAdd(QStringLiteral("sales/s-1/cancel"), earlier));
        // Only the found row switches the served file at query time. In the resend row the closed
        // state comes from the POST handler.
        const bool found = std::string_view(c.name) == "found";
        f.server.on("GET", query, [&f, &c, found](const RecordedRequest&) {
            if (found) {
                f.setFile(kCancelled);
            }
            return c.answer;
        });
        f.server.on("POST", "sales/s-1/cancel", [&f](const RecordedRequest&) {
            f.setFile(kCancelled);
            return FakeResponse::json({{"ok", true}});
        });
        ASSERT_TRUE(f.open());
        f.view.click(QStringLiteral("customer-file-cancel"));
        f.confirm();
        // The resend question appears only when the query says not found.
        if (c.posts > 0) {
            const QString question = QStringLiteral(
                "Önceki işlem sunucuda henüz bulunamadı: satış iptali. Aynı kimlik ve verilerle yeniden "
                "gönderilsin mi? Ekrandaki kayıt bununla aynı; ikinci kez gönderilmez.");
            ASSERT_TRUE(f.view.waitFor([&] {
                QObject* d = f.view.find(QStringLiteral("confirm-dialog"), true);
                return d && d->property("opened").toBool() &&
                       f.view.text(QStringLiteral("confirm-message")) == question;
            }));
            f.view.click(QStringLiteral("confirm-yes"));
        }
        ASSERT_TRUE(f.view.waitForItem(QStringLiteral("customer-file-error")));
        ASSERT_TRUE(f.view.waitFor([&] {
            return f.view.text(QStringLiteral("customer-file-error")) == c.text;
        })) << f.view.text(QStringLiteral("customer-file-error")).toStdString();
        ASSERT_TRUE(f.idleAfterLoads(2));
        // Exactly one status query is made in each row.
        EXPECT_EQ(f.server.count("GET", "/api/" + query), 1U);
        // Never a new identifier: only the earlier cancel, unchanged, ever goes.
        const auto posts = f.server.requestsTo("POST", "/api/sales/s-1/cancel");
        ASSERT_EQ(posts.size(), c.posts);
        if (c.posts > 0) {
            EXPECT_EQ(posts[0].json(), earlier);
        }
        // The journal is emptied once the outcome is known, and keeps the entry when the query
        // failed.
        EXPECT_EQ(f.signedIn.session->pendingOperations().size(), c.pendingAfter);
        // When the earlier cancel took effect, the reload shows the closed status.
        if (c.pendingAfter == 0) {
            ASSERT_TRUE(f.view.waitFor([&] {
                return f.view.text(QStringLiteral("customer-file-status")) == QStringLiteral("İptal / iade");
            }));
        }
    }
}

// Without a saleId, deliver fails locally with no request, and cancel posts to the file's void
// path instead.
TEST(CustomerFileDialogTest, WithoutASaleIdOnlyACancellationVoidsTheFile) {
    FileDialogFixture f(
        R"({"id":"f-1","customerName":"Ayşe","sale":{"totalKurus":5000,"paidKurus":0,"lines":[]}})");
    f.server.on("POST", "customer-files/f-1/void", FakeResponse::json({{"ok", true}}));
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-deliver"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("customer-file-error")));
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-error")),
              QStringLiteral("Dosyanın satış kaydı bulunamadı; bu işlem yapılamaz."));
    f.view.click(QStringLiteral("customer-file-cancel"));
    f.confirm();
    ASSERT_TRUE(f.idleAfterLoads(2));
    const auto posts = f.server.requestsTo("POST", "/api/customer-files/f-1/void");
    ASSERT_EQ(posts.size(), 1U);
    EXPECT_EQ(posts[0].json()["note"], "Müşteri dosyasından cancel");
    // Two loads and the void add up to three requests, so deliver made no request.
    EXPECT_EQ(f.server.requests().size(), 3U);  // two loads and the void
}

// The delete is journalled ahead under its own identifier. The dialog must send exactly that body
// rather than draw a new one, then close, which ends task.
TEST(CustomerFileDialogTest, DeletionReusesTheJournalledIdentifierAndCloses) {
    FileDialogFixture f(kUnused);
    f.server.on("POST", "customer-files/f-1/delete", FakeResponse::json({{"ok", true}}));
    const Json earlier = {{"operationId", "11111111-2222-4333-8444-555555555555"},
                          {"note", "Kullanılmamış müşteri dosyası silindi"}};
    awaitTask(f.signedIn.session->journalAdd(QStringLiteral("customer-files/f-1/delete"), earlier));
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-delete"));
    f.confirm();
    awaitTask(std::move(*f.task));
    const auto posts = f.server.requestsTo("POST", "/api/customer-files/f-1/delete");
    ASSERT_EQ(posts.size(), 1U);
    EXPECT_EQ(posts[0].body, compactJson(earlier).toStdString());
    // The thumbnail cache holds nothing after the delete.
    EXPECT_EQ(f.signedIn.session->apiClient().thumbnailCacheSize(), 0);
    // The deleted file is not asked for again on the way out (the dialog is gone by now).
    QCoreApplication::processEvents();
    // Events are processed first, so a reload queued on the way out would already have been
    // counted.
    EXPECT_EQ(f.server.count("GET", "customer-files/f-1"), 1u);
}

TEST(CustomerFileDialogTest, UploadsCarryTheirKindReceiptAndMasking) {
    FileDialogFixture f(kUnpaid);
    f.server.on("POST", "customer-files/f-1/assets", FakeResponse::json({{"ok", true}}));
    // A temporary file of four bytes, used for all three uploads.
    QTemporaryDir dir;
    const QString slip = dir.filePath("slip.png");
    {
        QFile out(slip);
        out.open(QIODevice::WriteOnly);
        out.write("PNG!");
    }
    ASSERT_TRUE(f.open());
    // The fake file picker: openAnswers queues what the next pick returns, and openCalls records
    // each request.
    auto& dialogs = *f.signedIn.services.fileDialogs;

    // Slip: the masking question first; declining sends nothing and opens no file dialog.
    f.view.click(QStringLiteral("receipt-card-0-upload-slip"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("confirm-dialog")));
    f.view.click(QStringLiteral("confirm-no"));
    // Declining still counts as done, so the file is loaded again.
    ASSERT_TRUE(f.idleAfterLoads(2));
    EXPECT_TRUE(dialogs.openCalls.empty());

    // From here each upload has a queued answer. The slip asks the masking question again, and the
    // invoice and photo do not ask it.
    dialogs.openAnswers.push_back({slip});
    f.view.click(QStringLiteral("receipt-card-0-upload-slip"));
    f.confirm();
    ASSERT_TRUE(f.idleAfterLoads(3));
    dialogs.openAnswers.push_back({slip});
    f.view.click(QStringLiteral("receipt-card-0-upload-invoice"));
    ASSERT_TRUE(f.idleAfterLoads(4));
    dialogs.openAnswers.push_back({slip});
    f.view.click(QStringLiteral("customer-file-photo-upload"));
    ASSERT_TRUE(f.idleAfterLoads(5));

    const auto posts = f.server.requestsTo("POST", "/api/customer-files/f-1/assets");
    ASSERT_EQ(posts.size(), 3U);
    // Bodies without operationId. Kind and receipt follow the button, masked is true only for the
    // slip, the photo has no receipt, and the file content is base64-encoded.
    const char* expected[] = {
        R"({"kind":"SLIP","receiptId":"r-1","masked":true,"file":{"name":"slip.png","base64":"UE5HIQ=="}})",
        R"({"kind":"INVOICE","receiptId":"r-1","masked":false,"file":{"name":"slip.png","base64":"UE5HIQ=="}})",
        R"({"kind":"PHOTO","receiptId":null,"masked":false,"file":{"name":"slip.png","base64":"UE5HIQ=="}})",
    };
    std::set<std::string> ids;
    for (size_t i = 0; i < posts.size(); ++i) {
        Json body = posts[i].json();
        ASSERT_TRUE(isUuid(body["operationId"]));
        ids.insert(body["operationId"].get<std::string>());
        body.erase("operationId");
        EXPECT_EQ(body.dump(), Json::parse(expected[i]).dump()) << i;
    }
    // Three uploads produced three distinct identifiers.
    EXPECT_EQ(ids.size(), 3U);
    // Index 0 is the slip, because the declined first attempt opened no picker. Documents accept
    // PDF as well as images, while the photo accepts images only.
    EXPECT_EQ(dialogs.openCalls.at(0).filterName, QStringLiteral("Files (*.pdf,*.jpg,*.jpeg,*.png,*.webp)"));
    EXPECT_EQ(dialogs.openCalls.at(2).filterName,
              QStringLiteral("Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)"));
}

TEST(CustomerFileDialogTest, ThePhotoOpensInTheViewerAndZooms) {
    std::string file =
        R"({"id":"f-1","customerName":"Ayşe","assets":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "kind":"PHOTO","mime":"image/jpeg"}]})";
    FileDialogFixture f(file.c_str());
    f.server.on("GET", "customer-files/f-1/assets/0f8fad5b-d9cb-469f-a165-70867728950e",
                FakeResponse::text(jpegBytes(), 200, "image/jpeg"));
    ASSERT_TRUE(f.open());
    // With a photo present, the upload button offers to replace it.
    EXPECT_EQ(f.view.text(QStringLiteral("customer-file-photo-upload")),
              QStringLiteral("Fotoğrafı değiştir"));
    // Waits for the thumbnail loader to be ready, so the click lands on a shown photo.
    ASSERT_TRUE(f.view.waitFor([&] {
        return f.view.find(QStringLiteral("customer-file-photo-loader"))->property("status").toInt() ==
               int(CustomerPhotoLoader::Status::Ready);
    }));
    f.view.click(QStringLiteral("customer-file-photo"));
    ASSERT_TRUE(f.view.waitFor([&] {
        QObject* d = f.view.find(QStringLiteral("photo-viewer"), true);
        return d && d->property("opened").toBool();
    }));
    ASSERT_TRUE(f.view.waitFor([&] {
        return f.view.find(QStringLiteral("photo-viewer-image-loader"))->property("status").toInt() ==
               int(CustomerPhotoLoader::Status::Ready);
    }));
    // Three notches up on the photo.
    QQuickItem* wheelArea = f.view.item(QStringLiteral("photo-viewer-wheel"));
    // The wheel events go straight to the wheel area at its centre. Each 120-unit notch up
    // multiplies the scale by 1.2, so three notches give 1.728.
    const QPointF local(wheelArea->width() / 2, wheelArea->height() / 2);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(local, wheelArea->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(wheelArea, &wheel);
    }
    QObject* zoom = f.view.find(QStringLiteral("photo-viewer-zoom"));
    EXPECT_NEAR(zoom->property("scale").toDouble(), 1.2 * 1.2 * 1.2, 1e-6);
    f.view.screenshot(QStringLiteral("photo-viewer"));
    // Two GETs of the asset: the first for the thumbnail, and the viewer's, which carries
    // thumbnail=false.
    const auto gets =
        f.server.requestsTo("GET", "/api/customer-files/f-1/assets/0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_EQ(gets.size(), 2U);
    EXPECT_EQ(gets[1].param("thumbnail"), "false");
    f.view.click(QStringLiteral("photo-viewer-close"));
    // Closing the viewer is followed by one more load of the file.
    ASSERT_TRUE(f.idleAfterLoads(2));
}

namespace {

// A stand-in for a dialog of another area: shows its properties and closes with the given result.
const char* kStandIn = R"(
import QtQuick
import QtQuick.Controls
Popup {
    id: standIn
    property var session
    property var product
    property var customerFile
    property bool collectLater
    property bool createsFile
    property var photo
    property var result: %1
    property var answer: null
    objectName: "%2"
    modal: true
    anchors.centerIn: parent
    width: 200; height: 120
    Button { objectName: "%2-close"; text: "Kapat"; onClicked: standIn.close() }
})";

// Fills in the result (%1) and the objectName (%2), writes a temporary QML file and returns its
// URL. The directory must outlive the dialog's use of that file.
QUrl writeStandIn(QTemporaryDir& dir, const QString& key, const QString& result) {
    const QString path = dir.filePath(key + ".qml");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QString::fromLatin1(kStandIn).arg(result, key).toUtf8());
    return QUrl::fromLocalFile(path);
}

}  // namespace

TEST(CustomerFileDialogTest, SellingIntoTheFileOpensThePickerThenTheSaleDialog) {
    QTemporaryDir dir;
    // The object is wrapped in parentheses so QML reads it as an object literal rather than a
    // block.
    registerDialog(QStringLiteral("product-picker"),
                   writeStandIn(dir, QStringLiteral("product-picker"), QStringLiteral(R"(({"id": "p-9"}))")));
    registerDialog(QStringLiteral("sale-dialog"),
                   writeStandIn(dir, QStringLiteral("sale-dialog"), QStringLiteral("true")));
    FileDialogFixture f(kUnused);
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-sell"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("product-picker"))) << f.model()->error().toStdString();
    f.view.click(QStringLiteral("product-picker-close"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("sale-dialog")));
    QObject* sale = f.view.find(QStringLiteral("sale-dialog"), true);
    EXPECT_EQ(sale->property("product").toMap().value("id").toString(), QStringLiteral("p-9"));
    EXPECT_EQ(sale->property("customerFile").toMap().value("id").toString(), QStringLiteral("f-1"));
    // The sale dialog receives the picked product and this file, with collectLater set and
    // createsFile cleared.
    EXPECT_TRUE(sale->property("collectLater").toBool());
    EXPECT_FALSE(sale->property("createsFile").toBool());
    f.view.click(QStringLiteral("sale-dialog-close"));
    // Closing the sale dialog reloads the file.
    ASSERT_TRUE(f.idleAfterLoads(2));

    // A picker closed without a product: no sale dialog and no reload.
    registerDialog(QStringLiteral("product-picker"),
                   writeStandIn(dir, QStringLiteral("product-picker-empty"), QStringLiteral("null")));
    f.view.click(QStringLiteral("customer-file-sell"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("product-picker-empty")));
    f.view.click(QStringLiteral("product-picker-empty-close"));
    ASSERT_TRUE(f.view.waitForGone(QStringLiteral("product-picker-empty")));
    // The short wait gives a reload time to start before the count is checked. The count stays at
    // two.
    QTest::qWait(100);
    EXPECT_EQ(f.loads(), 2U);
    EXPECT_EQ(f.view.find(QStringLiteral("sale-dialog"), true), nullptr);
    registerDialog(QStringLiteral("product-picker"), QUrl());
    registerDialog(QStringLiteral("sale-dialog"), QUrl());
}

TEST(CustomerFileDialogTest, CollectionOpensTheRegisteredDialogAndReloads) {
    QTemporaryDir dir;
    registerDialog(QStringLiteral("collection-dialog"),
                   writeStandIn(dir, QStringLiteral("collection-dialog"), QStringLiteral("false")));
    FileDialogFixture f(kUnpaid);
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-collect"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("collection-dialog")));
    QObject* collection = f.view.find(QStringLiteral("collection-dialog"), true);
    // The file as its JSON text, so no amount passes through a QML number.
    const std::optional<Json> given = parseJson(collection->property("customerFile").toString().toUtf8());
    ASSERT_TRUE(given);
    // 246900 arrives exact after a round trip through the JSON text.
    EXPECT_EQ((*given)["sale"]["totalKurus"], 246900);
    f.view.click(QStringLiteral("collection-dialog-close"));
    // Closing the collection dialog reloads the file, even with result false.
    ASSERT_TRUE(f.idleAfterLoads(2));
    registerDialog(QStringLiteral("collection-dialog"), QUrl());
}

TEST(CustomerFileDialogTest, RegisteredForOtherAreas) {
    // registerSalesPages maps the dialog key to its qrc path.
    registerSalesPages();
    EXPECT_EQ(registeredDialog(QStringLiteral("customer-file-dialog")),
              QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/CustomerFileDialog.qml")));
}

namespace {

// A notch of the wheel at a point of the window, as the platform delivers it: to the window.
void wheelAt(QQuickWindow* window, QPointF scenePoint, int notches) {
    // A negative angle delta scrolls down, at 120 units for each notch.
    QWheelEvent wheel(scenePoint, window->mapToGlobal(scenePoint), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Stamped as the platform stamps them: the view reads the wheel's speed from the time between notches.
    static QElapsedTimer clock;
    // The clock is static, so the stamps rise across calls. The 1000 ms offset keeps the first
    // stamp well away from zero.
    if (!clock.isValid()) {
        clock.start();
    }
    wheel.setTimestamp(static_cast<quint64>(clock.elapsed()) + 1000);
    // The event is sent to the window, so the scene delivers it to what lies under the point, as
    // it would for a real wheel.
    QCoreApplication::sendEvent(window, &wheel);
}

}  // namespace

// The sale dialog stacked over the file dialog scrolls by the wheel down to its note field.
TEST(CustomerFileDialogTest, TheSaleDialogOverTheFileScrollsByTheWheel) {
    registerSalesPages();
    QTemporaryDir dir;
    const QString product = QStringLiteral(
        R"(({"id": "p-9", "olimpiaCode": "000568", "colorKey": "BEYAZ", "description": "ÖN CAM",)"
        R"( "listPriceKurus": 250000, "balances": [{"rackId": "r-1", "quantity": 3, "version": 1,)"
        R"( "rack": {"code": "A-01", "warehouse": {"id": "w-1", "name": "Merkez"}}}]}))");
    registerDialog(QStringLiteral("product-picker"),
                   writeStandIn(dir, QStringLiteral("product-picker"), product));
    FileDialogFixture f(kUnused);
    // Parties are served with one entry for the sale dialog's reads.
    f.server.on("GET", "parties", FakeResponse::json(Json::array({{{"id", "p-7"}, {"name", "Yılmaz Oto"}}})));
    f.server.expectUnknown(true);
    // A shorter window leaves the note field below the dialog's visible frame.
    f.view.resize({1280, 720});
    ASSERT_TRUE(f.open());
    f.view.click(QStringLiteral("customer-file-sell"));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("product-picker")));
    f.view.click(QStringLiteral("product-picker-close"));
    ASSERT_TRUE(f.view.waitFor([&] {
        QObject* sale = f.view.find(QStringLiteral("sale-dialog"), true);
        return sale && sale->property("opened").toBool();
    }));
    // Climbs from the note to its first Flickable ancestor, the dialog's scrolling content.
    QQuickItem* note = f.view.item(QStringLiteral("sale-note"));
    QQuickItem* scroller = note->parentItem();
    while (scroller && !scroller->inherits("QQuickFlickable")) {
        scroller = scroller->parentItem();
    }
    ASSERT_NE(scroller, nullptr);
    ASSERT_FALSE(insideView(note, scroller)) << "the note starts below the dialog's frame";
    const QPointF middle = scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() / 2));
    // Each notch flicks the content; the next one comes once it has moved.
    for (int notch = 0; notch < 20 && !insideView(note, scroller); ++notch) {
        // One notch at a time, up to 20. The loop stops once the note is in view or a notch fails
        // to move the content within a second, and each notch waits for movement to end before the
        // next.
        const qreal before = scroller->property("contentY").toReal();
        wheelAt(f.view.window(), middle, 1);
        if (!f.view.waitFor([&] { return scroller->property("contentY").toReal() > before; }, 1000)) {
            break;
        }
        f.view.waitFor([&] { return !scroller->property("moving").toBool(); }, 1000);
    }
    EXPECT_GT(scroller->property("contentY").toReal(), 0);
    EXPECT_TRUE(insideView(note, scroller));

    // Tab brings the fields below the frame into view as well.
    scroller->setProperty("contentY", 0);
    // Back at the top the note is hidden again, so the Tab check starts from the same place.
    ASSERT_FALSE(insideView(note, scroller));
    f.view.item(QStringLiteral("sale-quantity"))->forceActiveFocus();
    // Tab from the quantity field must reach the note within 30 presses, and the view must follow
    // the focus.
    ASSERT_TRUE(tabTo(f.view, note, 30));
    EXPECT_TRUE(insideView(note, scroller));

    // The file under it is shown all along, and modal again once the sale dialog has gone.
    QObject* file = f.view.find(QStringLiteral("customer-file-dialog"));
    // While the sale dialog is open, the file dialog stays visible but is not modal. It becomes
    // modal again once the sale dialog has gone.
    EXPECT_TRUE(file->property("visible").toBool());
    EXPECT_FALSE(file->property("modal").toBool());
    f.view.click(QStringLiteral("sale-cancel"));
    ASSERT_TRUE(f.view.waitFor([&] { return f.view.find(QStringLiteral("sale-dialog"), true) == nullptr; }));
    EXPECT_TRUE(file->property("modal").toBool());
    registerDialog(QStringLiteral("product-picker"), QUrl());
}
