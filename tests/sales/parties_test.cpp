// The parties page: cards with phones and both balances, the ledger rows, the movement and party
// bodies with one identifier per opening, and the page with its dialogs against the fake server.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "sales/parties.h"
#include "support/signedinview.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// The text for a reused operation identifier sent with a different body. The unknown-outcome test
// checks that a retry never produces it.
const QString kJournalRefusal =
    QStringLiteral("Aynı işlem kimliğiyle farklı veri gönderilemez. Önce bekleyen işlemi çözün.");

// Two parties cover the card cases. The first has two numbers in one phone field separated by ';'
// and a positive receivable. The second has a null phone, a negative receivable and a payable.
const Json kParties = Json::array({
    {{"id", "c-1"},
     {"name", "Kaya Oto Cam"},
     {"phone", "5321234567;+4930123"},
     {"receivableKurus", 125000},
     {"payableKurus", 0}},
    {{"id", "c-2"},
     {"name", "Demir Sanayi"},
     {"phone", nullptr},
     {"receivableKurus", -500},
     {"payableKurus", 30000}},
});

// A sale entry with all optional parts. 22:30 UTC is shown as 01:30 on the next day in shop time.
// 2 × 150000 kuruş gives the 300000 total, and 300000 − 100000 paid leaves 200000. returnedAt
// gives the "iade alındı" line.
const Json kSaleEntry = {
    {"kind", "SALE"},
    {"amountKurus", 300000},
    {"createdAt", "2024-01-31T22:30:00Z"},
    {"note", "Ön cam"},
    {"sale",
     {{"customerName", "Ayşe Yılmaz"},
      {"lines",
       Json::array({{{"productLabel", "000568 ÖN CAM"}, {"quantity", 2}, {"unitPriceKurus", 150000}}})},
      {"paidKurus", 100000},
      {"totalKurus", 300000},
      {"cancelledAt", nullptr},
      {"returnedAt", "2024-02-02T08:00:00Z"}}},
    {"receivableDelta", 200000},
    {"payableDelta", 0},
};

// Builds a ledger movement from typed text. Kind and method default to COLLECTION and CASH, so
// most callers pass only amount and note.
LedgerMovementInput movement(const char* amount, const char* note, const char* kind = "COLLECTION",
                             const char* method = "CASH") {
    LedgerMovementInput in;
    in.amountText = QString::fromUtf8(amount);
    in.noteText = QString::fromUtf8(note);
    in.kind = QString::fromLatin1(kind);
    in.paymentMethod = QString::fromLatin1(method);
    return in;
}

// Joins each choice as value=text in list order, so comparing lists also checks the order in which
// choices are offered.
QStringList codesAndLabels(const ChoiceList& choices) {
    QStringList out;
    for (const Choice& c : choices.choices()) {
        out << c.value + u'=' + c.text;
    }
    return out;
}

}  // namespace

// Known kind codes map to Turkish labels. An unknown code such as BANK_FEE, and the empty string,
// come back unchanged rather than blank.
TEST(LedgerLabelsTest, KindsMethodsAndUnknownCodes) {
    const std::pair<const char*, const char*> labels[] = {
        {"SALE", "Ürün satışı"},
        {"COLLECTION", "Tahsilat"},
        {"PAYMENT", "Ödeme"},
        {"PURCHASE", "Alış borcu"},
        {"RECEIVABLE_OPENING", "Açılış alacağı"},
        {"PAYABLE_OPENING", "Açılış borcu"},
        {"CUSTOMER_REFUND", "Müşteriye iade"},
        {"SUPPLIER_REFUND", "Tedarikçiden iade"},
        {"PURCHASE_RETURN", "Alış iadesi"},
        {"SALE_CANCEL", "Satış iptali"},
        {"SALE_RETURN", "Satış iadesi"},
        {"REFUND", "Ödeme iadesi"},
        {"POS_OFFSET_PAYMENT", "Müşteri kartıyla esnafa borç ödemesi"},
        {"POS_OFFSET_REVERSAL", "Esnaf POS mahsubu iadesi"},
        {"BANK_FEE", "BANK_FEE"},
        {"", ""},
    };
    for (const auto& [code, label] : labels) {
        EXPECT_EQ(ledgerKindLabel(QString::fromLatin1(code)), QString::fromUtf8(label)) << code;
    }
    // The movement dialog offers eight kinds. Entries written by other flows, such as SALE, the
    // cancel and return kinds and the POS kinds, have labels above but are not offered here.
    EXPECT_EQ(
        codesAndLabels(ledgerMovementKinds()),
        (QStringList{"COLLECTION=Müşteriden tahsilat", "PAYMENT=Tedarikçiye ödeme",
                     "PURCHASE=Alış borcu (stok eklemez)", "RECEIVABLE_OPENING=Açılış · Bizim alacağımız",
                     "PAYABLE_OPENING=Açılış · Bizim borcumuz", "CUSTOMER_REFUND=Müşteriye para iadesi",
                     "SUPPLIER_REFUND=Tedarikçiden para iadesi",
                     "PURCHASE_RETURN=Alış iadesi (stok değiştirmez)"}));
    // Three payment methods are offered, in this order.
    EXPECT_EQ(codesAndLabels(ledgerPaymentMethods()),
              (QStringList{"CASH=Nakit", "CARD=Kart", "TRANSFER=Havale / EFT"}));
}

