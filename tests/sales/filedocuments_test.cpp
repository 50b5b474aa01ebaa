// "Dosya bilgileri" and the invoice documents of a receipt: the kept body, its retry after an unknown
// outcome, a new identifier after a refusal, and what the fields send.
#include <gtest/gtest.h>

#include "core/look/theme.h"
#include "sales/customerfileinfo.h"
#include "sales/invoicedocuments.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Builds a CustomerFileInfoForm from a file's JSON for an OWNER with the given permissions,
// sale.create by default. Parties are loaded before the test touches the form, so "Kuzey Oto" is
// known as p-1.
struct InfoFixture {
    explicit InfoFixture(const char* file, std::vector<std::string> permissions = {"sale.create"})
        : signedIn(server, "OWNER", std::move(permissions)) {
        server.on("GET", "parties", FakeResponse::json(Json::parse(R"([{"id":"p-1","name":"Kuzey Oto"}])")));
        form = std::make_unique<CustomerFileInfoForm>(signedIn.session.get(), Json::parse(file));
        awaitTask(form->loadParties());
    }
    // Parses each PATCH body sent for f-1, in the order sent, so the retry tests can compare one
    // attempt with another.
    std::vector<Json> patches() {
        std::vector<Json> bodies;
        for (const auto& r : server.requestsTo("PATCH", "/api/customer-files/f-1")) {
            bodies.push_back(r.json());
        }
        return bodies;
    }
    FakeServer server;
    SignedInSession signedIn;
    std::unique_ptr<CustomerFileInfoForm> form;
};

// operationId is drawn fresh for each new save, so it is removed before a body is compared with
// fixed text.
Json withoutId(Json body) {
    body.erase("operationId");
    return body;
}

}  // namespace

// The texts carry outer spaces. What is sent is trimmed but keeps inner spaces: " 34 abc 12 " goes
// as "34 abc 12". A null note goes as "", the missing counterpartyId goes as an explicit null, and
// clearing the due date sends null. The form reports VEHICLE for a file that gives no kind.
TEST(CustomerFileInfoTest, SendsTrimmedTextsAndExplicitNulls) {
    InfoFixture f(R"({"id":"f-1","customerName":"  Ayşe Kaya ","vehiclePlate":" 34 abc 12 ",
        "dueDate":"2025-03-01T00:00:00Z","note":null})");
    f.server.on("PATCH", "customer-files/f-1", FakeResponse::json({{"id", "f-1"}}));
    EXPECT_EQ(f.form->kind(), QStringLiteral("VEHICLE"));
    EXPECT_EQ(f.form->dueDateText(), QStringLiteral("2025-03-01"));
    f.form->setVehicleName(QStringLiteral("  Fiat Egea  "));
    f.form->clearDueDate();  // "Vadeyi kaldır"
    EXPECT_EQ(f.form->dueDateText(), QStringLiteral("Vade belirtilmedi"));
    awaitTask(f.form->saveNow());
    ASSERT_EQ(f.patches().size(), 1U);
    EXPECT_EQ(withoutId(f.patches()[0]).dump(),
              Json::parse(R"({"customerName":"Ayşe Kaya","counterpartyId":null,"kind":"VEHICLE",
                  "vehiclePlate":"34 abc 12","vehicleName":"Fiat Egea","note":"","dueDate":null})")
                  .dump());
    // operationId is required to be the first key of the body sent.
    EXPECT_EQ(f.patches()[0].begin().key(), "operationId");
    EXPECT_TRUE(f.form->saved());
    EXPECT_EQ(f.form->answer()["id"], "f-1");
}

