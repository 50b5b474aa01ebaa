// The product picker: one search 250 ms after the last keystroke, rows that cannot be chosen, the full
// variant fetched on a choice, and an answer that comes after closing dropped.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QSignalSpy>

#include "core/forms/dialogs.h"
#include "core/shell/pageregistry.h"
#include "sales/productpickerdialogstate.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::sales;
using namespace pelvoran::test;

namespace {

// A full, choosable product record. Each key in changes overwrites or adds one field, so a null
// value replaces the field rather than removing it.
Json item(const char* id, Json changes = Json::object()) {
    Json i = {
        {"id", id},         {"olimpiaCode", "000568"}, {"description", "ÖN CAM"},  {"colorKey", "BEYAZ"},
        {"position", "Ön"}, {"features", "Sensör"},    {"listPriceKurus", 250000}, {"priceConflict", false}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        i[it.key()] = it.value();
    }
    return i;
}

// Routes the search with one item and the full variant, whose extra "balances" marks it as the
// fetched one.
struct Picker {
    Picker() : signedIn(server, "OWNER", {"catalog.read", "sale.create"}) {
        server.on("GET", "products",
                  FakeResponse::json({{"items", Json::array({item("p-1")})}, {"total", 1}}));
        server.on("GET", "products/p-1", FakeResponse::json(item("p-1", {{"balances", Json::array()}})));
    }
    // The fake clock drives the search delay, so tests move time instead of sleeping.
    FakeClock& clock() { return signedIn.services.clock; }
    // The registered dialog opened over a plain window, for this session; none when it is not registered.
    QPointer<QObject> open(ViewHarness& view) {
        // A bare host item gives the dialog a window to open over.
        QObject* host = view.loadInline("import QtQuick\nItem { anchors.fill: parent }");
        const auto url = registeredDialog(QStringLiteral("product-picker"));
        if (!url) {
            return nullptr;
        }
        return openDialog(host, *url,
                          {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())}});
    }
    // Waits up to five seconds for the current search section to hold a value.
    bool listLoaded() {
        return QTest::qWaitFor([&] { return state.loader() && state.loader()->hasValue(); }, 5000);
    }
    // The server is declared before signedIn, which takes it in its constructor. Members are built
    // in declaration order, so this order must stay.
    FakeServer server;
    SignedInSession signedIn;
    ProductPickerDialogState state;
};

}  // namespace

TEST(ProductPickerRowTest, WhatEachRowShowsAndWhetherItCanBeChosen) {
    // The title joins code and description with " · ". The price converts kuruş to lira in Turkish
    // format, so 250000 becomes "2.500,00 ₺".
    const QVariantMap row = productPickerRow(item("p-1"));
    EXPECT_EQ(row.value("title").toString(), QStringLiteral("000568 · ÖN CAM"));
    EXPECT_EQ(row.value("subtitle").toString(), QStringLiteral("BEYAZ · Ön · Sensör"));
    EXPECT_EQ(row.value("price").toString(), QStringLiteral("2.500,00 ₺"));
    EXPECT_TRUE(row.value("choosable").toBool());

    // Missing position and features still leave their separators. A missing price shows as "0,00
    // ₺" and makes the row unchoosable.
    const QVariantMap bare =
        productPickerRow(Json{{"id", "p-2"}, {"olimpiaCode", "1"}, {"colorKey", "BEYAZ"}});
    EXPECT_EQ(bare.value("subtitle").toString(), QStringLiteral("BEYAZ ·  · "));
    EXPECT_EQ(bare.value("price").toString(), QStringLiteral("0,00 ₺"));
    EXPECT_FALSE(bare.value("choosable").toBool());
    // A boolean price conflict or a null price blocks the choice.
    EXPECT_FALSE(productPickerRow(item("p-3", {{"priceConflict", true}})).value("choosable").toBool());
    EXPECT_FALSE(productPickerRow(item("p-3", {{"listPriceKurus", nullptr}})).value("choosable").toBool());
    // Only the boolean true counts as a conflict, so the string "true" leaves the row choosable.
    EXPECT_TRUE(productPickerRow(item("p-3", {{"priceConflict", "true"}})).value("choosable").toBool());
}

