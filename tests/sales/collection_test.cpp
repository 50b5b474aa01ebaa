// The collection dialog: the payment body and its checks, the destinations it offers, the kept body
// after an unknown outcome and a new identifier after a refusal; a payment taken end to end; the amount
// typed kept through a refusal and an older payment settled, and the choice when one of the file is
// unresolved.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include <mutex>

#include "sales/collection.h"
#include "support/signedinview.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// The file that every model and dialog here opens unless a test passes another. Its total is
// 200000 kuruş and 75000 are paid, so the remainder is 125000 kuruş, shown as "1.250,00". The
// empty receipts list keeps the sale in the same shape the server sends.
const Json kFile = {{"id", "f-1"},
                    {"customerName", "Ayşe Yılmaz"},
                    {"kind", "VEHICLE"},
                    {"sale", {{"totalKurus", 200000}, {"paidKurus", 75000}, {"receipts", Json::array()}}}};

// Five destinations, each showing one offering rule: an active transfer (d-1), an active own POS
// (d-2), an own POS marked inactive (d-3), an own POS with no active field at all (d-4), and an
// active mail order (d-5). Under TRANSFER only d-1 is offered, and under OWN_POS only d-2, because
// d-5 has another kind and d-3 and d-4 are never offered.
const Json kDestinations = Json::array({
    {{"id", "d-1"},
     {"kind", "TRANSFER"},
     {"label", "Tavlan — banka"},
     {"beneficiary", "Tavlan Ltd"},
     {"iban", "TR120006200000000000000001"},
     {"active", true}},
    {{"id", "d-2"},
     {"kind", "OWN_POS"},
     {"label", "Dükkân POS"},
     {"beneficiary", "Tavlan Ltd"},
     {"iban", ""},
     {"active", true}},
    {{"id", "d-3"}, {"kind", "OWN_POS"}, {"label", "Eski POS"}, {"active", false}},
    {{"id", "d-4"}, {"kind", "OWN_POS"}, {"label", "Yedek POS"}},
    {{"id", "d-5"}, {"kind", "MAIL_ORDER"}, {"label", "Mail order"}, {"active", true}},
});

// Builds the form as a clerk would leave it. The default note has spaces around it, so every body
// that expects "Kalan ödeme" also proves the note is trimmed. A null destination leaves
// destinationId untouched, so those cases carry no destination at all.
CollectionInput input(const char* amount, const char* method = "CASH", const char* destination = nullptr,
                      const char* note = "  Kalan ödeme ") {
    CollectionInput in;
    in.amountText = QString::fromUtf8(amount);
    in.method = QString::fromLatin1(method);
    if (destination) {
        in.destinationId = QString::fromLatin1(destination);
    }
    in.noteText = QString::fromUtf8(note);
    return in;
}

// Reduces a list of choice maps to their "text" entries so a whole list can be compared in one
// expectation. A choice without that key gives an empty string.
QStringList texts(const QVariantList& choices) {
    QStringList out;
    for (const QVariant& c : choices) {
        out << c.toMap().value(QStringLiteral("text")).toString();
    }
    return out;
}

}  // namespace

// Each body is compared as an exact dump, so key order, the null destinationId and the trimmed
// note all count. The remainder passed in is 125000. In "1.250,00" the dot groups thousands and
// the comma marks kuruş, giving exactly 125000, and "0,01" is the one-kuruş floor.
TEST(FilePaymentRequestTest, KeysInOrderAndNoDestinationForCash) {
    struct Case {
        CollectionInput in;
        const char* body;
    };
    const Case cases[] = {
        {input("1.250,00"),
         R"({"operationId":"op-1","amountKurus":125000,"method":"CASH","destinationId":null,"note":"Kalan ödeme"})"},
        // A destination chosen under another method does not travel with cash.
        {input("0,01", "CASH", "d-1", ""),
         R"({"operationId":"op-1","amountKurus":1,"method":"CASH","destinationId":null,"note":""})"},
        {input("500", "OWN_POS", "d-2"),
         R"({"operationId":"op-1","amountKurus":50000,"method":"OWN_POS","destinationId":"d-2","note":"Kalan ödeme"})"},
        {input("1250", "TRANSFER", "d-1"),
         R"({"operationId":"op-1","amountKurus":125000,"method":"TRANSFER","destinationId":"d-1",)"
         R"("note":"Kalan ödeme"})"},
    };
    for (const Case& c : cases) {
        // The operation identifier is passed in, so the body is fully determined by the input.
        // "500" and "1250" have no comma and are read as whole lira, giving 50000 and 125000
        // kuruş.
        EXPECT_EQ(buildFilePaymentRequest(QStringLiteral("op-1"), c.in, 125000).dump(), c.body);
    }
}