// The file's party p-x is not among the loaded parties. So it is kept as an extra item, labelled
// with the file's counterparty name, between the "not linked" entry and p-1, making three items.
// Choosing it changes nothing. Choosing p-1 copies that party's name and sets COUNTER_SALE, and
// the extra item drops out. Choosing 0 unlinks but keeps the name and kind. With no counterparty
// name, the extra item gets a fixed label.
TEST(CustomerFileInfoTest, PartiesFillTheNameAndKindAndAMissingOneStaysShown) {
    InfoFixture f(
        R"({"id":"f-1","customerName":"Ayşe","counterpartyId":"p-x","counterparty":{"name":"Eski Cari"}})");
    QVariantList items = f.form->partyItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].toMap()["text"].toString(), QStringLiteral("Müşteri · cariye bağlı değil"));
    EXPECT_EQ(items[1].toMap()["text"].toString(), QStringLiteral("Eski Cari"));
    EXPECT_EQ(f.form->partyIndex(), 1);
    f.form->chooseParty(1);  // the file's own: nothing changes
    EXPECT_EQ(f.form->customerName(), QStringLiteral("Ayşe"));
    f.form->chooseParty(2);
    EXPECT_EQ(f.form->customerName(), QStringLiteral("Kuzey Oto"));
    EXPECT_EQ(f.form->kind(), QStringLiteral("COUNTER_SALE"));
    EXPECT_EQ(f.form->partyItems().size(), 2);  // the missing one has gone with the choice
    f.form->chooseParty(0);
    EXPECT_EQ(f.form->counterpartyId(), std::nullopt);
    EXPECT_EQ(f.form->customerName(), QStringLiteral("Kuzey Oto"));
    EXPECT_EQ(f.form->kind(), QStringLiteral("COUNTER_SALE"));

    InfoFixture unnamed(R"({"id":"f-1","customerName":"Ayşe","counterpartyId":"p-x"})");
    EXPECT_EQ(unnamed.form->partyItems()[1].toMap()["text"].toString(), QStringLiteral("Seçili cari"));
}

// With a saleId set, edits to the customer name and the party are ignored, and the file's own
// values are sent. A change of kind is still sent, as is the note: chooseKind(1) gives
// COUNTER_SALE.
TEST(CustomerFileInfoTest, ASoldFileKeepsItsCustomerAndParty) {
    InfoFixture f(
        R"({"id":"f-1","customerName":"Ayşe","counterpartyId":"p-1","saleId":"s-1","kind":"VEHICLE"})");
    f.server.on("PATCH", "customer-files/f-1", FakeResponse::json({{"id", "f-1"}}));
    EXPECT_TRUE(f.form->linkedToSale());
    f.form->setCustomerName(QStringLiteral("Başkası"));
    f.form->chooseParty(0);
    f.form->chooseKind(1);
    f.form->setNote(QStringLiteral("Cam perşembe gelir"));
    awaitTask(f.form->saveNow());
    ASSERT_EQ(f.patches().size(), 1U);
    const Json body = f.patches()[0];
    EXPECT_EQ(body["customerName"], "Ayşe");
    EXPECT_EQ(body["counterpartyId"], "p-1");
    EXPECT_EQ(body["kind"], "COUNTER_SALE");
    EXPECT_EQ(body["note"], "Cam perşembe gelir");
}

// " A  " trims to one character and is refused with a message. A user with no permissions also
// sends nothing, though no message is checked for that case.
TEST(CustomerFileInfoTest, AShortNameOrNoGrantSendsNothing) {
    InfoFixture f(R"({"id":"f-1","customerName":" A  "})");
    awaitTask(f.form->saveNow());
    EXPECT_EQ(f.form->error(), QStringLiteral("Müşteri / teslim alacak kişi adını girin."));
    InfoFixture viewer(R"({"id":"f-1","customerName":"Ayşe"})", {});
    awaitTask(viewer.form->saveNow());
    EXPECT_TRUE(f.patches().empty());
    EXPECT_TRUE(viewer.patches().empty());
}

// A dropped response leaves the outcome unknown, so the form locks and its main button offers a
// retry. The note set while locked is ignored, and the retry sends a body identical to the first,
// operationId included. A 422 refusal unlocks the form and shows the server's message. The next
// save then draws a new operationId and carries the new note.
TEST(CustomerFileInfoTest, AnUnknownOutcomeResendsTheSameBodyAndARefusalDrawsANewIdentifier) {
    InfoFixture f(R"({"id":"f-1","customerName":"Ayşe"})");
    f.server.on("PATCH", "customer-files/f-1", FakeResponse::dropped());
    awaitTask(f.form->saveNow());
    EXPECT_FALSE(f.form->editable());
    EXPECT_EQ(f.form->primaryLabel(), QStringLiteral("Aynı işlemi yeniden dene"));
    f.form->setNote(QStringLiteral("ignored while locked"));
    f.server.on("PATCH", "customer-files/f-1", FakeResponse::json({{"message", "Dosya değişti."}}, 422));
    awaitTask(f.form->saveNow());
    EXPECT_TRUE(f.form->editable());
    EXPECT_EQ(f.form->error(), QStringLiteral("Dosya değişti."));
    EXPECT_EQ(f.form->primaryLabel(), QStringLiteral("Kaydet"));
    f.server.on("PATCH", "customer-files/f-1", FakeResponse::json({{"id", "f-1"}}));
    f.form->setNote(QStringLiteral("Yeni not"));
    awaitTask(f.form->saveNow());
    const auto bodies = f.patches();
    ASSERT_EQ(bodies.size(), 3U);
    EXPECT_EQ(bodies[0].dump(), bodies[1].dump());
    EXPECT_NE(bodies[2]["operationId"], bodies[0]["operationId"]);
    EXPECT_EQ(bodies[2]["note"], "Yeni not");
}

