// The shared date picker: its range, its Turkish names, and choosing a day through the real dialog.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>

#include "core/forms/datepicker.h"
#include "core/forms/dialogs.h"
#include "support/awaittask.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

TEST(DatePickerModelTest, KeepsTheChoiceAndTheShownMonthInsideTheRange) {
    // The range runs from 10 February to 20 April 2025, and the first choice is 1 March.
    DatePickerModel picker(QDate(2025, 3, 1), QDate(2025, 2, 10), QDate(2025, 4, 20));
    EXPECT_EQ(picker.selected(), QDate(2025, 3, 1));
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Mart 2025"));
    EXPECT_EQ(picker.selectedTitle(), QStringLiteral("1 Mart 2025 Cumartesi"));
    picker.showPrevious();
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Şubat 2025"));
    EXPECT_FALSE(picker.canShowPrevious());
    // February holds the start of the range, so a second step back stays in month 2.
    picker.showPrevious();
    EXPECT_EQ(picker.shownMonth(), 2);
    EXPECT_FALSE(picker.isSelectable(2025, 2, 9));
    // 9 February is before the range, so the choice stays at 1 March.
    picker.select(2025, 2, 9);
    EXPECT_EQ(picker.selected(), QDate(2025, 3, 1));
    picker.select(2025, 2, 10);
    EXPECT_EQ(picker.selected(), QDate(2025, 2, 10));
    // 30 February is no valid date, so it cannot be selected.
    EXPECT_FALSE(picker.isSelectable(2025, 2, 30));
    // February 2030 is past the range, so the shown month is clamped to the last month in range,
    // April 2025, rather than keeping month 2.
    picker.setShownYear(2030);
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Nisan 2025"));
    EXPECT_FALSE(picker.canShowNext());

    // Before the range, and no day at all: the nearest end.
    EXPECT_EQ(DatePickerModel(QDate(2020, 1, 1), QDate(2025, 2, 10), QDate(2025, 4, 20)).selected(),
              QDate(2025, 2, 10));
    EXPECT_EQ(DatePickerModel(QDate(), QDate(2025, 2, 10), QDate(2025, 4, 20)).selected(),
              QDate(2025, 2, 10));
    // The range covers years 1 to 9999, so stepping on from December 2024 rolls into January of
    // the next year.
    DatePickerModel wide(QDate(2024, 12, 31), QDate(1, 1, 1), QDate(9999, 12, 31));
    wide.showNext();
    EXPECT_EQ(wide.monthTitle(), QStringLiteral("Ocak 2025"));
    wide.setShownYear(9999);
    // After setShownYear the shown month is January 9999. Eleven steps reach December, and the
    // twelfth checks that the picker stops at the end of the range.
    for (int i = 0; i < 12; ++i) {
        wide.showNext();
    }
    EXPECT_EQ(wide.monthTitle(), QStringLiteral("Aralık 9999"));
    EXPECT_FALSE(wide.canShowNext());
}

// Rows are the leading blanks plus the days, divided by seven and rounded up. For March 2025 that
// is 5 + 31 = 36, so 6 rows; for February 2021 it is 0 + 28, so 4; for February 2024 it is 3 + 29
// = 32, so 5.
TEST(DatePickerModelTest, AMonthIsWeeksFromMondayOfFourToSixRows) {
    const struct {
        QDate month;
        int leading, days, rows;
    } cases[] = {
        {QDate(2021, 2, 1), 0, 28, 4},  // starts on a Monday, no leap day
        {QDate(2024, 2, 1), 3, 29, 5},  // leap year, Thursday
        {QDate(2025, 3, 1), 5, 31, 6},  // Saturday, 31 days
        {QDate(2025, 6, 1), 6, 30, 6},  // Sunday
        {QDate(2025, 9, 1), 0, 30, 5},
    };
    for (const auto& c : cases) {
        DatePickerModel picker(c.month, QDate(1, 1, 1), QDate(9999, 12, 31));
        EXPECT_EQ(picker.leadingDays(), c.leading) << c.month.toString().toStdString();
        EXPECT_EQ(picker.daysInMonth(), c.days) << c.month.toString().toStdString();
        EXPECT_EQ(picker.weekRows(), c.rows) << c.month.toString().toStdString();
    }
    // The names start on Monday, matching how leadingDays is counted.
    EXPECT_EQ(DatePickerModel::weekDayNames(),
              QStringList({"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"}));
}

