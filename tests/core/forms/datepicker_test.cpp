// The shared date picker: its range, its Turkish names, and choosing a day through the real dialog.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/forms/datepicker.h"
#include "core/forms/dialogs.h"
#include "support/awaittask.h"
#include "support/viewharness.h"

using namespace pelvoran;
using namespace pelvoran::test;

TEST(DatePickerModelTest, KeepsTheChoiceAndTheShownMonthInsideTheRange) {
    DatePickerModel picker(QDate(2025, 3, 1), QDate(2025, 2, 10), QDate(2025, 4, 20));
    EXPECT_EQ(picker.selected(), QDate(2025, 3, 1));
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Mart 2025"));
    EXPECT_EQ(picker.selectedTitle(), QStringLiteral("1 Mart 2025 Cumartesi"));
    picker.showPrevious();
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Şubat 2025"));
    EXPECT_FALSE(picker.canShowPrevious());
    picker.showPrevious();
    EXPECT_EQ(picker.shownMonth(), 2);
    EXPECT_FALSE(picker.isSelectable(2025, 2, 9));
    picker.select(2025, 2, 9);
    EXPECT_EQ(picker.selected(), QDate(2025, 3, 1));
    picker.select(2025, 2, 10);
    EXPECT_EQ(picker.selected(), QDate(2025, 2, 10));
    EXPECT_FALSE(picker.isSelectable(2025, 2, 30));
    picker.setShownYear(2030);
    EXPECT_EQ(picker.monthTitle(), QStringLiteral("Nisan 2025"));
    EXPECT_FALSE(picker.canShowNext());

    // Before the range, and no day at all: the nearest end.
    EXPECT_EQ(DatePickerModel(QDate(2020, 1, 1), QDate(2025, 2, 10), QDate(2025, 4, 20)).selected(),
              QDate(2025, 2, 10));
    EXPECT_EQ(DatePickerModel(QDate(), QDate(2025, 2, 10), QDate(2025, 4, 20)).selected(),
              QDate(2025, 2, 10));
    DatePickerModel wide(QDate(2024, 12, 31), QDate(1, 1, 1), QDate(9999, 12, 31));
    wide.showNext();
    EXPECT_EQ(wide.monthTitle(), QStringLiteral("Ocak 2025"));
    wide.setShownYear(9999);
    for (int i = 0; i < 12; ++i) {
        wide.showNext();
    }
    EXPECT_EQ(wide.monthTitle(), QStringLiteral("Aralık 9999"));
    EXPECT_FALSE(wide.canShowNext());
}

namespace {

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
    auto task = showDatePicker(f.context, QDate(2025, 3, 14));
    ASSERT_TRUE(f.opened());
    EXPECT_EQ(f.view.text(QStringLiteral("date-picker-month")), QStringLiteral("Mart 2025"));
    EXPECT_EQ(f.view.property(QStringLiteral("date-picker"), "title").toString(),
              QStringLiteral("14 Mart 2025 Cuma"));
    f.view.screenshot(QStringLiteral("date-picker"));
    f.view.click(QStringLiteral("date-picker-next"));
    ASSERT_TRUE(
        f.view.waitFor([&] { return f.view.text(QStringLiteral("date-picker-month")) == "Nisan 2025"; }));
    ASSERT_TRUE(f.view.waitForItem(QStringLiteral("date-picker-day-30")));
    f.view.click(QStringLiteral("date-picker-day-30"));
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
        f.view.click(QStringLiteral("date-picker-day-3"));
        if (escape) {
            f.view.item(QStringLiteral("date-picker-accept"))->forceActiveFocus();
            f.view.key(Qt::Key_Escape);
        } else {
            f.view.click(QStringLiteral("date-picker-cancel"));
        }
        EXPECT_EQ(awaitTask(std::move(task)), std::nullopt) << escape;
    }
}