TEST(PartyCardTest, PhonesAndBalancesKeptApart) {
    struct Case {
        Json party;
        const char* phones;
        const char* receivable;
        const char* payable;
        bool overpaid;
    };
    // "5321234567;+4930123" becomes two phones joined by " / ". The national number gains +90 and
    // grouping, while the foreign one stays as written. "0090 532 123 45 67" becomes +90 532 123
    // 4567. 125000 kuruş shows as 1.250,00 ₺. A negative balance on either side, even the quoted
    // "-1", marks the party overpaid. A missing receivable shows 0,00.
    const Case cases[] = {
        {kParties[0], "+90 532 123 4567 / +4930123", "Alacağımız: 1.250,00 ₺", "Borcumuz: 0,00 ₺", false},
        {kParties[1], "", "Alacağımız: -5,00 ₺", "Borcumuz: 300,00 ₺", true},
        {{{"name", "A"}, {"phone", ""}, {"receivableKurus", 0}, {"payableKurus", 0}},
         "",
         "Alacağımız: 0,00 ₺",
         "Borcumuz: 0,00 ₺",
         false},
        {{{"name", "B"}, {"phone", "0090 532 123 45 67"}, {"payableKurus", "-1"}},
         "+90 532 123 4567",
         "Alacağımız: 0,00 ₺",
         "Borcumuz: -0,01 ₺",
         true},
    };
    for (const Case& c : cases) {
        const PartyCard card = partyCard(Party::fromJson(c.party));
        EXPECT_EQ(card.phones, QString::fromUtf8(c.phones)) << c.party.dump();
        EXPECT_EQ(card.receivable, QString::fromUtf8(c.receivable));
        EXPECT_EQ(card.payable, QString::fromUtf8(c.payable));
        EXPECT_EQ(card.overpaid, c.overpaid) << c.party.dump();
    }
}

TEST(LedgerEntryLinesTest, ASaleWithItsLinesInShopTime) {
    // The subtitle is one newline-joined text in a fixed order. It gives the shop-time date, the
    // note, the customer, each line's label and product, paid and remaining, the return or cancel
    // state, and last the two deltas.
    const LedgerEntryLines lines = ledgerEntryLines(kSaleEntry);
    EXPECT_EQ(lines.title, QStringLiteral("Ürün satışı · 3.000,00 ₺"));
    EXPECT_EQ(lines.subtitle, QStringLiteral("01.02.2024 01:30\n"
                                             "Ön cam\n"
                                             "Müşteri: Ayşe Yılmaz\n"
                                             "000568 ÖN CAM\n"
                                             "2 adet × 1.500,00 ₺ = 3.000,00 ₺\n"
                                             "Toplam alınan: 1.000,00 ₺ · Satışın kalan ödemesi: 2.000,00 ₺\n"
                                             "Satış iade alındı.\n"
                                             "Alacak etkisi: 2.000,00 ₺ · Borç etkisi: 0,00 ₺"));
}

