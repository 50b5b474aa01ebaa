// The sale dialog's state against the fake server: the bodies of each opener, the file step then the
// sale step, the identifiers after a refusal and after an unknown outcome, validation, the coupled
// price fields and the party choice.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/net/errors.h"
#include "sales/saledialogstate.h"
#include "support/sessionfixture.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// Tests SaleDialogState and its request builders against a fake server that records every request.
// Counter registers the party list and product answers, and open() sets the inputs, starts the
// state and waits for the parties to load. Tests then drive the setters, call submitSale and
// inspect the recorded bodies, the operation identifiers, the error text and the
// pending-operations journal. When a new file is involved, the customer-file POST goes first and
// its returned id goes into the sale POST. Refusals, unknown outcomes and journal failures each
// decide which identifiers are renewed and whether the inputs stay editable. buildSaleRequest and
// buildCustomerFileRequest are also called directly; on failed validation they throw ApiError.
Json product(Json changes = Json::object()) {
    // There are three balances. r-0 holds no stock. r-1 holds "3" as text, with its warehouse as a
    // nested object. r-2 holds 5, with a flat warehouseId.
    Json p = {
        {"id", "p-1"},
        {"olimpiaCode", "000568"},
        {"colorKey", "BEYAZ"},
        {"description", "ÖN CAM SENSÖRLÜ"},
        {"position", "Ön"},
        {"model", "301"},
        {"features", "Sensör"},
        {"listPriceKurus", 100000},
        {"balances",
         Json::array(
             {{{"rackId", "r-0"}, {"rack", {{"code", "Z-00"}}}, {"quantity", 0}},
              {{"rackId", "r-1"},
               {"rack", {{"code", "A-01"}, {"warehouse", {{"id", "w-1"}, {"name", "Merkez"}}}}},
               {"quantity", "3"}},
              {{"rackId", "r-2"}, {"rack", {{"code", "B-07"}, {"warehouseId", "w-2"}}}, {"quantity", 5}}})}};
    // Each change replaces a whole top-level key, so passing "balances" swaps out the entire list.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        p[it.key()] = it.value();
    }
    return p;
}

// With the "none" entry placed first, p-7 and p-8 sit at party indexes 1 and 2.
const Json kParties =
    Json::array({{{"id", "p-7"}, {"name", "Yılmaz Oto"}}, {{"id", "p-8"}, {"name", "Kaya Cam"}}});

// The catalogue's opening for a user who may sell.
SaleInputs fromCatalogue() {
    SaleInputs in;
    in.product = product();
    // With collectLater the payment state is LATER, and the body carries trackPayment true, paid 0
    // and CREDIT.
    in.collectLater = true;
    return in;
}

// No flag: the dialog asks for the payment state.
SaleInputs paysNow() {
    SaleInputs in;
    in.product = product();
    return in;
}

// createsFile adds the customer-file step, and the optional photo is sent in the file body.
SaleInputs newFile(std::optional<Json> photo = std::nullopt) {
    SaleInputs in;
    in.product = product();
    in.createsFile = true;
    in.photo = std::move(photo);
    return in;
}

struct Counter {
    explicit Counter(std::vector<std::string> permissions = {"sale.read", "sale.create"})
        : signedIn(server, "OWNER", std::move(permissions)) {
        // Calling server.on again for the same route replaces its answer, as later tests do for
        // parties and sales.
        server.on("GET", "parties", FakeResponse::json(kParties));
        // The product as the server holds it, loaded again after a refusal.
        server.on("GET", "products/p-1", FakeResponse::json(product()));
    }

    // A showing with its party list loaded.
    std::unique_ptr<SaleDialogState> open(SaleInputs inputs) {
        auto state = std::make_unique<SaleDialogState>();
        state->setInputs(signedIn.session.get(), std::move(inputs));
        state->start();
        // The wait happens only when saving is allowed, because without sale.create no party list
        // is fetched. It ends as soon as the parties arrive or an error appears, or after 5000 ms.
        if (state->salesAllowed()) {
            const bool loaded =
                QTest::qWaitFor([&] { return !state->parties().empty() || !state->error().isEmpty(); }, 5000);
            EXPECT_TRUE(loaded);
        }
        return state;
    }

    Json lastBody(const char* path) const {
        const auto posts = server.requestsTo("POST", path);
        // Returns the most recent POST to the path, or null Json when there has been none.
        return posts.empty() ? Json() : posts.back().json();
    }

    FakeServer server;
    SignedInSession signedIn;
};

}  // namespace