// Waiting for the save button to become enabled lets the form finish loading before any typing.
// The PATCH answer is delayed by 600 ms. While it is pending, the button shows a saving label and
// Escape does not drop the save. The task still yields the answer, after exactly one PATCH with
// the trimmed plate and a null due date.
TEST(CustomerFileInfoDialogTest, TheFieldsDriveTheFormAndEscapeWaitsForTheSave) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"sale.create"});
    server.on("GET", "parties", FakeResponse::json(Json::array()));
    server.on("PATCH", "customer-files/f-1", FakeResponse::delayed(600, {{"id", "f-1"}}));
    ViewHarness view({1000, 800});
    view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page"; anchors.fill: parent } } })");
    auto task = showCustomerFileInfoDialog(
        view.item(QStringLiteral("page")), signedIn.session.get(),
        Json::parse(R"({"id":"f-1","customerName":"Ayşe","dueDate":"2025-03-01"})"));
    ASSERT_TRUE(
        view.waitFor([&] { return view.property(QStringLiteral("file-info-save"), "enabled").toBool(); }));
    view.typeInto(QStringLiteral("file-plate"), QStringLiteral(" 06 XYZ 9 "));
    view.click(QStringLiteral("file-due-clear"));
    EXPECT_EQ(view.text(QStringLiteral("file-due-date")), QStringLiteral("Vade belirtilmedi"));
    view.screenshot(QStringLiteral("file-info-dialog"));
    view.click(QStringLiteral("file-info-save"));
    EXPECT_EQ(view.text(QStringLiteral("file-info-save")), QStringLiteral("Kaydediliyor…"));
    // Escape is pressed while the delayed PATCH is still in flight.
    view.key(Qt::Key_Escape);
    const std::optional<Json> answer = awaitTask(std::move(task));
    ASSERT_TRUE(answer.has_value());
    const auto patches = server.requestsTo("PATCH", "/api/customer-files/f-1");
    ASSERT_EQ(patches.size(), 1U);
    EXPECT_EQ(patches[0].json()["vehiclePlate"], "06 XYZ 9");
    EXPECT_TRUE(patches[0].json()["dueDate"].is_null());
}

// Both drop-downs show their labels on the screen, right above them.
TEST(CustomerFileInfoDialogTest, TheDropDownsShowTheirLabels) {
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"sale.create"});
    server.on("GET", "parties", FakeResponse::json(Json::array()));
    ViewHarness view({1000, 800});
    view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page"; anchors.fill: parent } } })");
    auto task = showCustomerFileInfoDialog(view.item(QStringLiteral("page")), signedIn.session.get(),
                                           Json::parse(R"({"id":"f-1","customerName":"Ayşe"})"));
    ASSERT_TRUE(
        view.waitFor([&] { return view.property(QStringLiteral("file-info-save"), "enabled").toBool(); }));
    // Each entry gives the label's object name, the box's object name and the label's expected
    // text.
    const std::tuple<const char*, const char*, const char*> boxes[] = {
        {"file-kind-label", "file-kind", "İş türü"}, {"file-party-label", "file-party", "Cari hesabı"}};
    for (const auto& [labelKey, boxKey, text] : boxes) {
        SCOPED_TRACE(boxKey);
        ASSERT_TRUE(view.find(QString::fromLatin1(labelKey), true));
        QQuickItem* label = view.item(QString::fromLatin1(labelKey));
        QQuickItem* box = view.item(QString::fromLatin1(boxKey));
        EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(text));
        // The label's bottom-left corner and the box's top-left corner, both in scene coordinates.
        // They must share x, and the label must end between zero and six units above the box.
        const QPointF labelAt = label->mapToScene(QPointF(0, label->height()));
        const QPointF boxAt = box->mapToScene(QPointF(0, 0));
        EXPECT_DOUBLE_EQ(labelAt.x(), boxAt.x());
        EXPECT_LE(labelAt.y(), boxAt.y());
        EXPECT_GE(labelAt.y(), boxAt.y() - 6);
    }
    // Cancelling closes the dialog, so the task can complete and be awaited.
    view.click(QStringLiteral("file-info-cancel"));
    awaitTask(std::move(task));
}