// Every refused input must throw ApiError with the same message. An input that is accepted is
// reported with its amount and method through ADD_FAILURE, and the loop carries on with the rest.
TEST(FilePaymentRequestTest, AmountFromOneKurusToTheRemainderAndADestinationForCardsAndTransfers) {
    // "0" and "0,00" fall below the one-kuruş floor, and "1.250,01" is one kuruş over the 125000
    // remainder. "" is empty, and "abc" and "-5" are not valid amounts. The last three name a
    // method that needs a destination but give none.
    const CollectionInput refused[] = {
        input("0"),
        input("0,00"),
        input(""),
        input("1.250,01"),
        input("abc"),
        input("-5"),
        input("100", "TRANSFER"),
        input("100", "MAIL_ORDER"),
        input("100", "SUPPLIER_POS"),
    };
    for (const CollectionInput& in : refused) {
        // Only ApiError is caught, so any other exception type still fails the test.
        try {
            (void)buildFilePaymentRequest(QStringLiteral("op-1"), in, 125000);
            ADD_FAILURE() << "accepted " << in.amountText.toStdString() << " " << in.method.toStdString();
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tutarı ve ödeme hesabını kontrol edin."));
        }
    }
    // Nothing can be paid on a sale that is paid in full.
    EXPECT_THROW((void)buildFilePaymentRequest(QStringLiteral("op-1"), input("0,01"), 0), ApiError);
}

namespace {

// Pairs the fake server with a signed-in owner and answers both reads the model makes, so each
// test registers only the POST it is about. The default permissions include the right to change
// accounts, and a test can pass a narrower list.
struct CollectionServer {
    explicit CollectionServer(std::vector<std::string> permissions = {"currentAccount.read",
                                                                      "currentAccount.mutate"})
        : signedIn(server, "OWNER", permissions) {
        // Every destination is served here, including the inactive and unmarked ones, so filtering
        // is left to the model.
        server.on("GET", "payment-destinations", FakeResponse::json(kDestinations));
        // The file as the server holds it, loaded again after an answer that may have changed it.
        server.on("GET", "customer-files/f-1", FakeResponse::json(kFile));
    }

    // Sets the session and the file, then starts the model and waits up to five seconds for
    // loading to end. The file is taken by value, so a test can pass a changed copy without
    // touching kFile. The expectation records a timeout without stopping the caller.
    std::unique_ptr<CollectionModel> open(Json file = kFile) {
        auto model = std::make_unique<CollectionModel>();
        model->setSession(signedIn.session.get());
        model->setCustomerFile(std::move(file));
        model->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->loading(); }, 5000));
        return model;
    }

    // server is declared before signedIn, so it is built first and already exists when signedIn's
    // initializer takes it.
    FakeServer server;
    SignedInSession signedIn;
};

}  // namespace

// After loading, the amount field holds the whole remainder and the headline repeats it. With
// cash, the default method, no destination row is shown.
TEST(CollectionModelTest, StartsWithTheRemainderAndOffersOnlyActiveDestinationsOfTheMethod) {
    CollectionServer s;
    auto model = s.open();
    EXPECT_EQ(model->amountText(), QStringLiteral("1.250,00"));
    EXPECT_EQ(model->headline(), QStringLiteral("Ayşe Yılmaz · Kalan 1.250,00 ₺"));
    EXPECT_EQ(texts(model->methods()),
              (QStringList{"Nakit", "Havale / EFT", "Dükkân POS’u", "Esnaf POS’u", "Mail order"}));
    EXPECT_FALSE(model->showsDestination());
    EXPECT_EQ(model->saveLabel(), QStringLiteral("Ödemeyi kaydet"));

    // Switching to TRANSFER leaves only d-1 on offer. Choosing it fills the beneficiary and the
    // IBAN from that destination's own fields.
    model->setMethod(QStringLiteral("TRANSFER"));
    EXPECT_EQ(model->destinationLabel(), QStringLiteral("Havale hangi hesaba geldi?"));
    EXPECT_EQ(texts(model->destinations()), QStringList{"Tavlan — banka"});
    model->setDestinationId(QStringLiteral("d-1"));
    EXPECT_EQ(model->beneficiary(), QStringLiteral("Tavlan Ltd"));
    EXPECT_EQ(model->iban(), QStringLiteral("TR120006200000000000000001"));

    // Inactive and unmarked destinations are never offered; a method pick clears the choice.
    model->setMethod(QStringLiteral("OWN_POS"));
    EXPECT_EQ(model->destinationLabel(), QStringLiteral("Hangi POS / mail order?"));
    EXPECT_EQ(texts(model->destinations()), QStringList{"Dükkân POS"});
    // The d-1 picked under TRANSFER does not carry over. The id is empty, the index is -1 and
    // nothing is chosen, so a save would fail the destination check until d-2 is picked.
    EXPECT_EQ(model->destinationId(), QString());
    EXPECT_EQ(model->destinationIndex(), -1);
    EXPECT_FALSE(model->hasChosenDestination());

    // SUPPLIER_POS has no destination in the fixture, so its list is empty and the define button
    // appears. MAIL_ORDER has the active d-5, so it shows no define button. Each method brings its
    // own notice text.
    model->setMethod(QStringLiteral("SUPPLIER_POS"));
    EXPECT_TRUE(model->destinations().isEmpty());
    EXPECT_TRUE(model->showsDefineButton());
    EXPECT_TRUE(model->notice().startsWith(QStringLiteral("Bu çekim müşterinin borcunu")));
    model->setMethod(QStringLiteral("MAIL_ORDER"));
    EXPECT_TRUE(model->notice().endsWith(QStringLiteral("Kart numarası veya CVV girilmez.")));
    EXPECT_FALSE(model->showsDefineButton());
}