TEST(SaleBodyTest, FromTheCatalogueExactly) {
    Counter c;
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}, {"customerFileId", "cf-9"}}));
    auto state = c.open(fromCatalogue());
    QSignalSpy saved(state.get(), &SaleDialogState::saved);
    // r-0 is skipped because its quantity is 0.
    EXPECT_EQ(state->form().rackId, QStringLiteral("r-1"));  // the first balance with stock
    // 100000 kuruş is shown in the Turkish form: a dot for thousands and a comma for decimals.
    EXPECT_EQ(state->unitPriceText(), QStringLiteral("1.000,00"));
    state->setCustomerText(QStringLiteral("  Ayşe Yılmaz "));
    state->setQuantityText(QStringLiteral("2"));
    state->setDiscountText(QStringLiteral("12,5"));
    state->setNoteText(QStringLiteral(" 34 ABC 123 "));
    // A discount of 12,5 is 1250 basis points, so 100000 × 0.875 = 87500 kuruş, which is 875,00.
    // Two pieces give a total of 1.750,00.
    EXPECT_EQ(state->netUnitLine(), QStringLiteral("Net birim: 875,00 ₺"));
    EXPECT_EQ(state->effectiveDiscountLine(), QStringLiteral("Liste fiyatına göre indirim: %12,50"));
    EXPECT_EQ(state->totalLine(), QStringLiteral("Toplam: 1.750,00 ₺"));
    const QString operationId = state->saleOperationId();
    awaitTask(state->submitSale());

    // The whole dump is compared, so key order counts. The name and note arrive trimmed,
    // counterpartyId is an explicit null, and warehouseId w-1 comes from rack.warehouse.id. The
    // body has no unitPriceKurus while the discount drives the price.
    EXPECT_EQ(c.lastBody("sales").dump(),
              R"({"operationId":")" + toStd(operationId) +
                  R"(","customerName":"Ayşe Yılmaz","counterpartyId":null,"trackPayment":true,"paidKurus":0,)"
                  R"("paymentMethod":"CREDIT","note":"34 ABC 123","lines":[{"productVariantId":"p-1",)"
                  R"("rackId":"r-1","warehouseId":"w-1","quantity":2,"expectedListPriceKurus":100000,)"
                  R"("discountBasisPoints":1250}]})");
    EXPECT_EQ(c.server.count("POST", "customer-files"), 0u);
    ASSERT_EQ(saved.size(), 1);
    // saved carries the server's answer, including the customerFileId the server assigned.
    EXPECT_EQ(saved[0][0].toMap().value(QStringLiteral("customerFileId")).toString(), QStringLiteral("cf-9"));
    // A definite success leaves nothing in the pending-operations journal.
    EXPECT_EQ(c.signedIn.session->pendingOperations().size(), 0u);
}

TEST(SaleBodyTest, IntoAGivenFileWithItsParty) {
    Counter c;
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    SaleInputs in = fromCatalogue();
    in.customerFile = Json{{"id", "cf-1"},
                           {"customerName", "Mehmet Demir"},
                           {"counterpartyId", "p-9"},
                           {"counterparty", {{"id", "p-9"}, {"name", "Demir Oto"}}}};
    auto state = c.open(in);
    EXPECT_EQ(state->customerText(), QStringLiteral("Mehmet Demir"));
    const QVariantList parties = state->partyItems();
    // p-9 is not among the loaded parties, so the file's own party is inserted after "none".
    ASSERT_EQ(parties.size(), 4);  // none, the file's party, the two loaded ones
    EXPECT_EQ(parties[1].toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Demir Oto"));
    EXPECT_EQ(state->partyIndex(), 1);
    // Here the warehouse is taken from the rack's flat warehouseId.
    state->pickRack(QStringLiteral("r-2"), QStringLiteral("w-2"));
    awaitTask(state->submitSale());
    const Json body = c.lastBody("sales");
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) {
        keys.push_back(it.key());
    }
    // customerFileId sits between trackPayment and paidKurus.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"operationId", "customerName", "counterpartyId", "trackPayment",
                                        "customerFileId", "paidKurus", "paymentMethod", "note", "lines"}));
    EXPECT_EQ(body["customerFileId"], "cf-1");
    EXPECT_EQ(body["counterpartyId"], "p-9");
    EXPECT_EQ(body["lines"][0]["rackId"], "r-2");
    EXPECT_EQ(body["lines"][0]["warehouseId"], "w-2");
}

