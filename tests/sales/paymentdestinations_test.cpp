// Payment destinations: the body each form sends, what it refuses, the kept body after an unknown
// outcome, and the list dialog with its form against the fake server.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "sales/paymentdestinations.h"
#include "support/signedinview.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Two parties for the form's supplier list. The first carries an extra receivable field and the
// second only id and name. The form test reads the second one's name back as the row text at index
// 1.
const Json kParties = Json::array({{{"id", "c-1"}, {"name", "Kaya Oto Cam"}, {"receivableKurus", 0}},
                                   {{"id", "c-2"}, {"name", "Demir Sanayi"}}});

// Three records, each read differently. d-1 is an active transfer with an IBAN. d-2 is an inactive
// supplier POS tied to party c-1, with that party's name nested. d-3 has no beneficiary, IBAN,
// party or "active" key, and the list and form tests read it as in use.
const Json kDestinations = Json::array({
    {{"id", "d-1"},
     {"kind", "TRANSFER"},
     {"label", "Tavlan — banka"},
     {"beneficiary", "Tavlan Ltd"},
     {"iban", "TR120006200000000000000001"},
     {"counterpartyId", nullptr},
     {"active", true}},
    {{"id", "d-2"},
     {"kind", "SUPPLIER_POS"},
     {"label", "Kaya POS"},
     {"beneficiary", "Kaya"},
     {"iban", ""},
     {"counterpartyId", "c-1"},
     {"counterparty", {{"name", "Kaya Oto Cam"}}},
     {"active", false}},
    {{"id", "d-3"}, {"kind", "OWN_POS"}, {"label", "Dükkân POS"}},
});

// Builds form input padded with blanks in label, beneficiary and IBAN, so the request tests show
// what gets trimmed. The default IBAN keeps an inner blank, which the expected bodies keep as
// "TR12 0006". counterpartyId and active stay at their defaults, which the cases show sent as null
// and, when editing, as true.
PaymentDestinationInput input(const char* kind, const char* label = " Tavlan — banka ",
                              const char* iban = " TR12 0006 ") {
    PaymentDestinationInput in;
    // The kind is taken as Latin-1 because kind names are ASCII. Label and IBAN go through UTF-8
    // because the default label holds a non-ASCII dash.
    in.kind = QString::fromLatin1(kind);
    in.label = QString::fromUtf8(label);
    in.beneficiary = QStringLiteral("  Tavlan Ltd ");
    in.iban = QString::fromUtf8(iban);
    return in;
}

}  // namespace

// Each case compares the whole dumped body as one string, so key order and the absence of spaces
// are checked, not only the values.
TEST(PaymentDestinationRequestTest, KeysInOrderWithTheFieldsOfTheKind) {
    PaymentDestinationInput supplier = input("SUPPLIER_POS");
    supplier.counterpartyId = QStringLiteral("c-1");
    PaymentDestinationInput transferWithParty = input("TRANSFER");
    transferWithParty.counterpartyId = QStringLiteral("c-1");
    // MAIL_ORDER with active off. Its expected body has an empty "iban", so among the kinds shown
    // only TRANSFER sends the typed IBAN.
    PaymentDestinationInput inactive = input("MAIL_ORDER");
    inactive.active = false;
    struct Case {
        PaymentDestinationInput in;
        bool editing;
        const char* body;
    };
    // Across the cases, "counterpartyId" keeps a value only for SUPPLIER_POS: a transfer with c-1
    // set still sends null. "active" is present only when editing is true.
    const Case cases[] = {
        {input("TRANSFER"), false,
         R"({"operationId":"op-1","kind":"TRANSFER","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"TR12 0006","counterpartyId":null})"},
        // Text typed into the IBAN field under another kind is not sent; no "active" for a new one.
        {input("OWN_POS"), false,
         R"({"operationId":"op-1","kind":"OWN_POS","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"","counterpartyId":null})"},
        {supplier, false,
         R"({"operationId":"op-1","kind":"SUPPLIER_POS","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"","counterpartyId":"c-1"})"},
        // Without a chosen party the server decides.
        {input("SUPPLIER_POS"), false,
         R"({"operationId":"op-1","kind":"SUPPLIER_POS","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"","counterpartyId":null})"},
        {transferWithParty, true,
         R"({"operationId":"op-1","kind":"TRANSFER","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"TR12 0006","counterpartyId":null,"active":true})"},
        {inactive, true,
         R"({"operationId":"op-1","kind":"MAIL_ORDER","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
         R"("iban":"","counterpartyId":null,"active":false})"},
    };
    // One operation id for all cases, so each expected body can spell it out in full.
    for (const Case& c : cases) {
        EXPECT_EQ(buildPaymentDestinationRequest(QStringLiteral("op-1"), c.in, c.editing).dump(), c.body);
    }
}

