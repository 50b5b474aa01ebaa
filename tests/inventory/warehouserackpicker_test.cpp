// The warehouse-then-rack chooser: what it offers, what it reports, and how it follows the caller's rack.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "inventory/warehouserackpickermodel.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::inventory;
using namespace pelvoran::test;

namespace {

// Four racks in different shapes. r1 and r2 carry both warehouseId and a nested w1. r3 has no
// warehouse at all and ends up under the "legacy" choice. r4 has only the nested w2 object, which
// the tests show is enough to place it under w2.
const char* kRacks = R"([
    {"id":"r1","code":"A-01","warehouseId":"w1","warehouse":{"id":"w1","name":"Merkez"}},
    {"id":"r2","code":"A-02","warehouseId":"w1","warehouse":{"id":"w1","name":"Merkez"}},
    {"id":"r3","code":"ESKİ","stockQuantity":4},
    {"id":"r4","code":"Ş-1","warehouse":{"id":"w2","name":"Şube"}}
])";

// Parses the JSON again on each call, so each picker gets its own vector of racks.
std::vector<Rack> racks() {
    return Rack::listFromJson(Json::parse(kRacks));
}

// Flattens a choice list into "value=text" strings in the model's order, so one EXPECT_EQ checks
// both the ids and the labels.
QStringList values(const ChoiceList& items) {
    QStringList list;
    for (const Choice& i : items.choices()) {
        list << i.value + QStringLiteral("=") + i.text;
    }
    return list;
}

}  // namespace

// r3 has no warehouse, so the picker puts it under the "legacy" choice. The warehouse choices
// follow the order in which the racks first name them: r1 and r2 give w1, r3 gives legacy, and r4
// gives w2.
TEST(WarehouseRackPickerTest, StartsFromTheCallersRack) {
    WarehouseRackPickerModel picker;
    picker.setKeyPrefix(QStringLiteral("sale-source"));
    picker.setRacks(racks());
    picker.setSelectedRack(QStringLiteral("r3"));
    EXPECT_EQ(picker.selectedWarehouse(), QStringLiteral("legacy"));
    EXPECT_EQ(values(picker.warehouseChoices()), (QStringList{"w1=Merkez", "legacy=Mevcut Depo", "w2=Şube"}));
    // Rack choices are filtered to the selected warehouse, so only r3 remains under legacy.
    EXPECT_EQ(values(picker.rackChoices()), QStringList{"r3=ESKİ"});
    // The rack key is the prefix, then "-rack-", then the warehouse id, then the rack id. It
    // changes whenever either id changes, which the view test relies on to see that the field has
    // re-rendered.
    EXPECT_EQ(picker.rackFieldKey(), QStringLiteral("sale-source-rack-legacy-r3"));
    EXPECT_EQ(picker.warehouseFieldKey(), QStringLiteral("sale-source-warehouse"));
    EXPECT_TRUE(picker.rackNote().isEmpty());
    EXPECT_TRUE(picker.rackFieldEnabled());
}

// One row per scenario. A nullptr selectedRack or chosenWarehouse skips that call, and the other
// fields give the expected rackNote, rackFieldEnabled and rackFieldKey.
struct NoteCase {
    const char* selectedRack;  // nullptr: none
    bool giveWarehouses;
    const char* chosenWarehouse;  // nullptr: none chosen
    const char* note;
    bool rackEnabled;
    const char* rackKey;
};

class PickerNoteTest : public ::testing::TestWithParam<NoteCase> {};

