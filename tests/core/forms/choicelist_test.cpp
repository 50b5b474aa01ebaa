// The entries of a drop-down that picks a record or a code, and the place of the chosen one.
#include <gtest/gtest.h>

#include "core/forms/choicelist.h"

using namespace pelvoran;

namespace {

// Renders each entry of items() as value=text, so a whole list can be compared in one expectation;
// the empty value shows as nothing before the "=".
QStringList shown(const ChoiceList& list) {
    QStringList out;
    for (const QVariant& item : list.items()) {
        const QVariantMap entry = item.toMap();
        out << entry.value(QStringLiteral("value")).toString() + u'=' +
                   entry.value(QStringLiteral("text")).toString();
    }
    return out;
}

}  // namespace

TEST(ChoiceListTest, TheChosenValueIsFoundByPlaceAndNothingChosenIsNoPlace) {
    const ChoiceList list{{QString(), QStringLiteral("Cariye bağlı değil")},
                          {QStringLiteral("p-7"), QStringLiteral("Yılmaz Oto")},
                          {QStringLiteral("p-8"), QStringLiteral("Kaya Cam")}};
    struct Case {
        std::optional<QString> value;
        int index;
    };
    // Lookup is exact and case-sensitive, so "P-7" is not found. The null QString finds the first
    // entry at 0, while nullopt finds nothing.
    for (const Case& c :
         {Case{QStringLiteral("p-8"), 2}, Case{QStringLiteral("p-7"), 1}, Case{QString(), 0},
          Case{QStringLiteral("p-9"), -1}, Case{QStringLiteral("P-7"), -1}, Case{std::nullopt, -1}}) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(list.indexOf(c.value), c.index);
        // offers agrees with a found place; for nullopt the check stops at the empty optional and
        // gives false.
        EXPECT_EQ(c.value && list.offers(*c.value), c.index >= 0);
        if (c.index >= 0) {
            // valueAt gives back the value that indexOf found.
            EXPECT_EQ(list.valueAt(c.index), c.value);
        }
    }
    EXPECT_EQ(list.textOf(QStringLiteral("p-8")), QStringLiteral("Kaya Cam"));
    EXPECT_EQ(list.textOf(QStringLiteral("p-9")), std::nullopt);
    // Places past either end give no value.
    EXPECT_EQ(list.valueAt(3), std::nullopt);
    EXPECT_EQ(list.valueAt(-1), std::nullopt);
    EXPECT_EQ(shown(list), (QStringList{"=Cariye bağlı değil", "p-7=Yılmaz Oto", "p-8=Kaya Cam"}));
}

TEST(ChoiceListTest, RecordsGiveTheirIdentifierAndOneTextAndATargetLeavesItsSourceOut) {
    const Json warehouses = Json::parse(R"([{"id":"w-1","name":"Merkez"},{"id":"w-2","name":"Şube"},
                                            {"id":"w-3","name":"Depo 3","code":"D3"}])");
    // Each record's "id" becomes the value and the named field becomes the text; other fields such
    // as "code" are ignored.
    const ChoiceList list = ChoiceList::ofRecords(warehouses, "name");
    EXPECT_EQ(shown(list), (QStringList{"w-1=Merkez", "w-2=Şube", "w-3=Depo 3"}));
    EXPECT_EQ(shown(list.without(QStringLiteral("w-2"))), (QStringList{"w-1=Merkez", "w-3=Depo 3"}));
    // Removing an entry moves the ones after it up: w-3 goes from place 2 to place 1.
    EXPECT_EQ(list.without(QStringLiteral("w-2")).indexOf(QStringLiteral("w-3")), 1);
    // Leaving out nullopt removes nothing.
    EXPECT_EQ(list.without(std::nullopt).size(), 3);
    // Not a list: no entries, not a failure.
    EXPECT_EQ(ChoiceList::ofRecords(Json::object(), "name").size(), 0);
    // A JSON object and a JSON null both give an empty list.
    EXPECT_EQ(ChoiceList::ofRecords(Json(nullptr), "name").size(), 0);
}