TEST(SaleBodyTest, PaymentStatesWhenThePaymentIsTakenNow) {
    struct Case {
        const char* mode;
        const char* method;
        const char* paid;
        bool party;
        std::optional<qint64> paidKurus;  // nothing: refused by validation
        const char* methodSent;
    };
    // With the list price of 100000, FULL always sends 100000. PARTIAL needs a party whenever
    // something remains: 500,00 without a party is refused, while exactly 1.000,00 passes without
    // one. Paying more than the total is refused, and so is unreadable text. CREDIT sends 0 with
    // the method CREDIT and needs a party.
    const Case cases[] = {
        {"FULL", "CARD", "", false, 100000, "CARD"},
        {"FULL", "CASH", "", true, 100000, "CASH"},
        {"PARTIAL", "TRANSFER", "500,00", true, 50000, "TRANSFER"},
        {"PARTIAL", "CASH", "500,00", false, std::nullopt, ""},
        {"PARTIAL", "CASH", "1.000,00", false, 100000, "CASH"},
        {"PARTIAL", "CASH", "1.000,01", true, std::nullopt, ""},
        {"PARTIAL", "CASH", "abc", true, std::nullopt, ""},
        {"CREDIT", "CARD", "", true, 0, "CREDIT"},
        {"CREDIT", "CARD", "", false, std::nullopt, ""},
    };
    for (const Case& k : cases) {
        SaleForm form;
        form.customerText = QStringLiteral("Ayşe");
        form.rackId = QStringLiteral("r-1");
        form.payMode = QString::fromLatin1(k.mode);
        form.paymentMethod = QString::fromLatin1(k.method);
        form.paidText = QString::fromUtf8(k.paid);
        if (k.party) {
            form.counterpartyId = QStringLiteral("p-7");
        }
        const std::string what = std::string(k.mode) + " " + k.paid + (k.party ? " party" : "");
        try {
            const Json body = buildSaleRequest(paysNow(), form, QStringLiteral("op"));
            ASSERT_TRUE(k.paidKurus.has_value()) << what;
            EXPECT_EQ(body["paidKurus"], *k.paidKurus) << what;
            EXPECT_EQ(body["paymentMethod"], k.methodSent) << what;
            // When payment is taken now, trackPayment is left out of the body altogether.
            EXPECT_FALSE(body.contains("trackPayment")) << what;
        } catch (const ApiError& e) {
            EXPECT_FALSE(k.paidKurus.has_value()) << what;
            // Every validation failure reports the same kSaleCheckText.
            EXPECT_EQ(e.message(), kSaleCheckText) << what;
        }
    }
}

TEST(SaleValidationTest, LimitsAndTexts) {
    struct Case {
        const char* what;
        std::function<void(SaleForm&)> change;
        bool passes;
    };
    // A quantity must be a whole number from 1 to 1000, and a rack is required. A name must keep
    // at least two characters after trimming. The discount must be readable, and 100 is allowed. A
    // typed price must be readable and must not exceed the list price.
    const Case cases[] = {
        {"as opened", [](SaleForm&) {}, true},
        {"quantity 0", [](SaleForm& f) { f.quantityText = QStringLiteral("0"); }, false},
        {"quantity 1000", [](SaleForm& f) { f.quantityText = QStringLiteral("1000"); }, true},
        {"quantity 1001", [](SaleForm& f) { f.quantityText = QStringLiteral("1001"); }, false},
        {"quantity 1,5", [](SaleForm& f) { f.quantityText = QStringLiteral("1,5"); }, false},
        {"no rack (no stock)", [](SaleForm& f) { f.rackId.reset(); }, false},
        {"a one-letter name", [](SaleForm& f) { f.customerText = QStringLiteral(" A "); }, false},
        {"discount abc", [](SaleForm& f) { f.discountText = QStringLiteral("abc"); }, false},
        {"discount 100", [](SaleForm& f) { f.discountText = QStringLiteral("100"); }, true},
        {"typed price above list",
         [](SaleForm& f) {
             f.priceDriven = true;
             f.unitPriceText = QStringLiteral("1.000,01");
         },
         false},
        {"typed price unreadable",
         [](SaleForm& f) {
             f.priceDriven = true;
             f.unitPriceText = QStringLiteral("x");
         },
         false},
        {"a remainder without a party",
         [](SaleForm& f) {
             f.payMode = kPayPartial;
             f.paidText = QStringLiteral("10,00");
         },
         false},
    };
    for (const Case& k : cases) {
        SaleForm form;
        form.customerText = QStringLiteral("Ayşe");
        form.rackId = QStringLiteral("r-1");
        k.change(form);
        try {
            const Json body = buildSaleRequest(paysNow(), form, QStringLiteral("op"));
            EXPECT_TRUE(k.passes) << k.what;
        } catch (const ApiError& e) {
            EXPECT_FALSE(k.passes) << k.what;
            EXPECT_EQ(e.message(), kSaleCheckText) << k.what;
        }
    }
    // A new file has its own text and an empty name becomes "Yeni müşteri".
    SaleForm form;
    form.rackId = QStringLiteral("r-1");
    EXPECT_EQ(buildSaleRequest(newFile(), form, QStringLiteral("op"))["customerName"], "Yeni müşteri");
    form.quantityText = QStringLiteral("0");
    try {
        (void)buildSaleRequest(newFile(), form, QStringLiteral("op"));
        ADD_FAILURE() << "quantity 0 accepted";
    } catch (const ApiError& e) {
        // A new file's failed check uses its own text, kNewFileCheckText.
        EXPECT_EQ(e.message(), kNewFileCheckText);
    }
}

