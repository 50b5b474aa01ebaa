// The warehouses and racks page: Turkish-insensitive search, the card grids, and the warehouse and rack
// writes against the fake server through the real page.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QQuickItem>
#include <algorithm>
#include <atomic>

#include "core/forms/messagehost.h"
#include "core/shell/pageregistry.h"
#include "inventory/warehousespage.h"
#include "support/sessionfixture.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

// foldTurkish trims the text, lowercases it, and maps dotted, dotless and marked letters to plain
// ones, as in "  İSTANBUL " to "istanbul".
TEST(FoldTurkishTest, DottedAndDotlessLettersMatchTheirPlainForms) {
    EXPECT_EQ(foldTurkish(QStringLiteral("  İSTANBUL ")), QStringLiteral("istanbul"));
    EXPECT_EQ(foldTurkish(QStringLiteral("ŞİŞ")), QStringLiteral("sis"));
    EXPECT_EQ(foldTurkish(QStringLiteral("Çığ Ölçü Güneş")), QStringLiteral("cig olcu gunes"));
    struct Case {
        const char* text;
        const char* search;
        bool matches;
    };
    // matchesSearch checks whether the folded search appears inside the folded text. The search is
    // trimmed (" ambar "), a blank search matches everything, case does not matter either way
    // ("KADIKÖY"), and a search of several words must appear whole ("merkez depo" is not in
    // "Merkez").
    const Case cases[] = {
        {"İSTANBUL", "istanbul", true},   {"İstanbul", "istanbul", true},
        {"Istanbul", "istanbul", true},   {"ŞİŞ", "sis", true},
        {"Büyük Ambar", " ambar ", true}, {"Büyük Ambar", "buyuk", true},
        {"Ankara", "istanbul", false},    {"Ankara", "", true},
        {"Ankara", "   ", true},          {"AYZ2", "ayz", true},
        {"Kadıköy", "KADIKÖY", true},     {"Merkez", "merkez depo", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesSearch(QString::fromUtf8(c.text), QString::fromUtf8(c.search)), c.matches)
            << c.text << " / " << c.search;
    }
}

// Columns depend only on width and tile height only on scale. Warehouses get 2 columns from 680.
// Racks get 2 from 460, 3 at 690 and 4 from 920. Heights stay at 210 and 128 for scales up to 1
// (0.8 does not shrink them). Above 1, warehouse height grows 140 per unit (1.5 gives 210 + 70 =
// 280) and rack height grows 90 per unit (1.5 gives 128 + 45 = 173).
TEST(TileGridTest, ColumnsFollowTheWidthAndHeightsTheTextScale) {
    struct Case {
        qreal width;
        qreal scale;
        int warehouseColumns;
        qreal warehouseHeight;
        int rackColumns;
        qreal rackHeight;
    };
    const Case cases[] = {
        {0, 1, 1, 210, 1, 128},    {339, 1, 1, 210, 1, 128},   {340, 1, 1, 210, 1, 128},
        {460, 1, 1, 210, 2, 128},  {680, 1, 2, 210, 2, 128},   {920, 1, 2, 210, 4, 128},
        {2000, 1, 2, 210, 4, 128}, {690, 0.8, 2, 210, 3, 128}, {690, 1.5, 2, 280, 3, 173},
        {690, 2, 2, 350, 3, 218},
    };
    for (const Case& c : cases) {
        const TileGrid w = warehouseGrid(c.width, c.scale);
        const TileGrid r = rackGrid(c.width, c.scale);
        EXPECT_EQ(w.columns, c.warehouseColumns) << c.width;
        EXPECT_DOUBLE_EQ(w.tileHeight, c.warehouseHeight) << c.scale;
        EXPECT_EQ(r.columns, c.rackColumns) << c.width;
        EXPECT_DOUBLE_EQ(r.tileHeight, c.rackHeight) << c.scale;
    }
}