// The calls follow a fixed order: racks, then optional extra warehouses, then the caller's rack,
// then a warehouse chosen by hand.
TEST_P(PickerNoteTest, RackFieldFollowsTheWarehouse) {
    const NoteCase& c = GetParam();
    WarehouseRackPickerModel picker;
    picker.setKeyPrefix(QStringLiteral("stock-source"));
    picker.setRacks(racks());
    // Adds w3, which no rack names, so a warehouse without racks can be chosen.
    if (c.giveWarehouses) {
        picker.setWarehouses(Warehouse::listFromJson(
            Json::parse(R"([{"id":"w1","name":"Merkez"},{"id":"w3","name":"Boş ambar"}])")));
    }
    if (c.selectedRack) {
        picker.setSelectedRack(QString::fromUtf8(c.selectedRack));
    }
    if (c.chosenWarehouse) {
        picker.chooseWarehouse(QString::fromUtf8(c.chosenWarehouse));
    }
    EXPECT_EQ(picker.rackNote(), QString::fromUtf8(c.note));
    EXPECT_EQ(picker.rackFieldEnabled(), c.rackEnabled);
    EXPECT_EQ(picker.rackFieldKey(), QString::fromUtf8(c.rackKey));
}

// Rows in order: with nothing selected, both key parts read "null", a note asks for a warehouse
// and the field is off. An unknown rack id behaves the same. An empty w3 gets its own note and the
// field stays off. r1 gives w1-r1 with an empty note. Choosing w2 after r1 drops the rack part but
// leaves the field on, since r4 lives there.
INSTANTIATE_TEST_SUITE_P(
    Notes, PickerNoteTest,
    ::testing::Values(
        NoteCase{nullptr, false, nullptr, "Önce ambar seçin", false, "stock-source-rack-null-null"},
        NoteCase{"nowhere", false, nullptr, "Önce ambar seçin", false, "stock-source-rack-null-null"},
        NoteCase{nullptr, true, "w3", "Bu ambarda raf yok. Depo ve Raflar’dan ekleyin.", false,
                 "stock-source-rack-w3-null"},
        NoteCase{"r1", true, nullptr, "", true, "stock-source-rack-w1-r1"},
        NoteCase{"r1", true, "w2", "", true, "stock-source-rack-w2-null"}));

// chooseWarehouse reports through picked with the rack first and the warehouse second.
TEST(WarehouseRackPickerTest, ChoicesReportAndACallerNoneKeepsTheWarehouse) {
    WarehouseRackPickerModel picker;
    picker.setRacks(racks());
    picker.setSelectedRack(QStringLiteral("r1"));
    QSignalSpy spy(&picker, &WarehouseRackPickerModel::picked);

    picker.chooseWarehouse(QStringLiteral("w2"));
    ASSERT_EQ(spy.count(), 1);
    // The rack argument is an invalid QVariant, because choosing a warehouse clears the rack.
    EXPECT_FALSE(spy.at(0).at(0).isValid());
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("w2"));
    // With no rack left, there is no warehouse to follow, so the hand-chosen w2 stays.
    picker.setSelectedRack(std::nullopt);  // the caller drops its rack
    EXPECT_EQ(picker.selectedWarehouse(), QStringLiteral("w2"));
    EXPECT_EQ(values(picker.rackChoices()), QStringList{"r4=Ş-1"});

    // chooseRack reports the rack together with its own warehouse.
    picker.chooseRack(QStringLiteral("r4"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("r4"));
    EXPECT_EQ(spy.at(1).at(1).toString(), QStringLiteral("w2"));
    EXPECT_FALSE(picker.shownRack().has_value());  // until the caller passes it back
    // The rack shows only once the caller passes the same id back in.
    picker.setSelectedRack(QStringLiteral("r4"));
    EXPECT_EQ(picker.shownRack(), QStringLiteral("r4"));

    picker.setSelectedRack(QStringLiteral("r2"));  // a different rack moves the warehouse back
    EXPECT_EQ(picker.selectedWarehouse(), QStringLiteral("w1"));
}