// The total arrives as a string and is still read as 200000. The fractional paid value counts as
// nothing, so the remainder is the full 200000 kuruş, "2.000,00". The receipts list is missing and
// is tolerated.
TEST(CollectionModelTest, TheRemainderIsReadLeniently) {
    CollectionServer s;
    Json file = kFile;
    file["sale"] = {{"totalKurus", "200000"}, {"paidKurus", 12.5}};
    auto model = s.open(file);
    EXPECT_EQ(model->amountText(), QStringLiteral("2.000,00"));
    EXPECT_EQ(model->remainingKurus(), 200000);
}

// Two separate models post to the same path. Each draws its own operation identifier, and each
// asks its dialog to close once the server has answered.
TEST(CollectionServerTest, CashAndACardPaymentArePostedWithTheirBodies) {
    CollectionServer s;
    s.server.on("POST", "customer-files/f-1/payments", FakeResponse::json(Json::object()));
    auto cash = s.open();
    // The note is set with a space at each end, and the body must carry it trimmed.
    cash->setNoteText(QStringLiteral(" Teslimde "));
    QSignalSpy cashClosing(cash.get(), &CollectionModel::closeRequested);
    awaitTask(cash->submitCollection());
    auto posts = s.server.requestsTo("POST", "customer-files/f-1/payments");
    ASSERT_EQ(posts.size(), 1u);
    // The identifier is generated inside the model, so it is read back from the posted body and
    // spliced into the expected text.
    const std::string cashId = posts[0].json()["operationId"];
    EXPECT_EQ(posts[0].body,
              R"({"operationId":")" + cashId +
                  R"(","amountKurus":125000,"method":"CASH","destinationId":null,"note":"Teslimde"})");
    EXPECT_EQ(cashClosing.count(), 1);

    auto card = s.open();
    // Picking a transfer destination first and then switching to OWN_POS shows that d-1 does not
    // leak into the card body.
    card->setMethod(QStringLiteral("TRANSFER"));
    card->setDestinationId(QStringLiteral("d-1"));
    card->setMethod(QStringLiteral("OWN_POS"));
    card->setDestinationId(QStringLiteral("d-2"));
    // "500,00" is 50000 kuruş, below the 125000 remainder, so a part payment passes the check.
    card->setAmountText(QStringLiteral("500,00"));
    QSignalSpy cardClosing(card.get(), &CollectionModel::closeRequested);
    awaitTask(card->submitCollection());
    posts = s.server.requestsTo("POST", "customer-files/f-1/payments");
    ASSERT_EQ(posts.size(), 2u);
    const std::string cardId = posts[1].json()["operationId"];
    EXPECT_NE(cardId, cashId);
    EXPECT_EQ(posts[1].body,
              R"({"operationId":")" + cardId +
                  R"(","amountKurus":50000,"method":"OWN_POS","destinationId":"d-2","note":""})");
    EXPECT_EQ(cardClosing.count(), 1);
    // Both answers arrived, so the session's journal holds no unresolved operation.
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