TEST(LedgerEntryLinesTest, WithoutASaleOrANoteAndWithAnUnknownKind) {
    // With no sale and an empty note, the first subtitle line is "—" and only the deltas follow.
    // The title uses the raw code as its label.
    const Json entry = {{"kind", "BANK_FEE"}, {"amountKurus", 1500},  {"note", ""},
                        {"sale", nullptr},    {"receivableDelta", 0}, {"payableDelta", -1500}};
    const LedgerEntryLines lines = ledgerEntryLines(entry);
    EXPECT_EQ(lines.title, QStringLiteral("BANK_FEE · 15,00 ₺"));
    EXPECT_EQ(lines.subtitle, QStringLiteral("—\nAlacak etkisi: 0,00 ₺ · Borç etkisi: -15,00 ₺"));

    // The copy cancels the sale and clears the return. Its quoted quantity "3" still reads, giving
    // 3 × 150000 = 450000 kuruş, or 4.500,00 ₺, and the line about the return must disappear.
    Json cancelled = kSaleEntry;
    cancelled["sale"]["cancelledAt"] = "2024-02-01T08:00:00Z";
    cancelled["sale"]["returnedAt"] = nullptr;
    cancelled["sale"]["lines"][0]["quantity"] = "3";
    const QString subtitle = ledgerEntryLines(cancelled).subtitle;
    EXPECT_TRUE(subtitle.contains(QStringLiteral("3 adet × 1.500,00 ₺ = 4.500,00 ₺\n")));
    EXPECT_TRUE(subtitle.contains(QStringLiteral("\nSatış iptal edildi.\n")));
    EXPECT_FALSE(subtitle.contains(QStringLiteral("iade alındı")));
}

TEST(LedgerEntryRequestTest, KeysInOrderAndTheLimits) {
    // The body is compared as text, so the key order is fixed. The amount "0,01" becomes 1 kuruş,
    // and the note " ab " is trimmed to "ab".
    EXPECT_EQ(
        buildLedgerEntryRequest(QStringLiteral("op-1"), QStringLiteral("c-1"),
                                movement("0,01", " ab ", "PURCHASE_RETURN", "TRANSFER"))
            .dump(),
        R"({"operationId":"op-1","counterpartyId":"c-1","kind":"PURCHASE_RETURN","paymentMethod":"TRANSFER",)"
        R"("amountKurus":1,"note":"ab"})");
    // The amounts 0,00, empty, 0, negative and non-numeric are each refused, as are an empty note
    // and a note such as " a " that trims to one character. All give the same message, and any
    // returned body counts as a failure.
    for (const auto& in : {movement("0,00", "Fatura 12"), movement("", "Fatura 12"),
                           movement("0", "Fatura 12"), movement("12,50", " a "), movement("12,50", ""),
                           movement("-5", "Fatura 12"), movement("on iki", "Fatura 12")}) {
        try {
            (void)buildLedgerEntryRequest(QStringLiteral("op-1"), QStringLiteral("c-1"), in);
            ADD_FAILURE() << "accepted '" << in.amountText.toStdString() << "' '" << in.noteText.toStdString()
                          << "'";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Geçerli tutar ve açıklama girin."));
        }
    }
}

namespace {

// `server` is declared before `signedIn` because signedIn's initializer takes the server. open()
// makes a movement for the first party, with 1.250,00 (125000 kuruş) and note "Fatura 12" already
// filled in.
struct PartyServer {
    FakeServer server;
    SignedInSession signedIn{server, "OWNER", {"currentAccount.read", "currentAccount.mutate"}};

    std::unique_ptr<PartyMovement> open() {
        auto m = std::make_unique<PartyMovement>(signedIn.session.get(), Party::fromJson(kParties[0]));
        m->setAmountText(QStringLiteral("1.250,00"));
        m->setNoteText(QStringLiteral("Fatura 12"));
        return m;
    }
};

}  // namespace

TEST(PartyMovementServerTest, AfterAFailureTheSameIdentifierCarriesTheCorrectedBody) {
    PartyServer s;
    // The handler refuses only the amount 125000 with a 422 and accepts any other body. The first
    // save therefore fails and the corrected one succeeds.
    s.server.on("POST", "ledger", [](const RecordedRequest& request) {
        return request.json()["amountKurus"] == 125000
                   ? FakeResponse::json({{"message", "Tutar cari bakiyesini aşıyor."}}, 422)
                   : FakeResponse::json(Json::object());
    });
    auto m = s.open();
    EXPECT_EQ(m->title(), QStringLiteral("Kaya Oto Cam · Cari hareket"));
    m->setKind(QStringLiteral("PAYMENT"));
    m->setPaymentMethod(QStringLiteral("CARD"));
    awaitTask(m->saveLedgerMovement());
    EXPECT_EQ(m->error(), QStringLiteral("Tutar cari bakiyesini aşıyor."));
    EXPECT_FALSE(m->saving());

    // After a refusal the amount can still be edited. The spy is attached only now, so it counts
    // only the close that follows the successful save.
    m->setAmountText(QStringLiteral("1.000,00"));
    QSignalSpy closing(m.get(), &PartyMovement::closeRequested);
    awaitTask(m->saveLedgerMovement());
    const auto posts = s.server.requestsTo("POST", "ledger");
    ASSERT_EQ(posts.size(), 2u);
    const std::string id = m->operationId().toStdString();
    // The first body is checked whole. The second must reuse the same operationId while carrying
    // the corrected amount of 100000.
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + id +
                                 R"(","counterpartyId":"c-1","kind":"PAYMENT","paymentMethod":"CARD",)"
                                 R"("amountKurus":125000,"note":"Fatura 12"})");
    EXPECT_EQ(posts[1].json()["operationId"], id);
    EXPECT_EQ(posts[1].json()["amountKurus"], 100000);
    EXPECT_EQ(closing.count(), 1);
}