TEST(SaleDialogStateTest, AFailedCheckSendsAndKeepsNothing) {
    Counter c;
    auto state = c.open(fromCatalogue());
    state->setQuantityText(QStringLiteral("1001"));
    const QString operationId = state->saleOperationId();
    // Validation fails before anything is sent.
    awaitTask(state->submitSale());
    EXPECT_EQ(state->error(), kSaleCheckText);
    EXPECT_FALSE(state->cachedRequest().has_value());
    EXPECT_TRUE(state->editing());
    // The identifier is kept because no request reached the server.
    EXPECT_EQ(state->saleOperationId(), operationId);
    EXPECT_EQ(c.server.count("POST", "sales"), 0u);
}

TEST(SaleDialogStateTest, NoStockNoRackNoSave) {
    Counter c;
    auto state = c.open([] {
        SaleInputs in = fromCatalogue();
        // The only balance holds no stock, so there is no rack to offer.
        in.product = product({{"balances", Json::array({{{"rackId", "r-1"}, {"quantity", 0}}})}});
        return in;
    }());
    EXPECT_FALSE(state->hasStock());
    EXPECT_FALSE(state->saveEnabled());
    EXPECT_FALSE(state->form().rackId.has_value());
    EXPECT_TRUE(state->racks().isEmpty());
}

TEST(SaleDialogStateTest, AnotherWarehouseLeavesNoRackChosen) {
    Counter c;
    auto state = c.open(fromCatalogue());
    state->setCustomerText(QStringLiteral("Ayşe"));
    // Picking another warehouse with a null rack leaves the form without a rack, so saving fails
    // the check.
    state->pickRack(QVariant(), QStringLiteral("w-2"));
    EXPECT_FALSE(state->form().rackId.has_value());
    awaitTask(state->submitSale());
    EXPECT_EQ(state->error(), kSaleCheckText);
    // The 5 comes from the product's balance for r-2, since the map passed in has no quantity.
    EXPECT_EQ(state->rackText(toVariant(Json{{"id", "r-2"}, {"code", "B-07"}})),
              QStringLiteral("B-07 — 5 adet"));
}

TEST(SaleDialogStateTest, TheTwoPriceFieldsFollowEachOther) {
    Counter c;
    auto state = c.open(fromCatalogue());
    state->setDiscountText(QStringLiteral("12,5"));
    // A discount of 12,5 drives the price down to 875,00.
    EXPECT_EQ(state->unitPriceText(), QStringLiteral("875,00"));
    EXPECT_FALSE(state->priceDriven());

    // A typed price: the discount text follows with two decimals.
    state->setUnitPriceText(QStringLiteral("999,99"));
    EXPECT_TRUE(state->priceDriven());
    // (100000 − 99999) / 100000 is 0.001 %, which rounds to 0,00.
    EXPECT_EQ(state->discountText(), QStringLiteral("0,00"));
    EXPECT_EQ(state->effectiveDiscountLine(), QStringLiteral("Liste fiyatına göre indirim: %0"));
    EXPECT_EQ(state->directDiscountLine(), QStringLiteral("Bu fiyat liste fiyatına göre %0 indirim"));
    EXPECT_TRUE(state->unitPriceError().isEmpty());

    // Above the list: the discount stays as it was and the price field says so.
    state->setUnitPriceText(QStringLiteral("1.000,01"));
    EXPECT_EQ(state->discountText(), QStringLiteral("0,00"));
    EXPECT_EQ(state->unitPriceError(), QStringLiteral("0 ile liste fiyatı arasında girin"));
    EXPECT_EQ(state->effectiveDiscountLine(), QStringLiteral("Liste fiyatına göre indirim: %0"));
    EXPECT_TRUE(state->directDiscountLine().isEmpty());

    // Back to the percentage: the price is the list price less the discount text again.
    QSignalSpy focus(state.get(), &SaleDialogState::focusDiscountRequested);
    // Going back to the percentage emits focusDiscountRequested once and recomputes the price from
    // the discount text, 0,00, which gives 1.000,00.
    state->chooseDiscountMode();
    EXPECT_EQ(focus.size(), 1);
    EXPECT_FALSE(state->priceDriven());
    EXPECT_EQ(state->unitPriceText(), QStringLiteral("1.000,00"));

    state->setDiscountText(QStringLiteral("100,5"));
    // The discount must lie between 0 and 100. When it is out of range, the price is left as it
    // was.
    EXPECT_EQ(state->discountError(), QStringLiteral("0–100 arası"));
    EXPECT_EQ(state->unitPriceText(), QStringLiteral("1.000,00"));
    state->setDiscountText(QStringLiteral("100"));
    EXPECT_TRUE(state->discountError().isEmpty());
    EXPECT_EQ(state->netUnitLine(), QStringLiteral("Net birim: 0,00 ₺"));

    // The typed price is what is sent.
    state->setUnitPriceText(QStringLiteral("999,99"));
    state->setCustomerText(QStringLiteral("Ayşe"));
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    awaitTask(state->submitSale());
    const Json line = c.lastBody("sales")["lines"][0];
    // A typed price goes out as unitPriceKurus, and the discount is sent as 0 basis points.
    EXPECT_EQ(line["unitPriceKurus"], 99999);
    EXPECT_EQ(line["discountBasisPoints"], 0);
}