namespace {

// w-1 holds stock 4, 0 and the string "3", which the page adds up to "7 cam". w-2 has no racks
// array but its own stockQuantity of 12. w-3 has an empty racks array, so there are 3 racks in
// all.
Json warehouses() {
    return Json::array({
        {{"id", "w-1"},
         {"name", "İSTANBUL"},
         {"racks", Json::array({{{"id", "r-1"}, {"code", "AYZ2"}, {"stockQuantity", 4}},
                                {{"id", "r-2"}, {"code", "B-01"}, {"stockQuantity", 0}},
                                {{"id", "r-3"}, {"code", "ŞİŞ-1"}, {"stockQuantity", "3"}}})}},
        {{"id", "w-2"}, {"name", "Istanbul Sanayi"}, {"stockQuantity", 12}},
        {{"id", "w-3"}, {"name", "Ankara"}, {"racks", Json::array()}},
    });
}

// Signs a session into the fake server, answers GET warehouses, and loads the page registered
// under "racks" with the session and message host as initial properties.
struct WarehousesView {
    explicit WarehousesView(std::vector<std::string> permissions = {"stock.read", "stock.adjust"},
                            int trickle = 0)
        : signedIn(server, "OWNER", std::move(permissions)), trickleMs(trickle) {
        // The handler reads listed and trickleMs on every request, so a test can change them
        // between reloads. A trickle slows the answer byte by byte.
        server.on("GET", "warehouses", [this](const RecordedRequest&) {
            FakeResponse answer = FakeResponse::json(listed.load() ? warehouses() : Json::array());
            answer.trickleMs = trickleMs.load();
            return answer;
        });
        const auto entry = registeredPage(QStringLiteral("racks"));
        EXPECT_TRUE(entry.has_value());
        root =
            view.load(entry->url, {{QStringLiteral("session"), QVariant::fromValue(signedIn.session.get())},
                                   {QStringLiteral("messages"), QVariant::fromValue(&messages)}});
        // Stays null if the page failed to load, which each test asserts before using it.
        model = root ? root->property("pageModel").value<WarehousesPageModel*>() : nullptr;
    }

    // Waits until exactly count GETs were made and the loader is idle, meaning the count-th load
    // has finished and not just been sent.
    bool loads(size_t count) {
        return view.waitFor(
            [&] { return server.count("GET", "warehouses") == count && !model->loader()->pending(); });
    }

    FakeServer server;
    SignedInSession signedIn;
    MessageHost messages;
    ViewHarness view{{1000, 760}};
    QObject* root = nullptr;
    WarehousesPageModel* model = nullptr;
    std::atomic<bool> listed{true};
    std::atomic<int> trickleMs;
};

}  // namespace