TEST(PartyMovementServerTest, TwoSavesAfterANetworkFailureSendTheSameIdentifier) {
    PartyServer s;
    // A dropped connection leaves the outcome open. The second save must send a byte-identical
    // body, and success must leave no pending operation in the session.
    s.server.on("POST", "ledger", FakeResponse::dropped());
    auto m = s.open();
    awaitTask(m->saveLedgerMovement());
    EXPECT_FALSE(m->error().isEmpty());
    s.server.on("POST", "ledger", FakeResponse::json(Json::object()));
    QSignalSpy closing(m.get(), &PartyMovement::closeRequested);
    awaitTask(m->saveLedgerMovement());
    const auto posts = s.server.requestsTo("POST", "ledger");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

TEST(PartyMovementServerTest, AfterAnUnknownOutcomeTheInputsStayOnTheKeptBody) {
    PartyServer s;
    // A 500 reply is an unknown outcome. The session keeps one pending operation, the inputs lock
    // and the save button turns into a retry of the same operation.
    s.server.on("POST", "ledger", FakeResponse::json({{"message", "Sunucu hatası."}}, 500));
    auto m = s.open();
    awaitTask(m->saveLedgerMovement());
    EXPECT_EQ(m->error(), kOutcomeUnknownText + QStringLiteral(" Sunucu hatası."));
    ASSERT_EQ(s.signedIn.session->pendingOperations().size(), 1u);
    EXPECT_FALSE(m->inputsEnabled());
    EXPECT_EQ(m->saveLabel(), QStringLiteral("Aynı işlemi yeniden dene"));

    // A change would be a different body under the recorded identifier: it does not take.
    m->setNoteText(QStringLiteral("Fatura 13"));
    // The note edit is ignored, so the retry below still matches the kept body under its recorded
    // identifier.
    EXPECT_EQ(m->noteText(), QStringLiteral("Fatura 12"));
    s.server.on("POST", "ledger", FakeResponse::json(Json::object()));
    awaitTask(m->saveLedgerMovement());
    const auto posts = s.server.requestsTo("POST", "ledger");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, posts[1].body);
    // The retry must not be refused for a changed body, and once it succeeds nothing stays
    // pending.
    EXPECT_NE(m->error(), kJournalRefusal);
    EXPECT_TRUE(s.signedIn.session->pendingOperations().empty());
}

TEST(PartyMovementServerTest, InvalidInputSendsNothing) {
    PartyServer s;
    auto m = s.open();
    // The note " x " trims to one character, so validation fails and the fake server records no
    // request of any kind.
    m->setNoteText(QStringLiteral(" x "));
    awaitTask(m->saveLedgerMovement());
    EXPECT_EQ(m->error(), QStringLiteral("Geçerli tutar ve açıklama girin."));
    EXPECT_TRUE(s.server.requests().empty());
}

namespace {

struct PartiesView : SignedInView {
    // Both account permissions are granted unless a test passes a narrower list.
    explicit PartiesView(const std::vector<std::string>& permissions = {"currentAccount.read",
                                                                        "currentAccount.mutate"})
        : SignedInView(permissions) {
        // The parties reply is registered before loadPage, so the page's first load already
        // receives the two parties.
        server.on("GET", "parties", FakeResponse::json(kParties));
        page = loadPage(QUrl(QStringLiteral("qrc:/qt/qml/Pelvoran/Sales/PartiesPage.qml")));
    }

    QObject* page = nullptr;
};

}  // namespace

