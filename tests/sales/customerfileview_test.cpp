// What the customer file dialog shows of a file and offers to whom, the receipt cards, and the path
// and body of each sale action.
#include <gtest/gtest.h>

#include "core/net/errors.h"
#include "sales/customerfileview.h"

using namespace pelvoran;
using namespace pelvoran::sales;

namespace {

// Tests for the pure functions that turn a parsed customer file into dialog text and action flags,
// build receipt cards, and build the path and body of a sale action. `file` parses JSON text into
// a `CustomerFile`, and `grants` turns a list of permission names into the `PermissionCheck` that
// these functions consult. Each table-driven test loops over its rows and streams the row's input
// or name into failure messages, so a failing row can be told apart.
CustomerFile file(const char* text) {
    return CustomerFile::fromJson(Json::parse(text));
}

PermissionCheck grants(QStringList permissions) {
    // The list is captured by value, so the returned check stays valid after the caller's list is
    // gone; an empty list denies every permission.
    return [permissions](const QString& p) {
        return permissions.contains(p);
    };
}

// The rows below show what each name gates: without `sale.create` editing and selling turn off,
// without `currentAccount.mutate` collecting turns off, and without `sale.cancel` cancelling turns
// off.
const QStringList kAll{"sale.create", "sale.cancel", "currentAccount.mutate"};

}  // namespace

TEST(FileStatusTest, FirstRuleThatHolds) {
    struct Case {
        const char* file;
        const char* label;
        const char* color;
    };
    // Rows are ordered so each one fails every earlier rule. A voided file wins even while unpaid.
    // A file with no sale awaits product. Paid below total awaits payment. A fully paid sale with
    // an unreversed mail-order receipt still awaits documents, but a reversed one no longer holds
    // it back. Overpayment counts as paid. Amounts too large to read give the unknown status, in
    // the same gray as voided.
    const Case cases[] = {
        {R"({"voidedAt":"2024-01-01T00:00:00Z","sale":{"totalKurus":5000,"paidKurus":0}})", "İptal / iade",
         "#607D8B"},
        {R"({"id":"f1"})", "Ürün bekliyor", "#2563EB"},
        {R"({"sale":{"totalKurus":5000,"paidKurus":1000}})", "Ödeme bekliyor", "#B45309"},
        {R"({"sale":{"totalKurus":5000,"paidKurus":5000,"receipts":[{"method":"MAIL_ORDER"}]}})",
         "Ödendi · belge bekliyor", "#BE123C"},
        {R"({"sale":{"totalKurus":5000,"paidKurus":5000,"receipts":[{"method":"MAIL_ORDER","reversedAt":"x"}]}})",
         "Ödendi", "#15803D"},
        {R"({"sale":{"totalKurus":5000,"paidKurus":7000}})", "Ödendi", "#15803D"},
        {R"({"sale":{"totalKurus":"99999999999999999999","paidKurus":"99999999999999999999"}})",
         "Ödeme durumu bilinmiyor", "#607D8B"},
    };
    for (const Case& c : cases) {
        // Labels go through `fromUtf8` because they carry Turkish letters; colors are plain ASCII.
        EXPECT_EQ(fileStatusLabel(file(c.file)), QString::fromUtf8(c.label)) << c.file;
        EXPECT_EQ(fileStatusLabelColor(file(c.file)), QString::fromLatin1(c.color)) << c.file;
    }
}