// An answer slower than the client's wait leaves the outcome unknown. The body is then kept in the
// journal, and only that same request can go until the server gives a definite answer.
TEST(CollectionServerTest, ATimeOutKeepsTheBodyAndARefusalDrawsANewIdentifier) {
    CollectionServer s;
    // Answers after the client has stopped waiting.
    s.server.on("POST", "customer-files/f-1/payments", FakeResponse::delayed(2600, Json::object()));
    auto model = s.open();
    awaitTask(model->submitCollection());
    // The error is shown and the operation stays pending. The inputs lock, but save stays enabled
    // as a retry of the same payment, and the journal holds exactly one entry.
    EXPECT_FALSE(model->error().isEmpty());
    EXPECT_TRUE(model->pending());
    EXPECT_FALSE(model->inputsEnabled());
    EXPECT_TRUE(model->saveEnabled());
    EXPECT_EQ(model->saveLabel(), QStringLiteral("Aynı ödemeyi yeniden dene"));
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 1u);

    // Locked inputs; the retry sends the identical body.
    model->setAmountText(QStringLiteral("10,00"));
    // This method change and the amount set just before it are both ignored while pending, so the
    // field still shows the original remainder.
    model->setMethod(QStringLiteral("TRANSFER"));
    EXPECT_EQ(model->amountText(), QStringLiteral("1.250,00"));
    // The retry is refused with 409. ASSERT_GE accepts any number of POSTs from two up, and only
    // the first and last are compared: they must match byte for byte, identifier included.
    s.server.on("POST", "customer-files/f-1/payments",
                FakeResponse::json({{"message", "Bu ödeme zaten alınmış."}}, 409));
    awaitTask(model->submitCollection());
    auto posts = s.server.requestsTo("POST", "customer-files/f-1/payments");
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(posts.back().body, posts.front().body);

    // The refusal unlocks the inputs; the next save checks again under a new identifier.
    EXPECT_EQ(model->error(), QStringLiteral("Bu ödeme zaten alınmış."));
    // A refusal is a definite answer, so the pending state ends, the journal entry is no longer
    // needed and the form returns to a new payment.
    EXPECT_FALSE(model->pending());
    EXPECT_TRUE(model->inputsEnabled());
    EXPECT_EQ(model->saveLabel(), QStringLiteral("Ödemeyi kaydet"));
    // One kuruş over the remainder is caught before sending, so the POST count stays where it was.
    model->setAmountText(QStringLiteral("1.250,01"));
    const size_t before = s.server.count("POST", "customer-files/f-1/payments");
    awaitTask(model->submitCollection());
    EXPECT_EQ(model->error(), QStringLiteral("Tutarı ve ödeme hesabını kontrol edin."));
    EXPECT_EQ(s.server.count("POST", "customer-files/f-1/payments"), before);

    s.server.on("POST", "customer-files/f-1/payments", FakeResponse::json(Json::object()));
    model->setAmountText(QStringLiteral("1.000,00"));
    awaitTask(model->submitCollection());
    posts = s.server.requestsTo("POST", "customer-files/f-1/payments");
    // The accepted save carries a fresh identifier, not the refused one, and 100000 kuruş for
    // "1.000,00".
    EXPECT_NE(posts.back().json()["operationId"], posts.front().json()["operationId"]);
    EXPECT_EQ(posts.back().json()["amountKurus"], 100000);
}

// A 500 on the destinations read shows its message but still ends loading. Only cash remains
// usable: TRANSFER has nothing to pick, and a save under it fails the check without a POST.
TEST(CollectionServerTest, DestinationsThatCannotLoadLeaveOnlyCash) {
    CollectionServer s;
    s.server.on("GET", "payment-destinations", FakeResponse::json({{"message", "Hesaplar okunamadı."}}, 500));
    auto model = s.open();
    EXPECT_EQ(model->error(), QStringLiteral("Hesaplar okunamadı."));
    EXPECT_FALSE(model->loading());
    model->setMethod(QStringLiteral("TRANSFER"));
    EXPECT_TRUE(model->destinations().isEmpty());
    EXPECT_TRUE(model->showsDefineButton());
    awaitTask(model->submitCollection());
    EXPECT_EQ(model->error(), QStringLiteral("Tutarı ve ödeme hesabını kontrol edin."));
    EXPECT_EQ(s.server.count("POST", "customer-files/f-1/payments"), 0u);
}

// With read rights only, submitting does nothing visible. There is no error line, the model is not
// busy and no POST is made.
TEST(CollectionServerTest, WithoutTheRightToChangeAccountsNothingIsSent) {
    CollectionServer s({"currentAccount.read"});
    auto model = s.open();
    awaitTask(model->submitCollection());
    EXPECT_TRUE(model->error().isEmpty());
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(s.server.count("POST", "customer-files/f-1/payments"), 0u);
}

namespace {

// Opens "collection-dialog" the way the customer file dialog and the daily list do.
struct CollectionView : SignedInView {
    // The stubs are registered before loadHost, so the dialog's first reads find their answers.
    CollectionView() : SignedInView({"currentAccount.read", "currentAccount.mutate"}) {
        server.on("GET", "payment-destinations", FakeResponse::json(kDestinations));
        server.on("GET", "customer-files/f-1", FakeResponse::json(kFile));
        loadHost();
    }

    // Opens the registered dialog with the file passed as a variant. The task finishes when the
    // dialog closes and yields a map with its "result" property.
    QCoro::Task<QVariantMap> open() {
        return openRegistered(QStringLiteral("collection-dialog"),
                              {{QStringLiteral("customerFile"), toVariant(kFile)}},
                              {QStringLiteral("result")});
    }
};

}  // namespace

