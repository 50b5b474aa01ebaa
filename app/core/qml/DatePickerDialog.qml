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

        Row {
            id: weekDays
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: dialog.picker.weekDayNames

                Label {
                    required property string modelData
                    width: days.cellWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    color: Theme.mutedText
                    font.pixelSize: dialog.Density.metrics.bodySmall.size * Theme.textScale
                    Accessible.ignored: true
                }
            }
        }

        // Each day at its own place in the weeks from Monday, so no row can fall on another. The grid
        // takes the keyboard: arrows move the chosen day, Enter accepts it.
        Item {
            id: days
            objectName: "date-picker-grid"

            readonly property real cellWidth: 44
            readonly property real cellHeight: 36 * Theme.textScale

            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 7 * cellWidth
            implicitHeight: dialog.picker.weekRows * cellHeight
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: dialog.picker.monthTitle

            Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Left:
                    dialog.picker.moveSelection(-1);
                    break;
                case Qt.Key_Right:
                    dialog.picker.moveSelection(1);
                    break;
                case Qt.Key_Up:
                    dialog.picker.moveSelection(-7);
                    break;
                case Qt.Key_Down:
                    dialog.picker.moveSelection(7);
                    break;
                case Qt.Key_PageUp:
                    dialog.picker.showPrevious();
                    break;
                case Qt.Key_PageDown:
                    dialog.picker.showNext();
                    break;
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    dialog.picker.accept();
                    dialog.close();
                    break;
                default:
                    return;
                }
                event.accepted = true;
            }

            Repeater {
                model: dialog.picker.daysInMonth

                ItemDelegate {
                    id: cell
                    required property int index
                    readonly property int day: index + 1
                    readonly property int place: index + dialog.picker.leadingDays
                    // Reads selectedTitle so the binding follows the selection.
                    readonly property bool chosen: dialog.picker.selectedTitle.length > 0 && dialog.picker.isSelected(dialog.picker.shownYear, dialog.picker.shownMonth, cell.day)

                    objectName: "date-picker-day-" + cell.day
                    x: (cell.place % 7) * days.cellWidth
                    y: Math.floor(cell.place / 7) * days.cellHeight
                    width: days.cellWidth
                    height: days.cellHeight
                    focusPolicy: Qt.NoFocus
                    enabled: dialog.picker.isSelectable(dialog.picker.shownYear, dialog.picker.shownMonth, cell.day)
                    padding: 0
                    highlighted: cell.chosen
                    text: String(cell.day)
                    Accessible.name: cell.day + " " + dialog.picker.monthTitle
                    Accessible.selected: cell.chosen
                    onClicked: dialog.picker.select(dialog.picker.shownYear, dialog.picker.shownMonth, cell.day)

                    contentItem: Label {
                        text: cell.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: cell.chosen ? Theme.onPrimary : (cell.enabled ? Theme.onSurface : Theme.disabledForeground)
                        font.weight: cell.chosen ? Font.Bold : Font.Normal
                        Accessible.ignored: true
                    }
                    background: Rectangle {
                        x: (parent.width - width) / 2
                        width: Math.min(parent.width, parent.height)
                        height: parent.height
                        radius: height / 2
                        color: cell.chosen ? Theme.primary : (cell.hovered ? Theme.surfaceContainer : "transparent")
                    }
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