TEST(ProductPickerTest, FiveQuickKeystrokesSendOneTrimmedSearch) {
    Picker p;
    p.state.setSession(p.signedIn.session.get());
    ASSERT_TRUE(p.listLoaded());
    // Setting the session sends the empty query at once, without the delay.
    ASSERT_EQ(p.server.count("GET", "products"), 1u);  // the empty query, at once
    EXPECT_EQ(p.server.requestsTo("GET", "products")[0].param("q"), "");

    const QString typed = QStringLiteral(" egea ");
    // Six keystrokes, 100 ms apart. The last lands at 500 ms and is followed by its 100 ms step.
    for (int n = 1; n <= typed.size(); ++n) {
        p.state.setSearchText(typed.left(n));
        p.clock().advance(100);
    }
    // 100 + 149 = 249 ms since the last keystroke, still short of the delay.
    p.clock().advance(149);
    QTest::qWait(50);
    EXPECT_EQ(p.server.count("GET", "products"), 1u);
    // One more millisecond reaches 250 ms, and one search goes out with the trimmed text.
    p.clock().advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.server.count("GET", "products") == 2; }, 5000));
    EXPECT_EQ(p.server.requestsTo("GET", "products")[1].param("q"), "egea");
    EXPECT_EQ(p.state.query(), QStringLiteral("egea"));

    // Blanks alone change nothing: the same query keeps its section.
    AsyncLoader* section = p.state.loader();
    // Trailing blanks trim to the same query, so the section and the request count stay.
    p.state.setSearchText(QStringLiteral("egea  "));
    p.clock().advance(250);
    QTest::qWait(50);
    EXPECT_EQ(p.state.loader(), section);
    EXPECT_EQ(p.server.count("GET", "products"), 2u);
}

TEST(ProductPickerTest, AChoiceFetchesTheFullVariantOnce) {
    Picker p;
    // The delayed answer keeps the pick busy long enough for a second pick to be tried.
    p.server.on("GET", "products/p-1",
                FakeResponse::delayed(200, item("p-1", {{"balances", Json::array()}})));
    p.state.setSession(p.signedIn.session.get());
    ASSERT_TRUE(p.listLoaded());
    QSignalSpy chosen(&p.state, &ProductPickerDialogState::chosen);
    const QVariantMap row = p.state.loader()->value().toList().at(0).toMap();
    p.state.pick(row);
    EXPECT_TRUE(p.state.busy());
    // A second pick while busy sends no second fetch.
    p.state.pick(row);  // ignored while busy
    ASSERT_TRUE(chosen.wait(5000));
    EXPECT_EQ(p.server.count("GET", "products/p-1"), 1u);
    EXPECT_FALSE(p.state.busy());
    // The chosen value is the fetched variant, not the list row.
    EXPECT_TRUE(chosen[0][0].toMap().contains(QStringLiteral("balances")));

    // A row marked unchoosable is refused without becoming busy.
    QVariantMap locked = row;
    locked.insert(QStringLiteral("choosable"), false);
    p.state.pick(locked);
    EXPECT_FALSE(p.state.busy());
}

TEST(ProductPickerTest, AFailedFetchKeepsTheDialogWithItsText) {
    Picker p;
    // A 404 keeps the dialog open with the server message and emits nothing.
    p.server.on("GET", "products/p-1", FakeResponse::json({{"message", "Ürün bulunamadı."}}, 404));
    p.state.setSession(p.signedIn.session.get());
    ASSERT_TRUE(p.listLoaded());
    QSignalSpy chosen(&p.state, &ProductPickerDialogState::chosen);
    p.state.pick(p.state.loader()->value().toList().at(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.state.busy(); }, 5000));
    EXPECT_EQ(p.state.error(), QStringLiteral("Ürün bulunamadı."));
    EXPECT_EQ(chosen.size(), 0);
}