// Each label here has fewer than two characters once trimmed and must throw ApiError with the
// form's text. "Ş" takes two bytes in UTF-8 but is one character, so the rule counts characters,
// not bytes.
TEST(PaymentDestinationRequestTest, ALabelNeedsTwoCharactersAfterTrimming) {
    for (const char* label : {"", " ", "a", "  a  ", "Ş"}) {
        try {
            (void)buildPaymentDestinationRequest(QStringLiteral("op-1"), input("TRANSFER", label), false);
            // Reached only when the build did not throw, which marks the case as wrongly accepted.
            ADD_FAILURE() << "accepted '" << label << "'";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Görünen adı girin."));
        }
    }
    // " ab " trims to exactly two characters, the shortest accepted label, and is sent trimmed.
    EXPECT_EQ(
        buildPaymentDestinationRequest(QStringLiteral("op-1"), input("TRANSFER", " ab "), false)["label"],
        "ab");
}

// Checks the three list lines and the difference between "in use" (what the form shows) and
// "active" (offered for a payment).
TEST(PaymentDestinationTest, ListLinesAndTheTwoReadingsOfActive) {
    struct Case {
        Json record;
        const char* title;
        const char* detail;
        const char* extra;
        bool inUse;
        bool active;
    };
    // The title gains " · Pasif" only for d-2, whose "active" is the boolean false. A missing key
    // (d-3) or the string "false" reads as in use, yet none of them is active. Detail is the
    // kind's display name, " · " and the beneficiary, and an unknown kind appears as its raw name.
    // Extra is the IBAN for d-1, the nested party name for d-2 and empty otherwise.
    const Case cases[] = {
        {kDestinations[0], "Tavlan — banka", "Havale / EFT · Tavlan Ltd", "TR120006200000000000000001", true,
         true},
        {kDestinations[1], "Kaya POS · Pasif", "Esnaf POS’u · Kaya", "Kaya Oto Cam", false, false},
        // No "active": in use for the form, but not offered for a payment.
        {kDestinations[2], "Dükkân POS", "Dükkân POS’u · ", "", true, false},
        {{{"label", "X"}, {"kind", "NEW_KIND"}, {"active", "false"}}, "X", "NEW_KIND · ", "", true, false},
    };
    for (const Case& c : cases) {
        // Both the lines and the two flags come from the parsed record, so fromJson alone decides
        // how a missing or odd "active" is read.
        const PaymentDestination d = PaymentDestination::fromJson(c.record);
        const PaymentDestinationLines lines = paymentDestinationLines(d);
        EXPECT_EQ(lines.title, QString::fromUtf8(c.title));
        EXPECT_EQ(lines.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(lines.extra, QString::fromUtf8(c.extra));
        // The title is streamed as context so a failing flag names its case.
        EXPECT_EQ(d.inUse, c.inUse) << c.title;
        EXPECT_EQ(d.active, c.active) << c.title;
    }
}

// Without a record the form opens in add mode: the add title, TRANSFER as the kind and the IBAN
// field shown.
TEST(PaymentDestinationFormTest, AKindPickClearsTheSupplierAndEditingStartsFromTheRecord) {
    PaymentDestinationForm add(nullptr, std::nullopt, kParties);
    EXPECT_EQ(add.title(), QStringLiteral("Ödeme hesabı / POS ekle"));
    EXPECT_EQ(add.kind(), QStringLiteral("TRANSFER"));
    EXPECT_TRUE(add.showsIban());
    EXPECT_FALSE(add.editing());
    ASSERT_EQ(add.parties().size(), 2);
    EXPECT_EQ(add.parties()[1].toMap().value(QStringLiteral("text")), QStringLiteral("Demir Sanayi"));
    // Choosing SUPPLIER_POS swaps the IBAN field for the supplier field.
    add.setKind(QStringLiteral("SUPPLIER_POS"));
    EXPECT_TRUE(add.showsSupplier());
    EXPECT_FALSE(add.showsIban());
    // c-2 is the second entry of kParties, hence index 1.
    add.setCounterpartyId(QStringLiteral("c-2"));
    EXPECT_EQ(add.partyIndex(), 1);
    // Leaving SUPPLIER_POS and coming back clears the chosen party, so the index falls to -1 and
    // no stale supplier is sent.
    add.setKind(QStringLiteral("TRANSFER"));
    add.setKind(QStringLiteral("SUPPLIER_POS"));
    EXPECT_EQ(add.counterpartyId(), QString());
    EXPECT_EQ(add.partyIndex(), -1);
    // A kind outside the form's choices is ignored, and the previous kind stays.
    add.setKind(QStringLiteral("CASH"));
    EXPECT_EQ(add.kind(), QStringLiteral("SUPPLIER_POS"));

    // Editing d-3 starts from the record's kind and label. Its missing "active" is shown as on.
    PaymentDestinationForm edit(nullptr, kDestinations[2], kParties);
    EXPECT_EQ(edit.title(), QStringLiteral("Ödeme hesabını düzenle"));
    EXPECT_EQ(edit.kind(), QStringLiteral("OWN_POS"));
    EXPECT_EQ(edit.labelText(), QStringLiteral("Dükkân POS"));
    EXPECT_TRUE(edit.active());
    // d-2 is inactive and its party c-1 is the first of kParties, so the index is 0.
    PaymentDestinationForm inactive(nullptr, kDestinations[1], kParties);
    EXPECT_FALSE(inactive.active());
    EXPECT_EQ(inactive.partyIndex(), 0);
}

namespace {

// A fake server with a session signed in as OWNER holding both account rights. open() fills label,
// beneficiary and IBAN only for a new form, so an edited one keeps the record's values.
struct DestinationServer {
    FakeServer server;
    SignedInSession signedIn{server, "OWNER", {"currentAccount.read", "currentAccount.mutate"}};

    std::unique_ptr<PaymentDestinationForm> open(std::optional<Json> record = std::nullopt) {
        auto form =
            std::make_unique<PaymentDestinationForm>(signedIn.session.get(), std::move(record), kParties);
        if (!form->editing()) {
            form->setLabelText(QStringLiteral("Tavlan — banka"));
            form->setBeneficiaryText(QStringLiteral("Tavlan Ltd"));
            form->setIbanText(QStringLiteral("TR120006200000000000000001"));
        }
        return form;
    }
};

}  // namespace

// Both routes answer with an empty object, which the form takes as success.
TEST(PaymentDestinationServerTest, ANewOneIsPostedAndAnEditedOnePatched) {
    DestinationServer s;
    s.server.on("POST", "payment-destinations", FakeResponse::json(Json::object()));
    s.server.on("PATCH", "payment-destinations/d-3", FakeResponse::json(Json::object()));

    auto added = s.open();
    QSignalSpy addedClosing(added.get(), &PaymentDestinationForm::closeRequested);
    awaitTask(added->savePaymentDestination());
    const auto posts = s.server.requestsTo("POST", "payment-destinations");
    ASSERT_EQ(posts.size(), 1u);
    // The operation id is generated by the form, so it is read back from the body. Only its
    // length, 36, is checked.
    const std::string addedId = posts[0].json()["operationId"];
    EXPECT_EQ(addedId.size(), 36u);
    // Matches the whole body, so the filled-in fields arrive untrimmed and without "active".
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + addedId +
                                 R"(","kind":"TRANSFER","label":"Tavlan — banka","beneficiary":"Tavlan Ltd",)"
                                 R"("iban":"TR120006200000000000000001","counterpartyId":null})");
    EXPECT_EQ(addedClosing.count(), 1);

    // No "active" in the record: shown as in use and sent as true.
    auto edited = s.open(kDestinations[2]);
    // The kind switches to supplier with c-2 while the record's label stays.
    edited->setKind(QStringLiteral("SUPPLIER_POS"));
    edited->setCounterpartyId(QStringLiteral("c-2"));
    QSignalSpy editedClosing(edited.get(), &PaymentDestinationForm::closeRequested);
    awaitTask(edited->savePaymentDestination());
    const auto patches = s.server.requestsTo("PATCH", "payment-destinations/d-3");
    ASSERT_EQ(patches.size(), 1u);
    const std::string editedId = patches[0].json()["operationId"];
    // Every save of a new write gets its own operation id.
    EXPECT_NE(editedId, addedId);
    EXPECT_EQ(patches[0].body,
              R"({"operationId":")" + editedId +
                  R"(","kind":"SUPPLIER_POS","label":"Dükkân POS","beneficiary":"","iban":"",)"
                  R"("counterpartyId":"c-2","active":true})");
    EXPECT_EQ(editedClosing.count(), 1);
    // After a success no operation is left pending in the session.
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