TEST(DatePickerModelTest, TheKeyboardMovesTheChoiceAcrossMonthsInsideTheRange) {
    // moveSelection counts in days and clamps to the range from 10 January to 3 February.
    DatePickerModel picker(QDate(2025, 1, 31), QDate(2025, 1, 10), QDate(2025, 2, 3));
    picker.moveSelection(1);
    EXPECT_EQ(picker.selected(), QDate(2025, 2, 1));
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Şubat 2025"));
    // 1 February plus 7 would be 8 February, which is past the end, so the choice becomes 3
    // February.
    picker.moveSelection(7);
    EXPECT_EQ(picker.selected(), QDate(2025, 2, 3));
    // 3 February minus 30 is 4 January, which is before the start, so the choice becomes 10
    // January and the shown month follows it back.
    picker.moveSelection(-30);
    EXPECT_EQ(picker.selected(), QDate(2025, 1, 10));
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Ocak 2025"));
}

namespace {

// Loads a page inside WorkspaceDensityTheme and opens the dialog from the "page" item; context
// stays null when loading fails, which is why tests assert on it first.
struct PickerFixture {
    ViewHarness view{{900, 700}};
    QQuickItem* context = nullptr;
    PickerFixture() {
        QObject* root = view.loadInline(R"(
            import QtQuick
            import Pelvoran.Core
            Item { WorkspaceDensityTheme { anchors.fill: parent; Item { objectName: "page" } } })");
        context = root ? view.item(QStringLiteral("page")) : nullptr;
    }
    // Waits until an object named "date-picker" exists and its opened property is true.
    bool opened() {
        return view.waitFor([this] {
            QObject* dialog = view.find(QStringLiteral("date-picker"), true);
            return dialog && dialog->property("opened").toBool();
        });
    }
};

}  // namespace

TEST(DatePickerDialogTest, ChoosesADayOfAnotherMonthWithTurkishNames) {
    PickerFixture f;
    ASSERT_NE(f.context, nullptr);
    // The task resolves when the dialog closes: with the accepted date, or with nullopt on cancel.
    auto task = showDatePicker(f.context, QDate(2025, 3, 14));
    ASSERT_TRUE(f.opened());
    EXPECT_EQ(f.view.text(QStringLiteral("date-picker-month")), QStringLiteral("Mart 2025"));
    EXPECT_EQ(f.view.property(QStringLiteral("date-picker"), "title").toString(),
              QStringLiteral("14 Mart 2025 Cuma"));
    f.view.screenshot(QStringLiteral("date-picker"));
    f.view.click(QStringLiteral("date-picker-next"));
    // The month title is polled until it changes, rather than read once right after the click.
    ASSERT_TRUE(
        f.view.waitFor([&] { return f.view.text(QStringLiteral("date-picker-month")) == "Nisan 2025"; }));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("date-picker-day-30")));
    f.view.click(QStringLiteral("date-picker-day-30"));
    // Clicking a day changes only the dialog's title; the dialog stays open until it is accepted.
    EXPECT_EQ(f.view.property(QStringLiteral("date-picker"), "title").toString(),
              QStringLiteral("30 Nisan 2025 Çarşamba"));
    f.view.click(QStringLiteral("date-picker-accept"));
    EXPECT_EQ(awaitTask(std::move(task)), QDate(2025, 4, 30));
}