// Drives the real dialog through its QML items. The headline and amount come from the file, a
// method choice builds a destination selector named after the method, and the saved body is
// checked in full.
TEST(CollectionDialogTest, APaymentForACustomerFileIsTakenEndToEnd) {
    CollectionView v;
    v.server.on("POST", "customer-files/f-1/payments", FakeResponse::json(Json::object()));
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("collection-dialog")));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-loading")));
    EXPECT_EQ(v.view.property(QStringLiteral("collection-dialog"), "title").toString(),
              QStringLiteral("Ödeme al"));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-headline")),
              QStringLiteral("Ayşe Yılmaz · Kalan 1.250,00 ₺"));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-amount")), QStringLiteral("1.250,00"));

    // Choosing TRANSFER creates "collection-destination-TRANSFER". The IBAN and beneficiary rows
    // appear only after d-1 is picked.
    v.choose(QStringLiteral("collection-method"), QStringLiteral("collection-method-item-TRANSFER"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("collection-destination-TRANSFER")));
    v.choose(QStringLiteral("collection-destination-TRANSFER"),
             QStringLiteral("collection-destination-item-d-1"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("collection-iban")));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-iban")), QStringLiteral("TR120006200000000000000001"));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-beneficiary")), QStringLiteral("Tavlan Ltd"));
    v.view.screenshot(QStringLiteral("collection-transfer"));

    // Another method builds its own choice, empty.
    v.choose(QStringLiteral("collection-method"), QStringLiteral("collection-method-item-OWN_POS"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("collection-destination-OWN_POS")));
    // The TRANSFER selector is removed, not hidden. The OWN_POS one starts with no row selected,
    // and the beneficiary row goes away with the previous choice.
    EXPECT_FALSE(v.view.find(QStringLiteral("collection-destination-TRANSFER"), true));
    EXPECT_EQ(v.view.property(QStringLiteral("collection-destination-OWN_POS"), "currentIndex").toInt(), -1);
    EXPECT_FALSE(v.view.find(QStringLiteral("collection-beneficiary"), true));
    v.choose(QStringLiteral("collection-destination-OWN_POS"),
             QStringLiteral("collection-destination-item-d-2"));

    // The field is emptied through its property first, so typing does not append to "1.250,00".
    // The typed "500" is then shown formatted as "500,00".
    v.view.item(QStringLiteral("collection-amount"))->setProperty("text", QString());
    v.view.typeInto(QStringLiteral("collection-amount"), QStringLiteral("500"));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-amount")), QStringLiteral("500,00"));
    v.view.typeInto(QStringLiteral("collection-note"), QStringLiteral("Kartla, kalan sonra"));
    v.view.click(QStringLiteral("collection-save"));

    // Saving closes the dialog, and the awaited map holds result true.
    const QVariantMap closed = awaitTask(std::move(shown));
    EXPECT_TRUE(closed.value(QStringLiteral("result")).toBool());
    const auto posts = v.server.requestsTo("POST", "customer-files/f-1/payments");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + posts[0].json()["operationId"].get<std::string>() +
                                 R"(","amountKurus":50000,"method":"OWN_POS","destinationId":"d-2",)"
                                 R"("note":"Kartla, kalan sonra"})");
}

// A dropped response gives no answer at all, so the outcome is unknown. Save turns into a retry,
// the amount, method and note lock, and cancel stays usable. Cancelling closes with result false,
// and the journal keeps the operation for later settling.
TEST(CollectionDialogTest, AnUnknownOutcomeLocksTheInputsAndVazgecClosesWithoutAResult) {
    CollectionView v;
    v.server.on("POST", "customer-files/f-1/payments", FakeResponse::dropped());
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-loading")));
    v.view.click(QStringLiteral("collection-save"));
    ASSERT_TRUE(v.view.waitFor([&] {
        return v.view.text(QStringLiteral("collection-save")) == QStringLiteral("Aynı ödemeyi yeniden dene");
    }));
    EXPECT_TRUE(v.view.find(QStringLiteral("collection-error"), true));
    EXPECT_FALSE(v.view.property(QStringLiteral("collection-amount"), "enabled").toBool());
    EXPECT_FALSE(v.view.property(QStringLiteral("collection-method"), "enabled").toBool());
    EXPECT_FALSE(v.view.property(QStringLiteral("collection-note"), "enabled").toBool());
    EXPECT_TRUE(v.view.property(QStringLiteral("collection-cancel"), "enabled").toBool());
    v.view.screenshot(QStringLiteral("collection-unknown-outcome"));

    v.view.click(QStringLiteral("collection-cancel"));
    const QVariantMap closed = awaitTask(std::move(shown));
    EXPECT_FALSE(closed.value(QStringLiteral("result")).toBool());
    EXPECT_EQ(v.signedIn.session->pendingOperations().size(), 1u);
}