TEST(SaleDialogStateTest, ThePartyChoiceFillsAndClearsTheNameAndThePaymentState) {
    Counter c;
    auto state = c.open(paysNow());
    EXPECT_EQ(state->payMode(), kPayFull);
    // The drop-downs' chosen entries come from here: "Tamamı ödendi", "Nakit".
    EXPECT_EQ(state->payModeIndex(), 0);
    EXPECT_EQ(state->paymentMethodIndex(), 0);
    // Choosing a party fills in its name, switches to CREDIT at index 2 and hides the payment
    // method.
    state->chooseParty(QStringLiteral("p-7"));
    EXPECT_EQ(state->customerText(), QStringLiteral("Yılmaz Oto"));
    EXPECT_EQ(state->payMode(), kPayCredit);
    EXPECT_EQ(state->payModeIndex(), 2);
    EXPECT_EQ(state->partyIndex(), 1);
    EXPECT_FALSE(state->showsPaymentMethod());
    state->chooseParty(QStringLiteral("p-8"));
    EXPECT_EQ(state->customerText(), QStringLiteral("Kaya Cam"));  // the earlier party's name is replaced
    state->chooseParty(QString());
    // Clearing the party also clears a name that came from a party, and returns to FULL with party
    // index −1.
    EXPECT_TRUE(state->customerText().isEmpty());
    EXPECT_EQ(state->payMode(), kPayFull);
    EXPECT_EQ(state->partyIndex(), -1);

    state->setCustomerText(QStringLiteral("Ali Veli"));
    state->chooseParty(QStringLiteral("p-7"));
    EXPECT_EQ(state->customerText(), QStringLiteral("Ali Veli"));  // typed by the user: kept
    state->chooseParty(QString());
    EXPECT_EQ(state->customerText(), QStringLiteral("Ali Veli"));

    // Where payment is taken later the state stays "LATER".
    auto later = c.open(fromCatalogue());
    EXPECT_EQ(later->payMode(), kPayLater);
    EXPECT_EQ(later->payModeIndex(), -1);  // not one the drop-down offers
    later->chooseParty(QStringLiteral("p-7"));
    EXPECT_EQ(later->payMode(), kPayLater);
    later->choosePayMode(kPayFull);
    // LATER ignores both the party choice and choosePayMode.
    EXPECT_EQ(later->payMode(), kPayLater);
}

TEST(SaleDialogStateTest, APartyListThatFailsLeavesSavingPossible) {
    Counter c;
    // This replaces the party answer registered by Counter with a server error.
    c.server.on("GET", "parties", FakeResponse::json({{"message", "Sunucu hatası"}}, 500));
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    auto state = c.open(fromCatalogue());
    // The server's message follows the fixed prefix. Only the "none" entry is left in the party
    // list, yet saving still posts.
    EXPECT_EQ(state->error(), QStringLiteral("Cari listesi alınamadı: Sunucu hatası"));
    EXPECT_EQ(state->partyItems().size(), 1);
    state->setCustomerText(QStringLiteral("Ayşe"));
    awaitTask(state->submitSale());
    EXPECT_EQ(c.server.count("POST", "sales"), 1u);
}