TEST(DatePickerDialogTest, CancelAndEscapeChooseNothing) {
    for (const bool escape : {false, true}) {
        PickerFixture f;
        auto task = showDatePicker(f.context, QDate(2025, 3, 14));
        ASSERT_TRUE(f.opened());
        // A day is chosen first, to show that cancelling throws that choice away.
        f.view.click(QStringLiteral("date-picker-day-3"));
        if (escape) {
            // Focus is on a button when Escape arrives, and Escape still cancels.
            f.view.item(QStringLiteral("date-picker-accept"))->forceActiveFocus();
            f.view.key(Qt::Key_Escape);
        } else {
            f.view.click(QStringLiteral("date-picker-cancel"));
        }
        EXPECT_EQ(awaitTask(std::move(task)), std::nullopt) << escape;
    }
}

TEST(DatePickerDialogTest, EveryDayOfASixRowMonthIsItsOwnCellAndCanBeChosen) {
    PickerFixture f;
    auto task = showDatePicker(f.context, QDate(2025, 3, 14));  // March 2025: six rows
    ASSERT_TRUE(f.opened());
    f.view.screenshot(QStringLiteral("date-picker-open"));
    QQuickItem* grid = f.view.item(QStringLiteral("date-picker-grid"));
    ASSERT_NE(grid, nullptr);
    const auto title = [&] {
        return f.view.property(QStringLiteral("date-picker"), "title").toString();
    };
    QList<QRectF> cells;
    QSet<qreal> rows;
    // For each day the cell must be taller than 20, lie inside the grid, overlap no earlier cell,
    // and a click on it must select that day.
    for (int day = 1; day <= 31; ++day) {
        QQuickItem* cell = f.view.item(QStringLiteral("date-picker-day-%1").arg(day));
        ASSERT_NE(cell, nullptr) << day;
        const QRectF box = cell->mapRectToItem(grid, QRectF(0, 0, cell->width(), cell->height()));
        EXPECT_GT(box.height(), 20) << day;
        EXPECT_TRUE(QRectF(0, 0, grid->width(), grid->height()).contains(box)) << day;
        for (const QRectF& other : cells) {
            EXPECT_FALSE(other.intersects(box)) << day;
        }
        cells.append(box);
        // Distinct top edges count the rows; March 2025 needs six of them.
        rows.insert(box.y());
        // By mouse, each day at its own place.
        f.view.click(cell);
        EXPECT_TRUE(title().startsWith(QStringLiteral("%1 Mart 2025").arg(day)))
            << day << " " << title().toStdString();
    }
    EXPECT_EQ(rows.size(), 6);
    // March 1st 2025 is a Saturday: five columns right of Monday the 3rd.
    EXPECT_DOUBLE_EQ(cells[0].x(), cells[2].x() + cells[0].width() * 5);

    // The accessible press chooses a day as a click does.
    QAccessible::setActive(true);
    QAccessibleInterface* day17 =
        QAccessible::queryAccessibleInterface(f.view.item(QStringLiteral("date-picker-day-17")));
    ASSERT_NE(day17, nullptr);
    EXPECT_EQ(day17->text(QAccessible::Name), QStringLiteral("17 Mart 2025"));
    ASSERT_NE(day17->actionInterface(), nullptr);
    // An accessible press on day 17 has the same effect as clicking it.
    day17->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(title(), QStringLiteral("17 Mart 2025 Pazartesi"));
    QAccessible::setActive(false);

    // The keyboard: arrows move the choice, a week down crosses into April, Enter accepts.
    grid->forceActiveFocus();
    // From 17 March, Right gives the 18th, two presses of Down give the 25th and then 1 April,
    // Left goes back to 31 March, and Return accepts that date.
    f.view.key(Qt::Key_Right);
    EXPECT_EQ(title(), QStringLiteral("18 Mart 2025 Salı"));
    f.view.key(Qt::Key_Down);
    f.view.key(Qt::Key_Down);
    EXPECT_EQ(title(), QStringLiteral("1 Nisan 2025 Salı"));
    EXPECT_EQ(f.view.text(QStringLiteral("date-picker-month")), QStringLiteral("Nisan 2025"));
    f.view.key(Qt::Key_Left);
    f.view.key(Qt::Key_Return);
    EXPECT_EQ(awaitTask(std::move(task)), QDate(2025, 3, 31));
}