namespace {

// The form's today is fixed at 2026-12-16, so a receipt without a date shows a known date.
struct InvoiceFixture {
    explicit InvoiceFixture(const char* receipt) : signedIn(server, "OWNER", {"sale.create"}) {
        form = std::make_unique<InvoiceDocumentsForm>(signedIn.session.get(), QStringLiteral("f-1"),
                                                      Json::parse(receipt), QDate(2026, 12, 16));
    }
    // Parses each document POST for receipt r-1 of file f-1, in the order sent.
    std::vector<Json> posts() {
        std::vector<Json> bodies;
        for (const auto& r : server.requestsTo("POST", "/api/customer-files/f-1/receipts/r-1/documents")) {
            bodies.push_back(r.json());
        }
        return bodies;
    }
    FakeServer server;
    SignedInSession signedIn;
    std::unique_ptr<InvoiceDocumentsForm> form;
};

}  // namespace

// A number of only spaces is refused with a message and sends nothing. Then "  A-17 " goes as
// "A-17", and the date is sent as yyyy-MM-dd. Apart from operationId, the body holds only these
// two fields.
TEST(InvoiceDocumentsTest, TheNumberIsRequiredAndSentTrimmed) {
    InvoiceFixture f(R"({"id":"r-1","invoiceRecipient":"Kuzey Oto"})");
    EXPECT_EQ(f.form->dateText(), QStringLiteral("2026-12-16"));  // today without a date
    EXPECT_EQ(f.form->recipientLine(), QStringLiteral("Gerçek alıcı: Kuzey Oto"));
    f.form->setInvoiceNumber(QStringLiteral("   "));
    awaitTask(f.form->saveNow());
    EXPECT_EQ(f.form->error(), QStringLiteral("Fatura numarasını girin."));
    EXPECT_TRUE(f.posts().empty());
    f.server.on("POST", "customer-files/f-1/receipts/r-1/documents", FakeResponse::json({{"ok", true}}));
    f.form->setInvoiceNumber(QStringLiteral("  A-17 "));
    f.form->setDate(QDate(2025, 1, 5));
    awaitTask(f.form->saveNow());
    ASSERT_EQ(f.posts().size(), 1U);
    EXPECT_EQ(withoutId(f.posts()[0]).dump(), R"({"invoiceNumber":"A-17","invoiceDate":"2025-01-05"})");
}

// A stored date with a time shows only its date part. A dropped POST locks the form, and the retry
// resends the same body. A 409 unlocks the form and shows the server's message, and the next save
// draws a new operationId and carries the new number.
TEST(InvoiceDocumentsTest, ATimeoutKeepsTheBodyAndAConflictDrawsANewIdentifier) {
    InvoiceFixture f(R"({"id":"r-1","invoiceNumber":"A-1","invoiceDate":"2024-02-02T00:00:00Z"})");
    EXPECT_EQ(f.form->dateText(), QStringLiteral("2024-02-02"));
    f.server.on("POST", "customer-files/f-1/receipts/r-1/documents", FakeResponse::dropped());
    awaitTask(f.form->saveNow());
    EXPECT_FALSE(f.form->editable());
    f.server.on("POST", "customer-files/f-1/receipts/r-1/documents",
                FakeResponse::json({{"message", "Fatura numarası kullanılıyor."}}, 409));
    awaitTask(f.form->saveNow());
    EXPECT_TRUE(f.form->editable());
    EXPECT_EQ(f.form->error(), QStringLiteral("Fatura numarası kullanılıyor."));
    f.server.on("POST", "customer-files/f-1/receipts/r-1/documents", FakeResponse::json({{"ok", true}}));
    f.form->setInvoiceNumber(QStringLiteral("A-2"));
    awaitTask(f.form->saveNow());
    const auto bodies = f.posts();
    ASSERT_EQ(bodies.size(), 3U);
    EXPECT_EQ(bodies[0].dump(), bodies[1].dump());
    EXPECT_NE(bodies[2]["operationId"], bodies[0]["operationId"]);
    EXPECT_EQ(bodies[2]["invoiceNumber"], "A-2");
}