// A 500 answer means the outcome is unknown. The error joins kOutcomeUnknownText and the server
// message with one space. The form stays pending with its inputs locked, and the session keeps one
// pending operation.
TEST(PaymentDestinationServerTest, AnUnknownOutcomeKeepsTheBodyAndARefusalDropsIt) {
    DestinationServer s;
    s.server.on("POST", "payment-destinations", FakeResponse::json({{"message", "Sunucu hatası."}}, 500));
    auto form = s.open();

    awaitTask(form->savePaymentDestination());
    EXPECT_EQ(form->error(), kOutcomeUnknownText + QStringLiteral(" Sunucu hatası."));
    EXPECT_TRUE(form->pending());
    EXPECT_FALSE(form->inputsEnabled());
    // The button keeps the plain "Kaydet" text while pending.
    EXPECT_EQ(form->saveLabel(), QStringLiteral("Kaydet"));
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 1u);

    // Locked: a change is ignored and "Kaydet" sends the same body with the same identifier.
    form->setLabelText(QStringLiteral("Başka ad"));
    form->setKind(QStringLiteral("OWN_POS"));
    EXPECT_EQ(form->labelText(), QStringLiteral("Tavlan — banka"));
    // The retry gets a 409, which counts as a refusal rather than an unknown outcome.
    s.server.on("POST", "payment-destinations",
                FakeResponse::json({{"message", "Bu ad zaten kullanılıyor."}}, 409));
    awaitTask(form->savePaymentDestination());
    auto posts = s.server.requestsTo("POST", "payment-destinations");
    ASSERT_EQ(posts.size(), 2u);
    // The retry sends a byte-for-byte identical body, operation id included.
    EXPECT_EQ(posts[1].body, posts[0].body);

    // The refusal unlocks the inputs; the next save is a new write.
    EXPECT_EQ(form->error(), QStringLiteral("Bu ad zaten kullanılıyor."));
    EXPECT_FALSE(form->pending());
    EXPECT_TRUE(form->inputsEnabled());
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
    form->setLabelText(QStringLiteral("Tavlan — ikinci"));
    s.server.on("POST", "payment-destinations", FakeResponse::json(Json::object()));
    QSignalSpy closing(form.get(), &PaymentDestinationForm::closeRequested);
    awaitTask(form->savePaymentDestination());
    posts = s.server.requestsTo("POST", "payment-destinations");
    ASSERT_EQ(posts.size(), 3u);
    // After the refusal the next save is a new write with a new operation id and the edited label.
    EXPECT_NE(posts[2].json()["operationId"], posts[0].json()["operationId"]);
    EXPECT_EQ(posts[2].json()["label"], "Tavlan — ikinci");
    EXPECT_EQ(closing.count(), 1);
}