// SUPPLIER_POS has nothing to offer, so the define button and the notice show. The served list is
// then replaced with one that adds an active SUPPLIER_POS d-6. Closing the destinations dialog
// must bring d-6 into the selector without the loading indicator showing again.
TEST(CollectionDialogTest, DefiningADestinationLoadsTheChoiceAgain) {
    CollectionView v;
    // Parties are served as an empty list, so any read of them while these dialogs are open gets
    // an answer.
    v.server.on("GET", "parties", FakeResponse::json(Json::array()));
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-loading")));
    v.choose(QStringLiteral("collection-method"), QStringLiteral("collection-method-item-SUPPLIER_POS"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("collection-define-destination")));
    EXPECT_TRUE(v.view.find(QStringLiteral("collection-notice"), true));

    Json more = kDestinations;
    more.push_back({{"id", "d-6"}, {"kind", "SUPPLIER_POS"}, {"label", "Kaya POS"}, {"active", true}});
    v.server.on("GET", "payment-destinations", FakeResponse::json(more));
    v.view.click(QStringLiteral("collection-define-destination"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destinations-dialog")));
    v.view.click(QStringLiteral("payment-destinations-close"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("payment-destinations-dialog")));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-define-destination")));
    EXPECT_FALSE(v.view.find(QStringLiteral("collection-loading"), true));
    v.choose(QStringLiteral("collection-destination-SUPPLIER_POS"),
             QStringLiteral("collection-destination-item-d-6"));
    // Three reads of the destinations in all: the one at opening, and the reads made around the
    // destinations dialog.
    EXPECT_EQ(v.server.count("GET", "payment-destinations"), 3u);

    // Escape closes the dialog without saving, so result is false.
    v.view.key(Qt::Key_Escape);
    const QVariantMap closed = awaitTask(std::move(shown));
    EXPECT_FALSE(closed.value(QStringLiteral("result")).toBool());
}

namespace {

// The file as the server holds it, changed by what it applies; read from the server's thread.
struct ServedFile {
    // Guards file, which the test thread and the server's handler thread both touch.
    std::mutex lock;
    Json file = kFile;
    // Adds to paidKurus, so the next load of the file shows a smaller remainder. The read expects
    // paidKurus to be an integer, as it is in kFile.
    void paid(qint64 kurus) {
        std::lock_guard<std::mutex> guard(lock);
        file["sale"]["paidKurus"] = file["sale"]["paidKurus"].get<qint64>() + kurus;
    }
    // Returns a copy taken under the lock, so each response is built from one consistent state of
    // the file.
    Json now() {
        std::lock_guard<std::mutex> guard(lock);
        return file;
    }
};

// Replaces the fixed file answer with one read from served at each request. The handler keeps a
// reference, so served must outlive every request the server handles.
void serveFile(CollectionView& v, ServedFile& served) {
    v.server.on("GET", "customer-files/f-1",
                [&served](const RecordedRequest&) { return FakeResponse::json(served.now()); });
}

// Answers the open question whose text holds part: "Onayla" when yes, else "Vazgeç".
::testing::AssertionResult answerQuestion(CollectionView& v, const QString& part, bool yes) {
    // The dialog is looked up again on each poll. It counts only once it is opened and its message
    // contains part.
    const bool asked = v.view.waitFor([&] {
        QObject* d = v.view.find(QStringLiteral("confirm-dialog"), true);
        return d && d->property("opened").toBool() &&
               v.view.text(QStringLiteral("confirm-message")).contains(part);
    });
    // A missing question returns a failure that shows the message actually on screen, which tells
    // which question came instead.
    if (!asked) {
        return ::testing::AssertionFailure()
               << "no question with " << part.toStdString()
               << "; shown: " << v.view.text(QStringLiteral("confirm-message")).toStdString();
    }
    v.view.click(yes ? QStringLiteral("confirm-yes") : QStringLiteral("confirm-no"));
    // Waiting for the dialog to close keeps a follow-up question, which may reuse the same dialog,
    // from being matched before this answer is handled. The outcome of this wait is not checked.
    v.view.waitFor([&] {
        QObject* d = v.view.find(QStringLiteral("confirm-dialog"), true);
        return !d || !d->property("opened").toBool();
    });
    return ::testing::AssertionSuccess();
}

// The older payment as the questions name it: the customer's label and 100,00, that is 10000
// kuruş, matching the journalled body in the tests below.
const QString kOlderPayment = QStringLiteral("Ayşe Yılmaz · 100,00 ₺ tahsilat");

}  // namespace

TEST(CollectionDialogTest, TheTypedAmountSurvivesARefusalAndASettleAndIsWhatTheNextSaveSends) {
    CollectionView v;
    ServedFile served;
    serveFile(v, served);
    // The first save is refused: meanwhile another payment of 200,00 was taken on the file.
    int posted = 0;
    // Later POSTs are accepted and add their own amountKurus to the served file, so the next load
    // reflects them. posted counts every POST, the refused one included.
    v.server.on("POST", "customer-files/f-1/payments", [&served, &posted](const RecordedRequest& request) {
        if (++posted == 1) {
            served.paid(20000);
            return FakeResponse::json({{"message", "Dosyanın kalanı değişti."}}, 409);
        }
        served.paid(request.json()["amountKurus"].get<qint64>());
        return FakeResponse::json(Json::object());
    });
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-loading")));
    v.view.item(QStringLiteral("collection-amount"))->setProperty("text", QString());
    v.view.typeInto(QStringLiteral("collection-amount"), QStringLiteral("100"));
    v.view.click(QStringLiteral("collection-save"));
    // Paid is now 75000 + 20000 = 95000, so the load after the refusal shows 200000 − 95000 =
    // 105000 kuruş, "1.050,00". Waiting on the headline proves the file was read again.
    ASSERT_TRUE(v.view.waitFor([&] {
        return v.view.text(QStringLiteral("collection-headline")) ==
               QStringLiteral("Ayşe Yılmaz · Kalan 1.050,00 ₺");
    }));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-error")), QStringLiteral("Dosyanın kalanı değişti."));
    // The typed 100 survives the refusal, and the field stays unlocked.
    EXPECT_EQ(v.view.text(QStringLiteral("collection-amount")), QStringLiteral("100,00"));
    EXPECT_TRUE(v.view.property(QStringLiteral("collection-amount"), "enabled").toBool());

    // An older payment of the file whose answer was lost is settled first: found, so it is booked; the
    // amount on screen stays and goes only with a further save.
    const QString olderId = QStringLiteral("11111111-2222-4333-8444-555555555555");
    // The older body has the model's own keys and order, so it is exactly what would be sent again
    // unchanged.
    const Json older{{"operationId", toStd(olderId)},
                     {"amountKurus", 10000},
                     {"method", "CASH"},
                     {"destinationId", nullptr},
                     {"note", ""}};
    // labelWrite gives the journal entry the customer label that the question text shows.
    v.signedIn.session->labelWrite(olderId, QStringLiteral("Ayşe Yılmaz"));
    awaitTask(v.signedIn.session->journalAdd(QStringLiteral("customer-files/f-1/payments"), older));
    // The status query books the 10000 kuruş as if the older payment had arrived, then reports it
    // found. Paid becomes 105000 and the remainder 95000, "950,00".
    v.server.on("GET", "operations/" + toStd(olderId), [&served](const RecordedRequest&) {
        served.paid(10000);
        return FakeResponse::json({{"found", true}});
    });
    v.view.item(QStringLiteral("collection-amount"))->setProperty("text", QString());
    v.view.typeInto(QStringLiteral("collection-amount"), QStringLiteral("120"));
    v.view.click(QStringLiteral("collection-save"));
    // Yes means settle the older one first. Because it is found, nothing is posted, and the amount
    // on screen is kept for a later save.
    ASSERT_TRUE(answerQuestion(v, kOlderPayment, true));
    ASSERT_TRUE(v.view.waitFor([&] {
        return v.view.text(QStringLiteral("collection-headline")) ==
               QStringLiteral("Ayşe Yılmaz · Kalan 950,00 ₺");
    }));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-error")),
              QStringLiteral("Önceki işlem sunucuda kesinleşmiş: ") + kOlderPayment +
                  QStringLiteral(". Ekrandaki kayıt gönderilmedi; göndermek için yeniden kaydedin."));
    EXPECT_EQ(v.view.text(QStringLiteral("collection-amount")), QStringLiteral("120,00"));
    // Still only the refused first POST. The settle sent nothing, and the journal is empty again.
    EXPECT_EQ(v.server.count("POST", "customer-files/f-1/payments"), 1u);
    EXPECT_TRUE(v.signedIn.session->pendingOperations().empty());

    // This save sends the typed 120, that is 12000 kuruş, under an identifier other than the
    // refused one, and closes with result true.
    v.view.click(QStringLiteral("collection-save"));
    const QVariantMap closed = awaitTask(std::move(shown));
    EXPECT_TRUE(closed.value(QStringLiteral("result")).toBool());
    const auto posts = v.server.requestsTo("POST", "customer-files/f-1/payments");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].json()["amountKurus"], 12000);
    EXPECT_NE(posts[1].json()["operationId"], posts[0].json()["operationId"]);
}