TEST(SaleDialogStateTest, WithoutSaleCreateACalculatorThatSavesNothing) {
    Counter c({"sale.read"});
    SaleInputs in = fromCatalogue();
    // collectLater is turned off for this opening.
    in.collectLater = false;
    auto state = c.open(in);
    EXPECT_EQ(state->title(), QStringLiteral("İndirim hesabı"));
    EXPECT_EQ(state->cancelLabel(), QStringLiteral("Kapat"));
    state->setDiscountText(QStringLiteral("33,33"));
    // 100000 × (1 − 0.3333) = 66670 kuruş, which is 666,70.
    EXPECT_EQ(state->totalLine(), QStringLiteral("Toplam: 666,70 ₺"));
    awaitTask(state->submitSale());
    EXPECT_EQ(state->error(), QStringLiteral("Satış kaydetme yetkiniz bulunmuyor."));
    // Without sale.create, the dialog neither fetches parties nor posts a sale.
    EXPECT_EQ(c.server.count("GET", "parties"), 0u);
    EXPECT_EQ(c.server.count("POST", "sales"), 0u);
}

TEST(SaleDialogStateTest, TitlesAndLabelsOfEachOpener) {
    Counter c;
    // Each open() call builds a fresh state and loads the parties again.
    EXPECT_EQ(c.open(fromCatalogue())->title(), QStringLiteral("Fiyat ver ve satış oluştur"));
    EXPECT_EQ(c.open(fromCatalogue())->saveLabel(), QStringLiteral("Müşteri onayladı · Satışı kaydet"));
    EXPECT_EQ(c.open(fromCatalogue())->customerLabel(), QStringLiteral("Müşteri / teslim alacak kişi"));
    EXPECT_EQ(c.open(newFile())->title(), QStringLiteral("Dosya aç · adet ve fiyat"));
    EXPECT_EQ(c.open(newFile())->saveLabel(), QStringLiteral("Dosyayı aç ve kaydet"));
    EXPECT_EQ(c.open(newFile())->customerLabel(), QStringLiteral("Müşteri / plaka (isteğe bağlı)"));
    // Adding a photo changes only the new-file title.
    EXPECT_EQ(c.open(newFile(Json{{"name", "a.jpg"}, {"base64", "AA=="}}))->title(),
              QStringLiteral("Fotoğraflı dosya · adet ve fiyat"));
}

TEST(NewFileTest, TheFileStepThenTheSaleStepWithItsId) {
    Counter c;
    c.server.on("POST", "customer-files", FakeResponse::json({{"id", "cf-new"}}));
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    auto state = c.open(newFile(Json{{"name", "ön.jpg"}, {"base64", "/9j/"}}));
    const QString fileOperationId = state->fileOperationId();
    awaitTask(state->submitSale());

    // The file body has its own operationId, the default name, a null party, the kind VEHICLE and
    // the photo as given.
    EXPECT_EQ(c.lastBody("customer-files").dump(),
              R"({"operationId":")" + toStd(fileOperationId) +
                  R"(","customerName":"Yeni müşteri","counterpartyId":null,"kind":"VEHICLE",)"
                  R"("photo":{"name":"ön.jpg","base64":"/9j/"}})");
    const Json sale = c.lastBody("sales");
    EXPECT_EQ(sale["customerName"], "Yeni müşteri");
    // A sale into a new file is tracked as CREDIT even though collectLater was not set.
    EXPECT_EQ(sale["trackPayment"], true);
    EXPECT_EQ(sale["paymentMethod"], "CREDIT");
    EXPECT_EQ(sale.items().begin().key(), "operationId");
    EXPECT_EQ((--sale.end()).key(), "customerFileId");  // the created file's id comes last
    EXPECT_EQ(sale["customerFileId"], "cf-new");
    const auto requests = c.server.requests();
    ASSERT_GE(requests.size(), 2u);
    // The file request comes immediately before the sale request, and both paths are under /api/.
    EXPECT_EQ(requests[requests.size() - 2].path, "/api/customer-files");
    EXPECT_EQ(requests.back().path, "/api/sales");
}

TEST(NewFileTest, AWithAPartyTheFileIsACounterSale) {
    const Json sale = buildSaleRequest(
        newFile(),
        [] {
            SaleForm f;
            f.rackId = QStringLiteral("r-1");
            f.counterpartyId = QStringLiteral("p-7");
            return f;
        }(),
        QStringLiteral("op"));
    // The file request takes the name and counterpartyId from the sale body. With a party the kind
    // is COUNTER_SALE, and with no photo the photo key is left out.
    const Json file = buildCustomerFileRequest(QStringLiteral("fop"), sale, std::nullopt);
    EXPECT_EQ(
        file.dump(),
        R"({"operationId":"fop","customerName":"Yeni müşteri","counterpartyId":"p-7","kind":"COUNTER_SALE"})");
}

