// The keyboard's place in a list or grid: which key moves it where, what activates, and how rows
// coming and going keep it in range.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/forms/listcursor.h"

using namespace pelvoran;

namespace {

// One key press scenario: list size, grid columns, whether the list runs left to right, the
// current row before, the key, whether handleKey should take it, and the current row after.
struct KeyCase {
    const char* what;
    int count;
    int columns;
    bool horizontal;
    int start;
    int key;
    bool taken;
    int current;
};

}  // namespace

TEST(ListCursorTest, KeysMoveTheCurrentRowWithinTheList) {
    // Page rows is 5 in every case, so page down from 2 goes to 7. A grid moves up and down by its
    // column count and right by one; down from 8 in a grid of 10 lands on the last row, 9. A
    // horizontal list takes right but not down, and an empty list takes no key.
    const KeyCase cases[] = {
        {"down from none starts at the top", 10, 1, false, -1, Qt::Key_Down, true, 0},
        {"down", 10, 1, false, 3, Qt::Key_Down, true, 4},
        {"up stops at the first", 10, 1, false, 0, Qt::Key_Up, true, 0},
        {"down stops at the last", 10, 1, false, 9, Qt::Key_Down, true, 9},
        {"left is not a list's", 10, 1, false, 3, Qt::Key_Left, false, 3},
        {"home", 10, 1, false, 7, Qt::Key_Home, true, 0},
        {"end", 10, 1, false, 2, Qt::Key_End, true, 9},
        {"page down by the page", 30, 1, false, 2, Qt::Key_PageDown, true, 7},
        {"page up stops at the top", 30, 1, false, 2, Qt::Key_PageUp, true, 0},
        {"a grid's down is a line", 10, 3, false, 1, Qt::Key_Down, true, 4},
        {"a grid's up is a line", 10, 3, false, 4, Qt::Key_Up, true, 1},
        {"a grid's right", 10, 3, false, 4, Qt::Key_Right, true, 5},
        {"a grid's last line may be short", 10, 3, false, 8, Qt::Key_Down, true, 9},
        {"a row of headers: right", 5, 1, true, 1, Qt::Key_Right, true, 2},
        {"a row of headers: down is not its", 5, 1, true, 1, Qt::Key_Down, false, 1},
        {"a letter is not the list's", 10, 1, false, 3, Qt::Key_A, false, 3},
        {"an empty list takes nothing", 0, 1, false, -1, Qt::Key_Down, false, -1},
        {"enter with none makes the first current", 10, 1, false, -1, Qt::Key_Return, true, 0},
    };
    for (const KeyCase& c : cases) {
        ListCursor cursor;
        cursor.setCount(c.count);
        cursor.setColumns(c.columns);
        cursor.setHorizontal(c.horizontal);
        cursor.setPageRows(5);
        cursor.setCurrent(c.start);
        QSignalSpy activated(&cursor, &ListCursor::activated);
        EXPECT_EQ(cursor.handleKey(c.key, Qt::NoModifier), c.taken) << c.what;
        EXPECT_EQ(cursor.current(), c.current) << c.what;
        // No case here activates, not even Return with no current row, which only makes row 0
        // current.
        EXPECT_EQ(activated.count(), 0) << c.what;
    }
}

TEST(ListCursorTest, EnterAndSpaceActivateTheCurrentRowAndShortcutsAreLeftAlone) {
    ListCursor cursor;
    cursor.setCount(4);
    cursor.setCurrent(2);
    QSignalSpy activated(&cursor, &ListCursor::activated);
    // Return, Enter and Space each activate and emit the current row index.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        EXPECT_TRUE(cursor.handleKey(key, Qt::NoModifier));
    }
    ASSERT_EQ(activated.count(), 3);
    EXPECT_EQ(activated.at(2).at(0).toInt(), 2);
    // With Ctrl or Alt held, handleKey declines even keys it would take, leaving them to
    // shortcuts.
    EXPECT_FALSE(cursor.handleKey(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_FALSE(cursor.handleKey(Qt::Key_Return, Qt::AltModifier));
    EXPECT_EQ(cursor.current(), 2);
    EXPECT_EQ(activated.count(), 3);
}

TEST(ListCursorTest, TheFocusStartsAtTheFirstRowShownAndRowsGoingKeepItInRange) {
    ListCursor cursor;
    cursor.enter(3);
    EXPECT_EQ(cursor.current(), -1) << "nothing to be current in an empty list";
    cursor.setCount(20);
    // enter(row) makes that row current only when none is; a later enter keeps the place.
    cursor.enter(12);
    EXPECT_EQ(cursor.current(), 12);
    cursor.enter(0);
    EXPECT_EQ(cursor.current(), 12) << "coming back keeps the place";
    QSignalSpy changed(&cursor, &ListCursor::currentChanged);
    // Shrinking the count pulls current to the new last row, or to -1 at zero, with one
    // currentChanged for each.
    cursor.setCount(5);
    EXPECT_EQ(cursor.current(), 4);
    cursor.setCount(0);
    EXPECT_EQ(cursor.current(), -1);
    EXPECT_EQ(changed.count(), 2);
    cursor.setCount(3);
    // enter pulls its row into range too: row 7 in a list of three becomes 2.
    cursor.enter(7);
    EXPECT_EQ(cursor.current(), 2);
}