// " x " trims to one character. Validation fails before any request, so the server records nothing
// and the form stays editable.
TEST(PaymentDestinationServerTest, AShortLabelSendsNothing) {
    DestinationServer s;
    auto form = s.open();
    form->setLabelText(QStringLiteral(" x "));
    awaitTask(form->savePaymentDestination());
    EXPECT_EQ(form->error(), QStringLiteral("Görünen adı girin."));
    EXPECT_FALSE(form->pending());
    EXPECT_TRUE(form->inputsEnabled());
    EXPECT_TRUE(s.server.requests().empty());
}

namespace {

// Opens the registered list dialog as the profile page and the daily list do.
struct DestinationsView : SignedInView {
    // Defaults to both account rights. The constructor routes both list reads before loadHost, so
    // the dialog finds them when opened.
    explicit DestinationsView(const std::vector<std::string>& permissions = {"currentAccount.read",
                                                                             "currentAccount.mutate"})
        : SignedInView(permissions) {
        server.on("GET", "payment-destinations", FakeResponse::json(kDestinations));
        server.on("GET", "parties", FakeResponse::json(kParties));
        loadHost();
    }

    // The task completes only when the dialog closes, so each test closes it and awaits the task.
    QCoro::Task<QVariantMap> open() {
        return openRegistered(QStringLiteral("payment-destinations-dialog"), {}, {});
    }
};

}  // namespace