// When disabled, both choose calls are ignored: no signal is emitted and the warehouse and shown
// rack keep the caller's r2. The rack field is off even though r2 has racks.
TEST(WarehouseRackPickerTest, DisabledShowsTheChoiceButRefusesChanges) {
    WarehouseRackPickerModel picker;
    picker.setRacks(racks());
    picker.setSelectedRack(QStringLiteral("r2"));
    picker.setEnabled(false);
    QSignalSpy spy(&picker, &WarehouseRackPickerModel::picked);
    picker.chooseWarehouse(QStringLiteral("w2"));
    picker.chooseRack(QStringLiteral("r1"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(picker.selectedWarehouse(), QStringLiteral("w1"));
    EXPECT_EQ(picker.shownRack(), QStringLiteral("r2"));
    EXPECT_FALSE(picker.rackFieldEnabled());
}

// Set after the selection and still applied to every rack choice. Returning nullopt falls back to
// the rack's code, as r2 shows.
TEST(WarehouseRackPickerTest, RackTextFunctionOrCode) {
    WarehouseRackPickerModel picker;
    picker.setRacks(racks());
    picker.setSelectedRack(QStringLiteral("r1"));
    picker.setRackText([](const Rack& rack) -> std::optional<QString> {
        if (rack.id == QStringLiteral("r1")) {
            return rack.code + QStringLiteral(" — 3 adet");
        }
        return std::nullopt;
    });
    EXPECT_EQ(values(picker.rackChoices()), (QStringList{"r1=A-01 — 3 adet", "r2=A-02"}));
}

// The QML picker with the same racks. Its onPicked writes the reported rack back into rack,
// closing the loop that the model test closes by hand with setSelectedRack.
TEST(WarehouseRackPickerViewTest, ChoosingThroughTheFields) {
    ViewHarness view({420, 360});
    QObject* root = view.loadInline(QByteArray(R"(
        import QtQuick
        import Pelvoran.Inventory
        Item {
            property var rack: "r1"
            property var reports: []
            WarehouseRackPicker {
                width: 400
                keyPrefix: "stock-target"
                warehouseLabel: "Hedef ambar"
                rackLabel: "Hedef raf"
                racks: )") + kRacks +
                                    R"(
                selectedRack: parent.rack
                rackText: r => r.code === "Ş-1" ? r.code + " — 2 adet" : null
                onPicked: (rackId, key) => { parent.reports.push([rackId, key]); parent.rack = rackId }
            }
        })");
    ASSERT_NE(root, nullptr);
    // The key w1-r1 shows that the initial rack "r1" placed the warehouse.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-target-rack-w1-r1")));
    EXPECT_EQ(view.property(QStringLiteral("stock-target-warehouse"), "displayText").toString(),
              QStringLiteral("Merkez"));

    view.click(QStringLiteral("stock-target-warehouse"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-target-warehouse-item-w2")));
    // Picking w2 from the open list must change the rack key to w2-null and close the list.
    view.click(QStringLiteral("stock-target-warehouse-item-w2"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-target-rack-w2-null")));
    ASSERT_TRUE(view.waitForGone(QStringLiteral("stock-target-warehouse-item-w2")));

    view.click(QStringLiteral("stock-target-rack-w2-null"));
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-target-rack-item-r4")));
    // The rackText function returns null for other racks, so only r4 gets the suffix.
    EXPECT_EQ(view.text(QStringLiteral("stock-target-rack-item-r4")), QStringLiteral("Ş-1 — 2 adet"));
    view.click(QStringLiteral("stock-target-rack-item-r4"));
    // w2-r4 appears only because onPicked set parent.rack to the reported id.
    ASSERT_TRUE(view.waitForItem(QStringLiteral("stock-target-rack-w2-r4")));

    const QVariantList reports = root->property("reports").toList();
    ASSERT_EQ(reports.size(), 2);
    // The warehouse pick reported an undefined rack, which reads back as an empty QVariant.
    EXPECT_EQ(reports[0].toList().value(0), QVariant());
    EXPECT_EQ(reports[0].toList().value(1).toString(), QStringLiteral("w2"));
    EXPECT_EQ(reports[1].toList().value(0).toString(), QStringLiteral("r4"));
}