// An unresolved payment of 100,00 whose answer was lost; the clerk types the 120,00 actually received on
// the same file. Whatever is chosen, the older body never goes in the new one's place.
TEST(CollectionDialogTest, ACorrectedPaymentOnTheSameFileIsTheClerksChoice) {
    // Each row is one path through the questions. settleFirst answers the first question, found is
    // the status query's answer, resendOlder and dropOlder answer the later questions when a row
    // expects them, and the two counts are the POSTs expected for each identifier.
    struct Case {
        const char* name;
        bool settleFirst;
        bool found;
        std::optional<bool> resendOlder;  // asked when not found
        std::optional<bool> dropOlder;    // asked when the older one is not sent again
        size_t olderPosts;
        size_t newPosts;
        bool closes;
        const char* shown;  // the error line's start, or nothing when the dialog closes
    };
    // Declining posts nothing and asks nothing. Found books nothing new. Not found with a resend
    // posts only the older body. Not found, with the older one removed from the journal, lets the
    // new 12000 go and closes the dialog. Declining both leaves everything unsent.
    const Case cases[] = {
        {"declined", false, false, {}, {}, 0, 0, false, "Önceki işlemin sonucu hâlâ belirsiz: "},
        {"found", true, true, {}, {}, 0, 0, false, "Önceki işlem sunucuda kesinleşmiş: "},
        {"not found, the older one sent again",
         true,
         false,
         true,
         {},
         1,
         0,
         false,
         "Önceki işlem aynı kimlik ve verilerle yeniden gönderildi ve kesinleşti: "},
        {"not found, the older one removed and the new one sent", true, false, false, true, 0, 1, true,
         nullptr},
        {"not found, neither", true, false, false, false, 0, 0, false,
         "Önceki işlemin sonucu hâlâ belirsiz: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionView v;
        const QString olderId = QStringLiteral("11111111-2222-4333-8444-555555555555");
        const Json older{{"operationId", toStd(olderId)},
                         {"amountKurus", 10000},
                         {"method", "CASH"},
                         {"destinationId", nullptr},
                         {"note", ""}};
        v.signedIn.session->labelWrite(olderId, QStringLiteral("Ayşe Yılmaz"));
        awaitTask(v.signedIn.session->journalAdd(QStringLiteral("customer-files/f-1/payments"), older));
        // The POST stub accepts any body, so the counts alone tell which bodies went.
        v.server.on("GET", "operations/" + toStd(olderId), FakeResponse::json({{"found", c.found}}));
        v.server.on("POST", "customer-files/f-1/payments", FakeResponse::json(Json::object()));
        auto shown = v.open();
        ASSERT_TRUE(v.view.waitForGone(QStringLiteral("collection-loading")));
        v.view.item(QStringLiteral("collection-amount"))->setProperty("text", QString());
        v.view.typeInto(QStringLiteral("collection-amount"), QStringLiteral("120"));
        v.view.click(QStringLiteral("collection-save"));
        // Both are shown: the older one as the clerk knows it, the new one as typed.
        ASSERT_TRUE(answerQuestion(
            v, kOlderPayment + QStringLiteral(". Ekrandaki kayıt farklı: Ayşe Yılmaz · 120,00 ₺"),
            c.settleFirst));
        // A question the row leaves empty is not answered. answerQuestion fails the row if an
        // expected question never appears.
        if (c.resendOlder) {
            ASSERT_TRUE(answerQuestion(v, QStringLiteral("sunucuda henüz bulunamadı: ") + kOlderPayment,
                                       *c.resendOlder));
        }
        if (c.dropOlder) {
            ASSERT_TRUE(answerQuestion(v, QStringLiteral("İşlem günlüğünden kaldırılsın"), *c.dropOlder));
        }
        if (c.closes) {
            const QVariantMap closed = awaitTask(std::move(shown));
            EXPECT_TRUE(closed.value(QStringLiteral("result")).toBool());
        } else {
            // When the dialog stays open, the error names the older payment and says the screen
            // record was not sent. The amount 120,00 stays editable, and save keeps its normal
            // label.
            ASSERT_TRUE(v.view.waitFor([&] {
                return v.view.text(QStringLiteral("collection-error")).startsWith(QString::fromUtf8(c.shown));
            })) << v.view.text(QStringLiteral("collection-error")).toStdString();
            const QString error = v.view.text(QStringLiteral("collection-error"));
            EXPECT_TRUE(error.contains(kOlderPayment));
            EXPECT_TRUE(error.contains(QStringLiteral("Ekrandaki kayıt gönderilmedi")));
            EXPECT_EQ(v.view.text(QStringLiteral("collection-amount")), QStringLiteral("120,00"));
            EXPECT_TRUE(v.view.property(QStringLiteral("collection-amount"), "enabled").toBool());
            EXPECT_EQ(v.view.text(QStringLiteral("collection-save")), QStringLiteral("Ödemeyi kaydet"));
        }
        const auto posts = v.server.requestsTo("POST", "customer-files/f-1/payments");
        size_t olderPosts = 0;
        size_t newPosts = 0;
        // Splits the POSTs by identifier. The older body must go unchanged, and any other must
        // carry the typed 12000.
        for (const auto& post : posts) {
            if (post.json()["operationId"] == toStd(olderId)) {
                ++olderPosts;
                EXPECT_EQ(post.json(), older);  // unchanged
            } else {
                ++newPosts;
                EXPECT_EQ(post.json()["amountKurus"], 12000);
            }
        }
        EXPECT_EQ(olderPosts, c.olderPosts);
        EXPECT_EQ(newPosts, c.newPosts);
        // The status query is made only when the clerk chose to settle first.
        EXPECT_EQ(v.server.count("GET", "operations/" + toStd(olderId)), c.settleFirst ? 1u : 0u);
        if (!c.closes) {
            // Open rows are cancelled, so the dialog's task ends before the next row builds a new
            // view.
            v.view.click(QStringLiteral("collection-cancel"));
            awaitTask(std::move(shown));
        }
    }
}