// Row suffixes are indexes in kDestinations order, so row 1 is d-2.
TEST(PaymentDestinationsDialogTest, ListsTheDestinationsAndEditsOneEndToEnd) {
    DestinationsView v;
    v.server.on("PATCH", "payment-destinations/d-2", FakeResponse::json(Json::object()));
    auto shown = v.open();
    // Waiting for the third title means all three rows have been built.
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-title-2")));
    EXPECT_EQ(v.view.text(QStringLiteral("payment-destination-title-1")), QStringLiteral("Kaya POS · Pasif"));
    EXPECT_EQ(v.view.text(QStringLiteral("payment-destination-extra-1")), QStringLiteral("Kaya Oto Cam"));
    EXPECT_EQ(v.view.text(QStringLiteral("payment-destination-extra-0")),
              QStringLiteral("TR120006200000000000000001"));
    // d-3 has an empty extra line, and no item is made for it.
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destination-extra-2"), true));
    EXPECT_TRUE(v.view.find(QStringLiteral("payment-destinations-new"), true));
    v.view.screenshot(QStringLiteral("payment-destinations"));

    // Edits d-2, whose supplier is c-1.
    v.view.click(QStringLiteral("payment-destination-edit-1"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-form")));
    EXPECT_EQ(v.view.property(QStringLiteral("payment-destination-form"), "title").toString(),
              QStringLiteral("Ödeme hesabını düzenle"));
    EXPECT_EQ(v.view.property(QStringLiteral("pos-supplier"), "displayText").toString(),
              QStringLiteral("Kaya Oto Cam"));
    // The IBAN field is hidden for the supplier kind.
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destination-iban"), true));
    // d-2 is inactive, so the switch starts off and the click turns it on.
    EXPECT_FALSE(v.view.property(QStringLiteral("payment-destination-active"), "checked").toBool());
    v.view.click(QStringLiteral("payment-destination-active"));
    v.choose(QStringLiteral("pos-supplier"), QStringLiteral("pos-supplier-item-c-2"));
    v.view.screenshot(QStringLiteral("payment-destination-form"));
    v.view.click(QStringLiteral("payment-destination-save"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("payment-destination-form")));

    // Saving closes the form and reloads the list, giving the second GET.
    ASSERT_TRUE(v.view.waitFor([&] { return v.server.count("GET", "payment-destinations") == 2; }));
    const auto patches = v.server.requestsTo("PATCH", "payment-destinations/d-2");
    ASSERT_EQ(patches.size(), 1u);
    // Label and beneficiary come from the record untouched, with the new party and "active" true.
    EXPECT_EQ(patches[0].body,
              R"({"operationId":")" + patches[0].json()["operationId"].get<std::string>() +
                  R"(","kind":"SUPPLIER_POS","label":"Kaya POS","beneficiary":"Kaya","iban":"",)"
                  R"("counterpartyId":"c-2","active":true})");

    v.view.click(QStringLiteral("payment-destinations-close"));
    (void)awaitTask(std::move(shown));
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destinations-dialog"), true));
}