TEST(CustomerFileContentTest, HeaderLinesAndTotals) {
    // Worked numbers: 2 × 123450 kuruş = 246900, shown as 2.469,00 ₺. 1770 basis points is %17,70.
    // The remainder is 246900 − 300000 = −53100, shown as -531,00 ₺. The created time 22:30Z is
    // expected as 01:30 the next day, three hours ahead, while the due date is shown as a bare
    // date.
    const CustomerFileContent c = customerFileContent(file(R"({
        "id":"f1","customerName":"Ayşe Kaya","vehiclePlate":"34 ABC 12","kind":"COUNTER_SALE",
        "counterparty":{"name":"Kuzey Oto"},"createdAt":"2024-01-31T22:30:00Z","dueDate":"2025-03-01T00:00:00Z",
        "note":"Arka cam","assets":[{"id":"a0","kind":"SLIP"},{"id":"a1","kind":"PHOTO","mime":"image/jpeg"}],
        "saleId":"s1","sale":{"totalKurus":246900,"paidKurus":300000,"lines":[{"productLabel":"000568 ÖN CAM",
        "quantity":2,"unitPriceKurus":123450,"listPriceKurus":150000,"discountBasisPoints":1770}]}})"),
                                                      grants(kAll));
    EXPECT_EQ(c.customerName, QStringLiteral("Ayşe Kaya"));
    EXPECT_EQ(c.plateLine, QStringLiteral("34 ABC 12 · Tezgâh satışı"));
    EXPECT_EQ(c.partyLine, QStringLiteral("Cari: Kuzey Oto"));
    EXPECT_EQ(c.createdLine, QStringLiteral("01.02.2024 01:30"));
    EXPECT_EQ(c.dueLine, QStringLiteral("Vade: 2025-03-01"));
    EXPECT_EQ(c.noteLine, QStringLiteral("Not: Arka cam"));
    // The first asset is a SLIP, so the photo must be the later PHOTO asset, `a1`.
    ASSERT_TRUE(c.photo.has_value());
    EXPECT_EQ(c.photo->id, QStringLiteral("a1"));
    ASSERT_EQ(c.lines.size(), 1U);
    EXPECT_EQ(c.lines[0].amountLine, QStringLiteral("2 adet × 1.234,50 ₺ = 2.469,00 ₺"));
    EXPECT_EQ(c.lines[0].listLine, QStringLiteral("Liste 1.500,00 ₺ · İndirim %17,70"));
    EXPECT_EQ(c.totalText, QStringLiteral("Toplam 2.469,00 ₺"));
    EXPECT_EQ(c.paidText, QStringLiteral("Alınan 3.000,00 ₺"));
    // Overpaid: a negative remainder and no collection.
    EXPECT_EQ(c.remainingText, QStringLiteral("Kalan -531,00 ₺"));
    EXPECT_FALSE(c.canCollect);

    const CustomerFileContent bare = customerFileContent(file(R"({"id":"f2"})"), grants({}));
    // A missing plate still keeps the " · " separator, and a missing kind falls back to the
    // vehicle/assembly label.
    EXPECT_EQ(bare.plateLine, QStringLiteral(" · Araç / montaj"));
    EXPECT_EQ(bare.partyLine, QStringLiteral("Müşteri · cari yok"));
    EXPECT_TRUE(bare.dueLine.isEmpty());
    EXPECT_TRUE(bare.noteLine.isEmpty());
    EXPECT_EQ(bare.photoButtonLabel, QStringLiteral("Fotoğraf ekle"));
    // A line with only a discount reads its missing list price as zero.
    EXPECT_EQ(saleLineText(SaleLine::fromJson(Json::parse(R"({"discountBasisPoints":0})"))).listLine,
              QStringLiteral("Liste 0,00 ₺ · İndirim %0,00"));
}