TEST(NewFileTest, ARefusedSaleAfterACreatedFileMakesNoSecondFile) {
    Counter c;
    c.server.on("POST", "customer-files", FakeResponse::json({{"id", "cf-new"}}));
    c.server.on("POST", "sales", FakeResponse::json({{"message", "Stok yetersiz."}}, 409));
    auto state = c.open(newFile());
    const QString firstSale = state->saleOperationId();
    const QString file = state->fileOperationId();
    awaitTask(state->submitSale());
    EXPECT_EQ(state->error(), QStringLiteral("Stok yetersiz."));
    EXPECT_FALSE(state->cachedRequest().has_value());
    EXPECT_TRUE(state->editing());
    // A refused sale gets a new sale identifier. The created file's identifier and id are kept, so
    // the retry posts only the sale.
    EXPECT_NE(state->saleOperationId(), firstSale);
    EXPECT_EQ(state->fileOperationId(), file);
    EXPECT_EQ(state->createdFileId(), QStringLiteral("cf-new"));
    EXPECT_EQ(c.signedIn.session->pendingOperations().size(), 0u);

    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-2"}}));
    QSignalSpy saved(state.get(), &SaleDialogState::saved);
    awaitTask(state->submitSale());
    EXPECT_EQ(saved.size(), 1);
    // Across both attempts there is still only one file POST.
    EXPECT_EQ(c.server.count("POST", "customer-files"), 1u);
    const auto sales = c.server.requestsTo("POST", "sales");
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[1].json()["operationId"], toStd(state->saleOperationId()));
    EXPECT_NE(sales[1].json()["operationId"], sales[0].json()["operationId"]);
    // The second sale goes into the file already created.
    EXPECT_EQ(sales[1].json()["customerFileId"], "cf-new");
}

TEST(NewFileTest, ARefusedFileRenewsBothIdentifiers) {
    Counter c;
    c.server.on("POST", "customer-files", FakeResponse::json({{"message", "Geçersiz fotoğraf."}}, 422));
    auto state = c.open(newFile());
    const QString sale = state->saleOperationId();
    const QString file = state->fileOperationId();
    awaitTask(state->submitSale());
    EXPECT_EQ(state->error(), QStringLiteral("Geçersiz fotoğraf."));
    // A refused file renews both identifiers, remembers no file id and never attempts the sale.
    EXPECT_NE(state->saleOperationId(), sale);
    EXPECT_NE(state->fileOperationId(), file);
    EXPECT_FALSE(state->createdFileId().has_value());
    EXPECT_EQ(c.server.count("POST", "sales"), 0u);
}

TEST(NewFileTest, AFileAnswerWithoutATextIdIsAnUnknownOutcomeNeverASaleWithoutItsFile) {
    // These answers have no id, a numeric id and an empty id; each one means the outcome is
    // unknown.
    for (const Json& answer : {Json::object(), Json{{"id", 42}}, Json{{"id", ""}}}) {
        Counter c;
        c.server.on("POST", "customer-files", FakeResponse::json(answer));
        c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
        auto state = c.open(newFile());
        const QString file = state->fileOperationId();
        awaitTask(state->submitSale());
        // No sale is sent without a file id. The file identifier is kept so that the retry can
        // repeat it.
        EXPECT_EQ(state->error(), kUnknownOutcomePrefix + kBadAnswerText) << answer.dump();
        EXPECT_EQ(c.server.count("POST", "sales"), 0u);
        EXPECT_TRUE(state->outcomeUnknown());
        EXPECT_EQ(state->fileOperationId(), file);

        // The retry sends the same file body again before the sale.
        c.server.on("POST", "customer-files", FakeResponse::json({{"id", "cf-new"}}));
        awaitTask(state->submitSale());
        const auto files = c.server.requestsTo("POST", "customer-files");
        ASSERT_EQ(files.size(), 2u);
        // The retry sends a byte-identical file body, then the sale with the new file's id.
        EXPECT_EQ(files[0].body, files[1].body);
        EXPECT_EQ(c.lastBody("sales")["customerFileId"], "cf-new");
    }
}