// A later route replaces the constructor's, so the list loads empty and shows its empty text.
TEST(PaymentDestinationsDialogTest, ANewOneFromTheFormAndCancellingStillReloads) {
    DestinationsView v;
    v.server.on("GET", "payment-destinations", FakeResponse::json(Json::array()));
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destinations-empty")));
    EXPECT_EQ(v.view.text(QStringLiteral("payment-destinations-empty")),
              QStringLiteral("Henüz ödeme hesabı yok. + ile ekleyin."));

    v.view.click(QStringLiteral("payment-destinations-new"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-form")));
    // A new destination has no active switch, and TRANSFER shows the IBAN field.
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destination-active"), true));
    EXPECT_TRUE(v.view.find(QStringLiteral("payment-destination-iban"), true));
    // One typed character fails the two-character label rule, so the form shows its error and
    // stays open.
    v.view.typeInto(QStringLiteral("payment-destination-label"), QStringLiteral("K"));
    v.view.click(QStringLiteral("payment-destination-save"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-error")));
    EXPECT_EQ(v.view.text(QStringLiteral("payment-destination-error")), QStringLiteral("Görünen adı girin."));
    // Cancelling still reloads the list, yet nothing was posted. Parties were read only once.
    v.view.click(QStringLiteral("payment-destination-cancel"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("payment-destination-form")));
    ASSERT_TRUE(v.view.waitFor([&] { return v.server.count("GET", "payment-destinations") == 2; }));
    EXPECT_EQ(v.server.count("POST", "payment-destinations"), 0u);
    EXPECT_EQ(v.server.count("GET", "parties"), 1u);

    // Escape closes the dialog so its task can finish.
    v.view.key(Qt::Key_Escape);
    (void)awaitTask(std::move(shown));
}

// When parties fail to load, "+" shows the server's message instead of the form, and the list is
// not reloaded.
TEST(PaymentDestinationsDialogTest, PartiesThatCannotLoadKeepTheFormClosed) {
    DestinationsView v;
    v.server.on("GET", "parties", FakeResponse::json({{"message", "Cariler okunamadı."}}, 500));
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-edit-0")));
    v.view.click(QStringLiteral("payment-destinations-new"));
    ASSERT_TRUE(v.view.waitFor([&] { return v.messages.showing(); }));
    EXPECT_EQ(v.messages.current(), QStringLiteral("Cariler okunamadı."));
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destination-form"), true));
    EXPECT_EQ(v.server.count("GET", "payment-destinations"), 1u);
    v.view.click(QStringLiteral("payment-destinations-close"));
    (void)awaitTask(std::move(shown));
}

// With only the read right, the list shows but offers neither add nor edit. Closing still works.
TEST(PaymentDestinationsDialogTest, WithoutTheRightToChangeAccountsNothingCanBeAddedOrEdited) {
    DestinationsView v({"currentAccount.read"});
    auto shown = v.open();
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("payment-destination-title-0")));
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destinations-new"), true));
    EXPECT_FALSE(v.view.find(QStringLiteral("payment-destination-edit-0"), true));
    EXPECT_TRUE(v.view.find(QStringLiteral("payment-destinations-close"), true));
    v.view.click(QStringLiteral("payment-destinations-close"));
    (void)awaitTask(std::move(shown));
}