// Across the rows, delete is offered only while the file has no sale id, and sell only while there
// is no sale object. A delivered sale relabels cancel as a full refund. A voided file offers
// nothing.
TEST(CustomerFileContentTest, ActionsByStateAndPermission) {
    struct Case {
        const char* what;
        const char* file;
        QStringList permissions;
        bool del, edit, sell, collect, deliver, cancel;
        const char* cancelLabel;
    };
    const char* unused = R"({"id":"f1"})";
    const char* unpaid = R"({"id":"f1","saleId":"s1","sale":{"totalKurus":5000,"paidKurus":0}})";
    const char* delivered =
        R"({"id":"f1","saleId":"s1","sale":{"totalKurus":5000,"paidKurus":5000,"deliveredAt":"2024-01-01T00:00:00Z"}})";
    const char* voided =
        R"({"id":"f1","voidedAt":"2024-01-01T00:00:00Z","saleId":"s1","sale":{"totalKurus":5000,"paidKurus":0}})";
    const Case cases[] = {
        {"unused, all", unused, kAll, true, true, true, false, false, false, "Satışı iptal et"},
        {"unused, no sale.create",
         unused,
         {"sale.cancel", "currentAccount.mutate"},
         true,
         false,
         false,
         false,
         false,
         false,
         "Satışı iptal et"},
        {"unpaid, all", unpaid, kAll, false, true, false, true, true, true, "Satışı iptal et"},
        {"unpaid, no collect",
         unpaid,
         {"sale.create", "sale.cancel"},
         false,
         true,
         false,
         false,
         true,
         true,
         "Satışı iptal et"},
        {"unpaid, no cancel",
         unpaid,
         {"sale.create"},
         false,
         true,
         false,
         false,
         true,
         false,
         "Satışı iptal et"},
        {"delivered", delivered, kAll, false, true, false, false, false, true, "Tam iade al"},
        {"voided with a sale", voided, kAll, false, false, false, false, false, false, "Satışı iptal et"},
        {"sale id without a sale", R"({"id":"f1","saleId":"s1"})", kAll, false, true, true, false, false,
         false, "Satışı iptal et"},
    };
    for (const Case& c : cases) {
        const CustomerFileContent content = customerFileContent(file(c.file), grants(c.permissions));
        EXPECT_EQ(content.canDelete, c.del) << c.what;
        EXPECT_EQ(content.canEdit, c.edit) << c.what;
        EXPECT_EQ(content.canSell, c.sell) << c.what;
        EXPECT_EQ(content.canCollect, c.collect) << c.what;
        EXPECT_EQ(content.canDeliver, c.deliver) << c.what;
        EXPECT_EQ(content.canCancel, c.cancel) << c.what;
        EXPECT_EQ(content.cancelLabel, QString::fromUtf8(c.cancelLabel)) << c.what;
    }
    // A voided file shows a zero remainder even though its sale was left unpaid.
    const CustomerFileContent voidedContent = customerFileContent(file(voided), grants(kAll));
    EXPECT_EQ(voidedContent.remainingText, QStringLiteral("Kalan 0,00 ₺"));
}