// The invoice dialog stays 500 wide when the time-out's text appears, which wraps inside it; its date
// button then looks disabled as it is, and opens nothing.
TEST(InvoiceDocumentsDialogTest, KeepsItsWidthAndItsDateButtonLooksLocked) {
    // Every POST is dropped, so after one save the form is locked with a timeout message.
    FakeServer server;
    SignedInSession signedIn(server, "OWNER", {"sale.create"});
    server.on("POST", "customer-files/f-1/receipts/r-1/documents", FakeResponse::dropped());
    ViewHarness view({1280, 800});
    view.loadInline(R"(
        import QtQuick
        import Pelvoran.Core
        Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page"; anchors.fill: parent } } })");
    auto task = showInvoiceDocumentsDialog(view.item(QStringLiteral("page")), signedIn.session.get(),
                                           QStringLiteral("f-1"),
                                           Json::parse(R"({"id":"r-1","invoiceRecipient":"Kuzey Oto"})"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("invoice-number")));
    auto* dialog = view.find(QStringLiteral("invoice-documents-dialog"));
    ASSERT_NE(dialog, nullptr);
    const Theme theme;
    // The dialog's width is read fresh at each call, so it can be checked before and after the
    // error appears.
    const auto width = [&] {
        return dialog->property("width").toDouble();
    };
    // The date button's text and its icon's glyph, as the style's one icon-and-label content draws them.
    const auto colour = [&](const char* part) {
        auto* content = view.property(QStringLiteral("invoice-date"), "contentItem").value<QQuickItem*>();
        if (content == nullptr) {
            return QString();
        }
        const bool glyph = QByteArray(part) == "icon";
        for (QQuickItem* child : content->childItems()) {
            const QString text = child->property("text").toString();
            if (glyph ? text == QLatin1String("calendar_today")
                      : (!text.isEmpty() && text != QLatin1String("calendar_today"))) {
                return child->property("color").value<QColor>().name(QColor::HexArgb);
            }
        }
        return QString();
    };
    // The expected locked colour is onSurface at 0.38 alpha.
    QColor locked = theme.onSurface();
    locked.setAlphaF(0.38);
    EXPECT_DOUBLE_EQ(width(), 500);
    EXPECT_TRUE(view.property(QStringLiteral("invoice-date"), "enabled").toBool());
    EXPECT_EQ(colour("text"), theme.primary().name(QColor::HexArgb));
    EXPECT_EQ(colour("icon"), theme.primary().name(QColor::HexArgb));

    view.typeInto(QStringLiteral("invoice-number"), QStringLiteral("A-17"));
    view.click(QStringLiteral("invoice-save"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("invoice-error")));
    // Save becomes enabled again once the dropped request has ended, leaving the form locked for a
    // retry.
    ASSERT_TRUE(
        view.waitFor([&] { return view.property(QStringLiteral("invoice-save"), "enabled").toBool(); }));
    EXPECT_DOUBLE_EQ(width(), 500);
    QQuickItem* error = view.item(QStringLiteral("invoice-error"));
    // A line count above one shows that the error wraps inside the fixed width rather than
    // widening the dialog.
    EXPECT_TRUE(view.waitFor([&] { return error->property("lineCount").toInt() > 1; }))
        << error->property("text").toString().toStdString();
    EXPECT_LE(error->mapToScene(QPointF(error->width(), 0)).x(),
              dialog->property("x").toDouble() + 500);  // inside the dialog

    EXPECT_FALSE(view.property(QStringLiteral("invoice-date"), "enabled").toBool());
    EXPECT_EQ(colour("text"), locked.name(QColor::HexArgb));
    EXPECT_EQ(colour("icon"), locked.name(QColor::HexArgb));
    // Clicking the disabled date button must not open the date picker.
    view.click(QStringLiteral("invoice-date"));
    EXPECT_EQ(view.find(QStringLiteral("date-picker-accept"), true), nullptr);
    view.screenshot(QStringLiteral("invoice-dialog-locked"));
    view.click(QStringLiteral("invoice-cancel"));
    awaitTask(std::move(task));
}