TEST(ProductPickerTest, AnAnswerAfterClosingIsDropped) {
    Picker p;
    p.server.on("GET", "products/p-1", FakeResponse::delayed(300, item("p-1")));
    p.state.setSession(p.signedIn.session.get());
    ASSERT_TRUE(p.listLoaded());
    QSignalSpy chosen(&p.state, &ProductPickerDialogState::chosen);
    p.state.pick(p.state.loader()->value().toList().at(0));
    // Released before the 300 ms answer arrives. The fetch already went out, but its answer must
    // not be emitted.
    p.state.release();
    p.state.setSearchText(QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.server.count("GET", "products/p-1") == 1; }, 5000));
    QTest::qWait(500);
    // Moving past the search delay after release starts no search for the typed "x".
    p.clock().advance(1000);
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_EQ(p.server.count("GET", "products"), 1u);  // no search after closing
}

TEST(ProductPickerViewTest, ARowTappedHandsBackItsVariant) {
    Picker p;
    p.server.on(
        "GET", "products",
        FakeResponse::json(
            {{"items", Json::array({item("p-1"), item("p-2", {{"priceConflict", true}})})}, {"total", 2}}));
    ViewHarness view({1280, 800});
    QPointer<QObject> dialog = p.open(view);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("product-picker-row-1")));
    // Waits for the opened state before clicking, so the click lands on a shown dialog.
    ASSERT_TRUE(view.waitFor([&] {
        QObject* shown = view.find(QStringLiteral("product-picker-dialog"), true);
        return shown && shown->property("opened").toBool();
    }));
    // The second item has a price conflict, so its row is disabled.
    EXPECT_FALSE(view.property(QStringLiteral("product-picker-row-1"), "enabled").toBool());
    EXPECT_EQ(view.text(QStringLiteral("product-picker-price-0")), QStringLiteral("2.500,00 ₺"));
    view.screenshot(QStringLiteral("product-picker"));
    QSignalSpy closed(dialog, SIGNAL(closed()));
    view.click(QStringLiteral("product-picker-row-0"));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(dialog->property("result").toMap().value(QStringLiteral("id")).toString(),
              QStringLiteral("p-1"));
}

// A row that cannot be chosen is read as disabled, and never as a focus stop; a choosable one is not.
TEST(ProductPickerViewTest, ARowThatCannotBeChosenIsReadDisabled) {
    Picker p;
    p.server.on(
        "GET", "products",
        FakeResponse::json(
            {{"items", Json::array({item("p-1"), item("p-2", {{"priceConflict", true}})})}, {"total", 2}}));
    ViewHarness view({1280, 800});
    ASSERT_TRUE(p.open(view));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("product-picker-row-1")));
    // Accessibility must be active for the interfaces to exist. It is switched off again
    // afterwards so later tests start without it.
    QAccessible::setActive(true);
    QAccessibleInterface* choosable =
        QAccessible::queryAccessibleInterface(view.find(QStringLiteral("product-picker-row-0")));
    QAccessibleInterface* locked =
        QAccessible::queryAccessibleInterface(view.find(QStringLiteral("product-picker-row-1")));
    ASSERT_NE(choosable, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(choosable->state().disabled);
    EXPECT_TRUE(locked->state().disabled);
    EXPECT_FALSE(locked->state().focusable);
    // Both rows share code and description, so equal names show the disabled state is not added to
    // the name.
    EXPECT_EQ(locked->text(QAccessible::Name), choosable->text(QAccessible::Name));
    QAccessible::setActive(false);
}