TEST(PartiesPageTest, CardsAndALedgerOpened) {
    PartiesView v;
    v.server.on(
        "GET", "parties/c-1/ledger",
        FakeResponse::json(Json::array({kSaleEntry, {{"kind", "COLLECTION"}, {"amountKurus", 100000}}})));
    // The second party has a null phone, so it has no phones item at all. Only its negative
    // receivable shows the overpaid notice.
    ASSERT_NE(v.page, nullptr);
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-name-1")));
    EXPECT_EQ(v.view.text(QStringLiteral("page-header-title")), QStringLiteral("Cariler"));
    EXPECT_EQ(v.view.text(QStringLiteral("party-phones-0")), QStringLiteral("+90 532 123 4567 / +4930123"));
    EXPECT_FALSE(v.view.find(QStringLiteral("party-phones-1"), true));
    EXPECT_EQ(v.view.text(QStringLiteral("party-receivable-1")), QStringLiteral("Alacağımız: -5,00 ₺"));
    EXPECT_EQ(v.view.text(QStringLiteral("party-payable-1")), QStringLiteral("Borcumuz: 300,00 ₺"));
    EXPECT_TRUE(v.view.find(QStringLiteral("party-overpaid-1"), true));
    EXPECT_FALSE(v.view.find(QStringLiteral("party-overpaid-0"), true));
    EXPECT_EQ(v.view.text(QStringLiteral("party-overpaid-1")),
              QStringLiteral("Fazla ödeme / tahsilat var. Ekstreyi kontrol edin."));
    v.view.screenshot(QStringLiteral("parties"));

    // Opening the first party's ledger fetches its entries. The request must carry no query
    // string, and the dialog title names the last 500 movements.
    v.view.click(QStringLiteral("party-ledger-0"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-ledger-title-1")));
    EXPECT_EQ(v.view.property(QStringLiteral("party-ledger-dialog"), "title").toString(),
              QStringLiteral("Kaya Oto Cam · Son 500 hareket"));
    EXPECT_EQ(v.view.text(QStringLiteral("party-ledger-title-0")),
              QStringLiteral("Ürün satışı · 3.000,00 ₺"));
    EXPECT_TRUE(v.view.text(QStringLiteral("party-ledger-subtitle-0"))
                    .contains(QStringLiteral("2 adet × 1.500,00 ₺ = 3.000,00 ₺")));
    EXPECT_EQ(v.view.text(QStringLiteral("party-ledger-title-1")), QStringLiteral("Tahsilat · 1.000,00 ₺"));
    EXPECT_EQ(v.server.requestsTo("GET", "parties/c-1/ledger")[0].query, "");
    v.view.screenshot(QStringLiteral("party-ledger"));
    v.view.click(QStringLiteral("party-ledger-close"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("party-ledger-dialog")));
    // The page does not load again after a ledger.
    QTest::qWait(50);
    EXPECT_EQ(v.server.count("GET", "parties"), 1u);
}

TEST(PartiesPageTest, AMovementIsBookedEndToEndAndThePageReloads) {
    PartiesView v;
    v.server.on("POST", "ledger", FakeResponse::json(Json::object()));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-movement-0")));
    v.view.click(QStringLiteral("party-movement-0"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-movement-dialog")));
    EXPECT_EQ(v.view.property(QStringLiteral("party-movement-dialog"), "title").toString(),
              QStringLiteral("Kaya Oto Cam · Cari hareket"));
    EXPECT_EQ(v.view.property(QStringLiteral("party-movement-kind"), "displayText").toString(),
              QStringLiteral("Müşteriden tahsilat"));
    EXPECT_EQ(v.view.property(QStringLiteral("party-movement-method"), "displayText").toString(),
              QStringLiteral("Nakit"));

    // Amount "0" with note "F" is refused in the dialog itself with the validation message, before
    // any POST.
    v.view.typeInto(QStringLiteral("party-movement-amount"), QStringLiteral("0"));
    v.view.typeInto(QStringLiteral("party-movement-note"), QStringLiteral("F"));
    v.view.click(QStringLiteral("party-movement-save"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-movement-error")));
    EXPECT_EQ(v.view.text(QStringLiteral("party-movement-error")),
              QStringLiteral("Geçerli tutar ve açıklama girin."));

    v.choose(QStringLiteral("party-movement-kind"),
             QStringLiteral("party-movement-kind-item-PAYABLE_OPENING"));
    v.choose(QStringLiteral("party-movement-method"), QStringLiteral("party-movement-method-item-TRANSFER"));
    // Setting the text property replaces what was typed earlier, so the fields hold exactly 0,01
    // and "Fatura 7".
    v.view.item(QStringLiteral("party-movement-amount"))->setProperty("text", QStringLiteral("0,01"));
    v.view.item(QStringLiteral("party-movement-note"))->setProperty("text", QStringLiteral("Fatura 7"));
    v.view.screenshot(QStringLiteral("party-movement"));
    v.view.click(QStringLiteral("party-movement-save"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("party-movement-dialog")));
    // A successful save closes the dialog and reloads the list. This is the second GET of parties.
    ASSERT_TRUE(v.view.waitFor([&] { return v.server.count("GET", "parties") == 2; }));
    const auto posts = v.server.requestsTo("POST", "ledger");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body,
              R"({"operationId":")" + posts[0].json()["operationId"].get<std::string>() +
                  R"(","counterpartyId":"c-1","kind":"PAYABLE_OPENING","paymentMethod":"TRANSFER",)"
                  R"("amountKurus":1,"note":"Fatura 7"})");
}

TEST(PartiesPageTest, ANewPartyFromTheFormWithItsPhone) {
    PartiesView v;
    // The new-party POST first gets a 500, giving an unknown outcome. The typed phone
    // "05321234567" must be sent as +905321234567, with keys in the order shown.
    v.server.on("POST", "parties", FakeResponse::json({{"message", "Sunucu hatası."}}, 500));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-name-0")));
    v.view.click(QStringLiteral("parties-new"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("record-form-dialog")));
    EXPECT_EQ(v.view.property(QStringLiteral("record-form-dialog"), "title").toString(),
              QStringLiteral("Cari kartı oluştur"));
    v.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral("Çağrı Oto"));
    v.view.typeInto(QStringLiteral("record-form-field-phone-number-0"), QStringLiteral("05321234567"));
    v.view.typeInto(QStringLiteral("record-form-field-note"), QStringLiteral("Anlaşmalı"));
    v.view.screenshot(QStringLiteral("party-new"));
    v.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("record-form-error")));
    EXPECT_EQ(v.view.text(QStringLiteral("record-form-error")),
              kOutcomeUnknownText + QStringLiteral(" Sunucu hatası."));
    const auto posts = v.server.requestsTo("POST", "parties");
    ASSERT_EQ(posts.size(), 1u);
    const std::string id = posts[0].json()["operationId"];
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + id +
                                 R"(","name":"Çağrı Oto","phone":"+905321234567","note":"Anlaşmalı"})");

    // The same form is the same write: its fields stay on what was sent, so no changed body is tried.
    EXPECT_FALSE(v.view.property(QStringLiteral("record-form-field-name"), "enabled").toBool());
    EXPECT_TRUE(v.view.property(QStringLiteral("record-form-save"), "enabled").toBool());

    // The same body goes again and the form closes.
    v.server.on("POST", "parties", FakeResponse::json(Json::object()));
    // The retry sends the same body, closes the form, reloads the list and leaves no pending
    // operation.
    v.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(v.view.waitForGone(QStringLiteral("record-form-dialog")));
    ASSERT_TRUE(v.view.waitFor([&] { return v.server.count("GET", "parties") == 2; }));
    const auto again = v.server.requestsTo("POST", "parties");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].body, again[0].body);
    EXPECT_TRUE(v.signedIn.session->pendingOperations().empty());
}

TEST(PartiesPageTest, ReadOnlyUsersSeeNoWriteActionsAndAnEmptyListSaysSo) {
    // With read permission only, the ledger button stays while the new-party and movement buttons
    // are absent. An empty reload shows the empty-list text.
    PartiesView v({"currentAccount.read"});
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("party-ledger-0")));
    EXPECT_FALSE(v.view.find(QStringLiteral("parties-new"), true));
    EXPECT_FALSE(v.view.find(QStringLiteral("party-movement-0"), true));

    v.server.on("GET", "parties", FakeResponse::json(Json::array()));
    v.view.click(QStringLiteral("parties-refresh"));
    ASSERT_TRUE(v.view.waitForItem(QStringLiteral("parties-empty")));
    EXPECT_EQ(v.view.text(QStringLiteral("parties-empty")),
              QStringLiteral("Henüz cari kartı yok. Anlaşmalı müşteri veya tedarikçileri ekleyebilirsiniz."));
}
