pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// One month of days to choose from, with the month and year to move between; the names are Turkish.
// A tap outside, Escape or "Vazgeç" chooses nothing.
Dialog {
    id: dialog
    required property DatePickerModel picker

    objectName: "date-picker"
    title: dialog.picker.selectedTitle
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            IconButton {
                objectName: "date-picker-previous"
                iconName: "chevron_left"
                toolTipText: "Önceki ay"
                enabled: dialog.picker.canShowPrevious
                onClicked: dialog.picker.showPrevious()
            }
            Label {
                objectName: "date-picker-month"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: dialog.picker.monthTitle
                font.weight: Font.DemiBold
                Accessible.name: text
            }
            IconButton {
                objectName: "date-picker-next"
                iconName: "chevron_right"
                toolTipText: "Sonraki ay"
                enabled: dialog.picker.canShowNext
                onClicked: dialog.picker.showNext()
            }
            SpinBox {
                objectName: "date-picker-year"
                from: dialog.picker.firstYear
                to: dialog.picker.lastYear
                value: dialog.picker.shownYear
                editable: true
                // Plain digits: the Turkish locale would group a year as "2.025".
                textFromValue: function (value) {
                    return String(value);
                }
                valueFromText: function (text) {
                    return parseInt(text, 10);
                }
                Accessible.name: "Yıl"
                onValueModified: dialog.picker.shownYear = value
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            // The linter knows no locale type.
            // qmllint disable type
            locale: grid.locale
            // qmllint enable type
            Accessible.ignored: true
        }

        MonthGrid {
            id: grid
            objectName: "date-picker-grid"
            Layout.fillWidth: true
            implicitWidth: 300
            // The linter knows no locale type.
            // qmllint disable type
            locale: Qt.locale("tr_TR")
            // qmllint enable type
            year: dialog.picker.shownYear
            month: dialog.picker.shownMonth - 1

            delegate: ItemDelegate {
                id: cell
                required property int year
                required property int month
                required property int day
                readonly property bool inMonth: cell.month === grid.month
                // Reads selectedTitle so the binding follows the selection.
                readonly property bool chosen: dialog.picker.selectedTitle.length > 0 && dialog.picker.isSelected(cell.year, cell.month + 1, cell.day)

                objectName: cell.inMonth ? "date-picker-day-" + cell.day : ""
                visible: cell.inMonth
                enabled: dialog.picker.isSelectable(cell.year, cell.month + 1, cell.day)
                implicitHeight: 36
                padding: 0
                highlighted: cell.chosen
                Accessible.name: cell.day + " " + dialog.picker.monthTitle
                onClicked: dialog.picker.select(cell.year, cell.month + 1, cell.day)

                contentItem: Label {
                    text: cell.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: cell.chosen ? Theme.onPrimary : (cell.enabled ? Theme.onSurface : Theme.disabledForeground)
                    font.weight: cell.chosen ? Font.Bold : Font.Normal
                }
                background: Rectangle {
                    radius: height / 2
                    color: cell.chosen ? Theme.primary : (cell.hovered ? Theme.surfaceContainer : "transparent")
                }
            }
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + dialog.Density.metrics.dialogActionsTop + dialog.Density.metrics.dialogActionsBottom

        RowLayout {
            id: buttons
            anchors.fill: parent
            anchors.leftMargin: dialog.Density.metrics.dialogActionsLeft
            anchors.rightMargin: dialog.Density.metrics.dialogActionsRight
            anchors.topMargin: dialog.Density.metrics.dialogActionsTop
            anchors.bottomMargin: dialog.Density.metrics.dialogActionsBottom
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "date-picker-cancel"
                text: "Vazgeç"
                flat: true
                Accessible.name: text
                onClicked: dialog.close()
            }
            Button {
                objectName: "date-picker-accept"
                text: "Tamam"
                highlighted: true
                Accessible.name: text
                onClicked: {
                    dialog.picker.accept();
                    dialog.close();
                }
            }
        }
    }
}