TEST(WarehousesPageTest, CardsCountsSearchAndTheRacksOfAnOpenWarehouse) {
    WarehousesView page;
    ASSERT_NE(page.model, nullptr);
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    // The list is fetched without any query; searching filters on the client.
    EXPECT_TRUE(page.server.requestsTo("GET", "warehouses")[0].query.empty());
    // The count line totals every warehouse and rack, and it stays the same under a search.
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-count")), QStringLiteral("3 depo · 3 raf"));
    EXPECT_EQ(page.view.property(QStringLiteral("warehouse-grid"), "columns").toInt(), 2);
    EXPECT_NE(page.view.find(QStringLiteral("depots-all")), nullptr);
    const QVariantList cards = page.model->items();
    ASSERT_EQ(cards.size(), 3);
    // 4 + 0 + "3" gives 7, so a string quantity is counted as a number.
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("glassLine")), QStringLiteral("7 cam"));
    EXPECT_EQ(cards[1].toMap().value(QStringLiteral("rackLine")), QStringLiteral("0 raf"));
    EXPECT_EQ(cards[1].toMap().value(QStringLiteral("glassLine")), QStringLiteral("12 cam"));
    page.view.screenshot(QStringLiteral("warehouses"));

    // "istanbul" matches both İSTANBUL and Istanbul Sanayi, so only Ankara is removed.
    page.view.typeInto(QStringLiteral("warehouse-search"), QStringLiteral("istanbul"));
    EXPECT_EQ(page.model->items().size(), 2);
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-count")), QStringLiteral("3 depo · 3 raf"));
    EXPECT_EQ(page.view.find(QStringLiteral("warehouse-card-w-3"), true), nullptr);
    page.view.typeInto(QStringLiteral("warehouse-search"), QStringLiteral("x"));
    // This no-match text is separate from the no-warehouses text shown after an empty reload.
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-empty")),
              QStringLiteral("Aramanızla eşleşen depo bulunamadı."));
    EXPECT_EQ(page.model->emptyText(), QStringLiteral("Aramanızla eşleşen depo bulunamadı."));
    page.view.click(QStringLiteral("search-clear"));
    EXPECT_EQ(page.model->warehouseSearch(), QString());
    EXPECT_EQ(page.model->items().size(), 3);

    // Opening w-1 switches to the rack view, with its own breadcrumb, subtitle and grid columns.
    page.view.click(QStringLiteral("warehouse-card-w-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("rack-card-r-1")));
    EXPECT_NE(page.view.find(QStringLiteral("depots-w-1")), nullptr);
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-breadcrumb")),
              QStringLiteral("Depo ve Raflar / İSTANBUL"));
    EXPECT_EQ(page.model->subtitle(), QStringLiteral("3 raf · 7 cam"));
    // A rack with zero stock gets the empty-rack suffix after its count.
    EXPECT_EQ(page.view.text(QStringLiteral("rack-stock-r-2")), QStringLiteral("0 cam · Boş raf"));
    EXPECT_EQ(page.view.text(QStringLiteral("rack-stock-r-1")), QStringLiteral("4 cam"));
    EXPECT_EQ(page.view.property(QStringLiteral("warehouse-grid"), "columns").toInt(), 4);
    page.view.screenshot(QStringLiteral("warehouse-racks"));

    // The rack search is kept apart from the warehouse search. "sis" folds to match ŞİŞ-1 only.
    page.view.typeInto(QStringLiteral("rack-search"), QStringLiteral("sis"));
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-count")), QStringLiteral("1 raf"));
    EXPECT_EQ(page.model->warehouseSearch(), QString());

    // A reload without the open warehouse shows the list; the selection and both searches stay, so a
    // reload that has it again shows its racks again.
    page.listed = false;
    page.view.click(QStringLiteral("warehouse-refresh"));
    // rackView turns off once the open warehouse is missing from the list.
    ASSERT_TRUE(page.view.waitFor([&] { return !page.model->rackView(); }));
    EXPECT_EQ(page.model->emptyText(), QStringLiteral("Henüz depo yok. Yeni Depo ile ilk deponuzu ekleyin."));
    page.listed = true;
    page.view.click(QStringLiteral("warehouse-refresh"));
    // r-3 showing again proves that both the open warehouse and the "sis" search survived the
    // empty reload.
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("rack-card-r-3")));
    EXPECT_EQ(page.model->rackSearch(), QStringLiteral("sis"));
    page.view.click(QStringLiteral("warehouse-back"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-3")));
    // Opening another warehouse clears the rack search. w-3's empty racks array gives the no-racks
    // text.
    page.view.click(QStringLiteral("warehouse-card-w-3"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-back")));
    EXPECT_EQ(page.model->rackSearch(), QString());
    EXPECT_EQ(page.model->emptyText(), QStringLiteral("Bu depoya henüz raf eklenmedi."));
    page.view.click(QStringLiteral("warehouse-back"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
}

namespace {

// The header's actions left to right, each by its key, as they show on screen.
QStringList headerActions(ViewHarness& view, const QStringList& keys) {
    // Keys that are not found are skipped. Sorting pairs by the scene x of each item's top-left
    // corner gives the on-screen left-to-right order.
    std::vector<std::pair<qreal, QString>> shown;
    for (const QString& key : keys) {
        if (auto* item = qobject_cast<QQuickItem*>(view.find(key, true))) {
            shown.emplace_back(item->mapToScene({0, 0}).x(), key);
        }
    }
    std::sort(shown.begin(), shown.end());
    QStringList order;
    for (const auto& [x, key] : shown) {
        order.append(key);
    }
    return order;
}

}  // namespace

// A list sent a byte at a time, never silent for as long as the receive limit, ends by the exchange's
// deadline in the page's error view; its retry loads the list.
TEST(WarehousesPageTest, ATricklingListEndsInTheErrorViewWithItsRetry) {
    QElapsedTimer clock;
    clock.start();
    // 200 ms per byte stays under each silence limit, so only the overall deadline can end the
    // exchange.
    WarehousesView page({"stock.read", "stock.adjust"}, 200);  // the whole list in some minutes
    ASSERT_NE(page.model, nullptr);
    // Caps the wait at 30 s so a deadline that never fires fails the test instead of hanging it.
    ASSERT_TRUE(page.view.waitFor(
        [&] { return page.view.find(QStringLiteral("async-retry"), true) != nullptr; }, 30000));
    // Past the silence limits (2 s each), by the deadline (their sum, 6 s).
    EXPECT_GT(clock.elapsed(), 5500);
    // The upper bound shows that the deadline ended the exchange well before the whole slow body
    // arrived.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(page.view.text(QStringLiteral("async-error-text")),
              QStringLiteral(
                  "Yerel sunucuya ulaşılamıyor. Sunucunun ve dükkân ağının açık olduğunu kontrol edin."));
    EXPECT_EQ(page.view.text(QStringLiteral("async-retry")), QStringLiteral("Yeniden dene"));
    // Removes the trickle so the retry gets an immediate answer. Two GETs means the first load
    // plus the retry.
    page.trickleMs = 0;
    page.view.click(QStringLiteral("async-retry"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    EXPECT_EQ(page.server.count("GET", "warehouses"), 2u);
}

// The list view shows new-warehouse and refresh. The rack view swaps in new-rack and the actions
// menu, and going back restores the list view's set.
TEST(WarehousesPageTest, HeaderActionsKeepTheirDeclaredOrderInBothViews) {
    WarehousesView page;
    const QStringList keys{"new-warehouse", "new-rack", "warehouse-actions", "warehouse-refresh"};
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    EXPECT_EQ(headerActions(page.view, keys), QStringList({"new-warehouse", "warehouse-refresh"}));
    page.view.click(QStringLiteral("warehouse-card-w-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("rack-card-r-1")));
    // Waits for all three actions, since the rack view's actions can appear after its first rack
    // card.
    ASSERT_TRUE(page.view.waitFor([&] { return headerActions(page.view, keys).size() == 3; }));
    EXPECT_EQ(headerActions(page.view, keys),
              QStringList({"new-rack", "warehouse-actions", "warehouse-refresh"}));
    EXPECT_EQ(page.view.text(QStringLiteral("new-rack")), QStringLiteral("Yeni Raf"));
    page.view.click(QStringLiteral("warehouse-back"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    EXPECT_EQ(headerActions(page.view, keys), QStringList({"new-warehouse", "warehouse-refresh"}));
}

// Without stock.adjust, every create, rename and delete entry is absent, while refresh still
// shows.
TEST(WarehousesPageTest, WithoutStockAdjustThereAreNoWriteActions) {
    WarehousesView page({"stock.read"});
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    EXPECT_EQ(page.view.find(QStringLiteral("new-warehouse"), true), nullptr);
    page.view.click(QStringLiteral("warehouse-card-w-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("rack-card-r-1")));
    EXPECT_EQ(page.view.find(QStringLiteral("new-rack"), true), nullptr);
    EXPECT_EQ(page.view.find(QStringLiteral("warehouse-actions"), true), nullptr);
    EXPECT_NE(page.view.find(QStringLiteral("warehouse-refresh"), true), nullptr);
}

TEST(WarehousesPageTest, CreateRenameAndRackFormsSendTheirBodiesAndReloadWhenClosed) {
    WarehousesView page;
    // The fake refuses an empty name with 422 and a message, so the page's error path can be
    // checked.
    page.server.on("POST", "warehouses", [](const RecordedRequest& request) {
        return request.json()["name"] == "" ? FakeResponse::json({{"message", "Depo adı gerekli."}}, 422)
                                            : FakeResponse::json({{"id", "w-9"}});
    });
    page.server.on("PATCH", "warehouses/w-1", FakeResponse::json({{"id", "w-1"}}));
    page.server.on("POST", "racks", FakeResponse::json({{"id", "r-9"}}));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("new-warehouse")));
    // Waiting for the first load makes the later loads(n) counts exact.
    ASSERT_TRUE(page.loads(1));

    // An empty name is sent as it is; the refusal shows in the form, which stays open.
    page.view.click(QStringLiteral("new-warehouse"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-name")));
    EXPECT_EQ(page.view.property(QStringLiteral("record-form-dialog"), "title"),
              QStringLiteral("Depo oluştur"));
    EXPECT_EQ(page.view.property(QStringLiteral("record-form-field-name"), "placeholderText"),
              QStringLiteral("Depo adı (ör. Büyük Ambar)"));
    // Saving an empty name sends it unchanged. The refusal appears inside the form, which stays
    // open.
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("record-form-error")), QStringLiteral("Depo adı gerekli."));
    page.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral("Büyük Ambar"));
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("record-form-dialog")));
    // Closing the form after a successful save triggers the second load.
    ASSERT_TRUE(page.loads(2));
    auto posts = page.server.requestsTo("POST", "warehouses");
    ASSERT_EQ(posts.size(), 2u);
    // Both posts from the same form carry the same 36-character operationId, so the resend after a
    // refusal reuses it. The body keeps operationId first.
    const std::string id = posts[0].json()["operationId"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(posts[0].body, R"({"operationId":")" + id + R"(","name":""})");
    EXPECT_EQ(posts[1].body, R"({"operationId":")" + id + R"(","name":"Büyük Ambar"})");

    // Cancelling still reloads.
    page.view.click(QStringLiteral("new-warehouse"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-cancel")));
    page.view.click(QStringLiteral("record-form-cancel"));
    ASSERT_TRUE(page.loads(3));

    page.view.click(QStringLiteral("warehouse-card-w-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-actions")));
    // Called on the model directly; the placeholder names the current warehouse.
    page.model->startRenameWarehouse();
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-name")));
    EXPECT_EQ(page.view.property(QStringLiteral("record-form-field-name"), "placeholderText"),
              QStringLiteral("Yeni ad · İSTANBUL"));
    page.view.typeInto(QStringLiteral("record-form-field-name"), QStringLiteral("Merkez"));
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.loads(4));
    const auto patches = page.server.requestsTo("PATCH", "warehouses/w-1");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].json()["name"], "Merkez");
    // A new form gets a new operationId.
    EXPECT_NE(patches[0].json()["operationId"], id);

    // The rack form is titled with the open warehouse, and its body carries that warehouse's id.
    page.view.click(QStringLiteral("new-rack"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("record-form-field-code")));
    EXPECT_EQ(page.view.property(QStringLiteral("record-form-dialog"), "title"),
              QStringLiteral("İSTANBUL · Raf oluştur"));
    page.view.typeInto(QStringLiteral("record-form-field-code"), QStringLiteral("AYZ3"));
    page.view.click(QStringLiteral("record-form-save"));
    ASSERT_TRUE(page.loads(5));
    const auto racks = page.server.requestsTo("POST", "racks");
    ASSERT_EQ(racks.size(), 1u);
    const std::string rackId = racks[0].json()["operationId"];
    EXPECT_EQ(racks[0].body, R"({"operationId":")" + rackId + R"(","warehouseId":"w-1","code":"AYZ3"})");
    // After the rack is created the page stays in the rack view.
    EXPECT_TRUE(page.model->rackView());
}

TEST(WarehousesPageTest, ADeletionRetriesWithTheSameIdentifierAndReturnsToTheList) {
    WarehousesView page;
    std::atomic<int> tries{0};
    // Refuses the first delete with 409 and a message, then accepts the second.
    page.server.on("POST", "warehouses/w-1/delete", [&tries](const RecordedRequest&) {
        return ++tries == 1 ? FakeResponse::json({{"message", "Stok geçmişi olan depo silinemez."}}, 409)
                            : FakeResponse::json(Json::object());
    });
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-card-w-1")));
    // Both searches are filled in so the test can check that a successful delete clears them.
    page.view.typeInto(QStringLiteral("warehouse-search"), QStringLiteral("ist"));
    page.view.click(QStringLiteral("warehouse-card-w-1"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-actions")));
    page.view.typeInto(QStringLiteral("rack-search"), QStringLiteral("a"));

    page.view.click(QStringLiteral("warehouse-actions"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-action-delete")));
    page.view.click(QStringLiteral("warehouse-action-delete"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-delete-confirm")));
    EXPECT_EQ(
        page.view.text(QStringLiteral("warehouse-delete-message")),
        QStringLiteral("“İSTANBUL” deposu ve kullanılmamış rafları listeden kaldırılacak.\n\n"
                       "Stok, satış veya sevk geçmişi olan depolar silinemez. Geçmiş kayıtlar korunur."));
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-delete-confirm")), QStringLiteral("Evet, sil"));
    EXPECT_EQ(page.view.property(QStringLiteral("warehouse-delete-dialog"), "closePolicy").toInt(),
              0x10);  // Popup.CloseOnEscape alone: a tap outside does not close it

    // A refusal keeps the dialog open, shows the server's message, and turns the confirm button
    // into a retry.
    page.view.click(QStringLiteral("warehouse-delete-confirm"));
    ASSERT_TRUE(page.view.waitForItem(QStringLiteral("warehouse-delete-error")));
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-delete-error")),
              QStringLiteral("Stok geçmişi olan depo silinemez."));
    EXPECT_EQ(page.view.text(QStringLiteral("warehouse-delete-confirm")), QStringLiteral("Tekrar dene"));
    page.view.screenshot(QStringLiteral("warehouse-delete-failed"));
    // Taken after the refusal, so exactly one reload is expected after the retry succeeds.
    const size_t loadsBefore = page.server.count("GET", "warehouses");

    page.view.click(QStringLiteral("warehouse-delete-confirm"));
    ASSERT_TRUE(page.view.waitForGone(QStringLiteral("warehouse-delete-dialog")));
    ASSERT_TRUE(page.loads(loadsBefore + 1));
    const auto deletes = page.server.requestsTo("POST", "warehouses/w-1/delete");
    ASSERT_EQ(deletes.size(), 2u);
    // Equal bodies mean the retry reuses the same operationId, and that id is the only field in
    // the body.
    EXPECT_EQ(deletes[0].body, deletes[1].body);
    EXPECT_EQ(deletes[0].json().size(), 1u);
    EXPECT_EQ(std::string(deletes[0].json()["operationId"]).size(), 36u);
    // A deleted warehouse returns the page to the list with both searches cleared.
    EXPECT_FALSE(page.model->rackView());
    EXPECT_EQ(page.model->warehouseSearch(), QString());
    EXPECT_EQ(page.model->rackSearch(), QString());
}