TEST(ReceiptCardTest, MethodsDocumentsAndUploads) {
    struct Case {
        const char* receipt;
        bool canCreate;
        const char* title;
        const char* documents;
        const char* color;
        bool slip, invoice;
    };
    // The MIXED method maps to a generic label, an unknown method such as GIFT is shown raw, and
    // CASH is translated. Only mail-order receipts get a documents status. A reversed one gets no
    // uploads and a green note. A pending one is red and allows slip and invoice uploads.
    // Completed documents turn green but keep uploads open.
    const Case cases[] = {
        {R"({"method":"MIXED","amountKurus":1000})", true, "Birden fazla yöntem · 10,00 ₺", "", "", true,
         false},
        {R"({"method":"GIFT","amountKurus":1000})", true, "GIFT · 10,00 ₺", "", "", true, false},
        {R"({"method":"CASH","amountKurus":1000})", true, "Nakit · 10,00 ₺", "", "", true, false},
        {R"({"method":"CASH","amountKurus":1000})", false, "Nakit · 10,00 ₺", "", "", false, false},
        {R"({"method":"MAIL_ORDER","amountKurus":1000,"reversedAt":"2024-01-01T00:00:00Z"})", true,
         "Mail order · 10,00 ₺ · İade kaydı", "Tahsilat iade kaydında", "#4CAF50", false, false},
        {R"({"method":"MAIL_ORDER","amountKurus":1000})", true, "Mail order · 10,00 ₺", "Belge bekliyor",
         "#BE123C", true, true},
        {R"({"method":"MAIL_ORDER","amountKurus":1000,"documentsCompletedAt":"x"})", true,
         "Mail order · 10,00 ₺", "Belgeler tamam", "#4CAF50", true, true},
    };
    for (const Case& c : cases) {
        const ReceiptCard card = receiptCard(PaymentReceipt::fromJson(Json::parse(c.receipt)), c.canCreate);
        EXPECT_EQ(card.title, QString::fromUtf8(c.title)) << c.receipt;
        EXPECT_EQ(card.documentsText, QString::fromUtf8(c.documents)) << c.receipt;
        EXPECT_EQ(card.documentsColor, QString::fromLatin1(c.color)) << c.receipt;
        EXPECT_EQ(card.canUploadSlip, c.slip) << c.receipt;
        EXPECT_EQ(card.canUploadInvoice, c.invoice) << c.receipt;
        // Invoice editing is expected to follow exactly the same rule as invoice upload.
        EXPECT_EQ(card.canEditInvoice, c.invoice) << c.receipt;
    }
    // The info line joins the converted creation time with the destination label, the invoice date
    // is shortened to a date, and asset labels follow the order and kind of the assets.
    const ReceiptCard full = receiptCard(PaymentReceipt::fromJson(Json::parse(R"({
        "method":"MAIL_ORDER","amountKurus":250000,"createdAt":"2024-01-31T22:30:00Z","note":"Kapora",
        "destinationSnapshot":{"label":"Ziraat POS","beneficiary":"Norvik Ltd"},"invoiceRecipient":"Kuzey Oto",
        "invoiceNumber":"A-17","invoiceDate":"2024-02-02T00:00:00Z",
        "assets":[{"id":"d1","kind":"SLIP"},{"id":"d2","kind":"INVOICE"}]})")),
                                         true);
    EXPECT_EQ(full.infoLine, QStringLiteral("01.02.2024 01:30 · Ziraat POS"));
    EXPECT_EQ(full.beneficiary, QStringLiteral("Norvik Ltd"));
    EXPECT_EQ(full.note, QStringLiteral("Kapora"));
    EXPECT_EQ(full.recipientLine, QStringLiteral("Fatura alıcısı: Kuzey Oto"));
    EXPECT_EQ(full.invoiceLine, QStringLiteral("Fatura: A-17 · 2024-02-02"));
    ASSERT_EQ(full.assets.size(), 2U);
    EXPECT_EQ(full.assets[0].label, QStringLiteral("Slip"));
    EXPECT_EQ(full.assets[1].label, QStringLiteral("Fatura"));
}

TEST(SaleActionRequestTest, PathsAndBodies) {
    const CustomerFile sold = file(R"({"id":"f1","saleId":"s1","sale":{}})");
    // The body holds the operation id and a note built from the action name, compared after
    // compacting so that whitespace does not matter.
    EXPECT_EQ(compactJson(saleActionRequest(sold, "deliver", false, "op-1").body),
              QStringLiteral(R"({"operationId":"op-1","note":"Müşteri dosyasından deliver"})"));
    EXPECT_EQ(saleActionRequest(sold, "deliver", false, "op-1").path.text(),
              QStringLiteral("sales/s1/deliver"));
    // A return sends the `usable` flag through unchanged, both true and false.
    for (const bool usable : {true, false}) {
        const SaleActionRequest r = saleActionRequest(sold, "return", usable, "op-2");
        EXPECT_EQ(r.path.text(), QStringLiteral("sales/s1/return"));
        EXPECT_EQ(r.body["usable"], usable);
    }
    // Without a sale id only a cancellation goes to the void path; the other actions would void the
    // file, so they are refused.
    const CustomerFile noSaleId = file(R"({"id":"f1","sale":{"totalKurus":1}})");
    const SaleActionRequest voiding = saleActionRequest(noSaleId, "cancel", false, "op-3");
    EXPECT_EQ(voiding.path.text(), QStringLiteral("customer-files/f1/void"));
    EXPECT_EQ(compactJson(voiding.body),
              QStringLiteral(R"({"operationId":"op-3","note":"Müşteri dosyasından cancel"})"));
    // Both refused actions must throw `ApiError` rather than build a request.
    EXPECT_THROW((void)saleActionRequest(noSaleId, "deliver", false, "op-4"), ApiError);
    EXPECT_THROW((void)saleActionRequest(noSaleId, "return", true, "op-5"), ApiError);
}
