// Rows taken in place: only rows that differ are announced as changed, in runs; a longer list inserts
// at the end and a shorter one removes there, so a view keeps the delegates of the rows it still shows.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/forms/rowlistmodel.h"

using namespace pelvoran;

namespace {

// Each row is a map with one title key, so two rows differ exactly when their titles differ.
QVariantList rows(std::initializer_list<const char*> titles) {
    QVariantList list;
    for (const char* title : titles) {
        list.append(QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)}});
    }
    return list;
}

}  // namespace

TEST(RowListModelTest, NewRowsAreTakenInPlace) {
    // Each case sets the before rows, then the after rows, and lists the signals the second
    // setRows should give.
    struct Case {
        const char* name;
        QVariantList before;
        QVariantList after;
        std::vector<std::pair<int, int>> changed;  // first and last row of each run
        std::pair<int, int> inserted;              // {-1, -1}: none
        std::pair<int, int> removed;
    };
    const Case cases[] = {
        {"the same rows", rows({"a", "b"}), rows({"a", "b"}), {}, {-1, -1}, {-1, -1}},
        {"every row new", rows({"a", "b", "c"}), rows({"x", "y", "z"}), {{0, 2}}, {-1, -1}, {-1, -1}},
        {"two runs",
         rows({"a", "b", "c", "d"}),
         rows({"x", "b", "y", "z"}),
         {{0, 0}, {2, 3}},
         {-1, -1},
         {-1, -1}},
        {"more rows", rows({"a"}), rows({"x", "y", "z"}), {{0, 0}}, {1, 2}, {-1, -1}},
        {"fewer rows", rows({"a", "b", "c"}), rows({"a"}), {}, {-1, -1}, {1, 2}},
        {"from none", rows({}), rows({"a", "b"}), {}, {0, 1}, {-1, -1}},
        {"to none", rows({"a", "b"}), rows({}), {}, {-1, -1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowListModel model;
        model.setRows(c.before);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &RowListModel::countChanged);
        model.setRows(c.after);

        EXPECT_EQ(model.rows(), c.after);
        EXPECT_EQ(model.rowCount(), c.after.size());
        EXPECT_EQ(reset.size(), 0);
        // countChanged fires once, and only when the length changes.
        EXPECT_EQ(count.size(), c.before.size() == c.after.size() ? 0 : 1);
        ASSERT_EQ(static_cast<size_t>(changed.size()), c.changed.size());
        for (size_t i = 0; i < c.changed.size(); ++i) {
            // Each dataChanged covers one run from its first to its last index: "two runs" gives
            // row 0 alone and rows 2 to 3, skipping the unchanged row 1.
            EXPECT_EQ(changed[i][0].toModelIndex().row(), c.changed[i].first);
            EXPECT_EQ(changed[i][1].toModelIndex().row(), c.changed[i].second);
        }
        // rowsInserted and rowsRemoved carry parent, first and last; "more rows", from one to
        // three, changes row 0 and inserts rows 1 to 2, and no case resets the model.
        for (const auto& [spy, range] : {std::pair{&inserted, c.inserted}, std::pair{&removed, c.removed}}) {
            ASSERT_EQ(spy->size(), range.first < 0 ? 0 : 1);
            if (range.first >= 0) {
                EXPECT_EQ(spy->at(0)[1].toInt(), range.first);
                EXPECT_EQ(spy->at(0)[2].toInt(), range.second);
            }
        }
        for (int i = 0; i < model.rowCount(); ++i) {
            // RowRole returns the whole row map as given.
            EXPECT_EQ(model.data(model.index(i), RowListModel::RowRole), c.after.at(i));
        }
    }
}