// A new query's answer is shown in the list already made: its progress while the answer is on its
// way, then the same row delegates with the new rows' texts, and those beyond the new count gone.
TEST(ProductPickerViewTest, ANewAnswerChangesTheShownRowsInPlace) {
    Picker p;
    // Only "egea" answers after 300 ms with two rows. Every other query answers at once with
    // three.
    p.server.on("GET", "products", [](const RecordedRequest& r) {
        if (r.param("q") == "egea") {
            return FakeResponse::delayed(
                300,
                {{"items", Json::array({item("e-1", {{"description", "EGEA ÖN"}, {"listPriceKurus", 99000}}),
                                        item("e-2", {{"description", "EGEA ARKA"}})})},
                 {"total", 2}});
        }
        return FakeResponse::json(
            {{"items", Json::array({item("p-1"), item("p-2"), item("p-3")})}, {"total", 3}});
    });
    ViewHarness view({1280, 800});
    QPointer<QObject> dialog = p.open(view);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(view.waitForItem(QStringLiteral("product-picker-row-2")));
    // Kept to check that the same delegate object shows the new row.
    QPointer<QObject> first = view.find(QStringLiteral("product-picker-row-0"), true);
    ASSERT_TRUE(first);

    view.typeInto(QStringLiteral("product-picker-search"), QStringLiteral("egea"));
    // The typed query fires after the full 250 ms.
    p.clock().advance(250);
    ASSERT_TRUE(view.waitFor([&] { return view.find(QStringLiteral("async-progress"), true) != nullptr; }));
    // While the answer is on its way, the progress shows and the old rows are hidden.
    EXPECT_EQ(view.find(QStringLiteral("product-picker-row-0"), true), nullptr);  // the old rows hidden

    ASSERT_TRUE(view.waitFor([&] {
        return view.property(QStringLiteral("product-picker-row-0"), "row").toMap().value("title") ==
                   QStringLiteral("000568 · EGEA ÖN") &&
               view.find(QStringLiteral("product-picker-row-0"), true) != nullptr;
    }));
    EXPECT_EQ(view.find(QStringLiteral("product-picker-row-0"), true), first.data());
    // 99000 kuruş shows as "990,00 ₺".
    EXPECT_EQ(view.text(QStringLiteral("product-picker-price-0")), QStringLiteral("990,00 ₺"));
    EXPECT_EQ(view.property(QStringLiteral("product-picker-row-1"), "row").toMap().value("title"),
              QStringLiteral("000568 · EGEA ARKA"));
    // The new count is two, so the third row goes away.
    EXPECT_TRUE(view.waitForGone(QStringLiteral("product-picker-row-2")));
    EXPECT_EQ(view.find(QStringLiteral("async-progress"), true), nullptr);
    const auto searches = p.server.requestsTo("GET", "products");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].param("q"), "egea");

    // The e-1 fetch is routed before clicking, since choosing fetches the full variant.
    p.server.on("GET", "products/e-1", FakeResponse::json(item("e-1")));
    QSignalSpy closed(dialog, SIGNAL(closed()));
    view.click(QStringLiteral("product-picker-row-0"));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(dialog->property("result").toMap().value(QStringLiteral("id")).toString(),
              QStringLiteral("e-1"));
}

// An id from the server is one segment of the path, whatever it holds: it can neither reach another
// endpoint nor add a query or fragment, and the request line stays well formed.
TEST(ProductPickerTest, AHostileIdReachesTheServerAsOneEncodedSegment) {
    struct Case {
        const char* id;
        const char* target;
    };
    // Each target is the percent-encoded request line the server must see. A null target means
    // nothing may be sent.
    const Case cases[] = {
        {"../customer-files/summary", "/api/products/..%2Fcustomer-files%2Fsummary"},
        {"x?view=sheet#frag", "/api/products/x%3Fview%3Dsheet%23frag"},
        {"a/b c%2F", "/api/products/a%2Fb%20c%252F"},
        {"..", nullptr},
        {"", nullptr},
    };
    Picker p;
    p.server.expectUnknown(true);
    p.state.setSession(p.signedIn.session.get());
    ASSERT_TRUE(p.listLoaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        p.server.clearRequests();
        QSignalSpy chosen(&p.state, &ProductPickerDialogState::chosen);
        // The row is built from the hostile id. No case may lead to a choice, since the encoded
        // paths match no route.
        p.state.pick(productPickerRow(item(c.id)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.state.busy(); }, 5000));
        EXPECT_EQ(chosen.size(), 0);
        const auto seen = p.server.requests();
        // ".." and an empty id would still change the path, so they fail with the format error
        // before any request.
        if (!c.target) {
            // A value that would still change the path is not sent at all.
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(p.state.error(), QStringLiteral("Sunucu yanıtı beklenen biçimde değil."));
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].target, c.target);
        // The decoded path gives back the exact id, so the encoding loses nothing.
        EXPECT_EQ(seen[0].path, std::string("/api/products/") + c.id);
        // A "?" in the id stays in the path and never starts a query.
        EXPECT_TRUE(seen[0].query.empty());
        // Each sent request still carries the session's bearer token.
        EXPECT_EQ(seen[0].header("authorization"), "Bearer token-1");
    }
}