TEST(UnknownOutcomeTest, ATimeoutKeepsTheBodyAndTheRetrySendsItUnchanged) {
    Counter c;
    // The 2600 ms delay ends the first attempt as an unknown outcome here.
    c.server.on("POST", "sales", FakeResponse::delayed(2600, {{"id", "s-1"}}));
    auto state = c.open(fromCatalogue());
    state->setCustomerText(QStringLiteral("Ayşe"));
    const QString operationId = state->saleOperationId();
    awaitTask(state->submitSale());

    EXPECT_TRUE(state->error().startsWith(kUnknownOutcomePrefix)) << state->error().toStdString();
    // The prefix is followed by a cause.
    EXPECT_GT(state->error().size(), kUnknownOutcomePrefix.size());
    EXPECT_TRUE(state->outcomeUnknown());
    EXPECT_FALSE(state->editing());
    EXPECT_EQ(state->saveLabel(), QStringLiteral("Aynı işlemi yeniden dene"));
    EXPECT_EQ(state->saleOperationId(), operationId);
    const Json& journal = c.signedIn.session->pendingOperations();
    // The sent body stays in the journal under the path "sales" until it is settled.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["path"], "sales");
    EXPECT_EQ(journal[0]["payload"]["operationId"], toStd(operationId));

    // The inputs are locked: the body cannot change any more.
    state->setQuantityText(QStringLiteral("3"));
    state->setDiscountText(QStringLiteral("10"));
    state->chooseParty(QStringLiteral("p-7"));
    // The values are still the ones as opened: quantity 1 and discount 0.
    EXPECT_EQ(state->quantityText(), QStringLiteral("1"));
    EXPECT_EQ(state->discountText(), QStringLiteral("0"));
    EXPECT_FALSE(state->form().counterpartyId.has_value());

    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    QSignalSpy saved(state.get(), &SaleDialogState::saved);
    awaitTask(state->submitSale());
    EXPECT_EQ(saved.size(), 1);
    const auto posts = c.server.requestsTo("POST", "sales");
    ASSERT_EQ(posts.size(), 2u);
    // The retry repeats the first body exactly, and once it succeeds the journal is empty.
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_EQ(c.signedIn.session->pendingOperations().size(), 0u);
}

TEST(UnknownOutcomeTest, AnUnreadableJournalSendsNothingAndSaysSo) {
    Counter c;
    c.server.on("POST", "sales", FakeResponse::json({{"id", "s-1"}}));
    auto state = c.open(fromCatalogue());
    state->setCustomerText(QStringLiteral("Ayşe"));
    const QString operationId = state->saleOperationId();
    // The journal as a damaged store holds it, read afresh by the next write.
    const QString key = c.signedIn.session->journalStorageKey();
    // Truncated JSON stands in the store where the journal is kept.
    c.signedIn.services.store->values[key] = QStringLiteral("[{\"method\":");
    // adopt throws StateError for the text stored there.
    EXPECT_THROW(c.signedIn.session->journal().adopt(key, c.signedIn.services.store->values[key]),
                 StateError);
    awaitTask(state->submitSale());

    // When the journal cannot be read, nothing is sent. The outcome is not unknown, and the inputs
    // stay editable.
    EXPECT_EQ(c.server.count("POST", "sales"), 0u);
    EXPECT_EQ(state->error(), QStringLiteral("Satış gönderilmedi: Bekleyen işlemler okunamadı."));
    EXPECT_FALSE(state->outcomeUnknown());
    EXPECT_TRUE(state->editing());
    EXPECT_EQ(state->saveLabel(), QStringLiteral("Müşteri onayladı · Satışı kaydet"));
    state->setQuantityText(QStringLiteral("2"));
    EXPECT_EQ(state->quantityText(), QStringLiteral("2"));

    // Once the journal reads again, the same identifier goes out with the body as it is now.
    c.signedIn.services.store->values.remove(key);
    // With the key removed, adopting with no stored value leaves the journal readable again.
    c.signedIn.session->journal().adopt(key, std::nullopt);
    QSignalSpy saved(state.get(), &SaleDialogState::saved);
    awaitTask(state->submitSale());
    EXPECT_EQ(saved.size(), 1);
    ASSERT_EQ(c.server.count("POST", "sales"), 1u);
    // The identifier is not renewed because nothing was sent, while the body reflects the quantity
    // edited since.
    EXPECT_EQ(c.lastBody("sales")["operationId"], toStd(operationId));
    EXPECT_EQ(c.lastBody("sales")["lines"][0]["quantity"], 2);
}

TEST(UnknownOutcomeTest, AnAnswerThatCannotBeReadStillCountsAsSaved) {
    Counter c;
    // A 200 answer whose body is not JSON.
    c.server.on("POST", "sales", FakeResponse::text("not json", 200, "application/json"));
    auto state = c.open(fromCatalogue());
    state->setCustomerText(QStringLiteral("Ayşe"));
    QSignalSpy saved(state.get(), &SaleDialogState::saved);
    awaitTask(state->submitSale());
    ASSERT_EQ(saved.size(), 1);
    // saved is still emitted, carrying a null payload instead of the server's answer.
    EXPECT_TRUE(saved[0][0].isNull());
}
