pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// "Kolonları Düzenle": the columns' order (drag a card), visibility and widths on working copies;
// only "Uygula" takes them.
Dialog {
    id: dialog

    property ColumnLayoutEditor editor: null
    // true: applied; false: "Vazgeç" or dismissed.
    signal closedWith(bool applied)

    objectName: "column-dialog"
    M.Material.accent: Theme.primary
    title: "Kolonları Düzenle"
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.max(240, Math.min(560, (parent ? parent.width : 640) - 80))
    height: Math.max(180, Math.min(560, (parent ? parent.height : 560) - 180))
    padding: 12

    property bool confirmed: false
    onAboutToShow: confirmed = false
    onClosed: closedWith(confirmed)

    contentItem: ListView {
        id: entries
        objectName: "column-config-list"
        clip: true
        spacing: 6
        model: dialog.editor
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }
        moveDisplaced: Transition {
            NumberAnimation {
                properties: "y"
                duration: 120
            }
        }

        delegate: Frame {
            id: entry
            required property int index
            required property string key
            required property string label
            required property bool shown
            required property bool alwaysVisible
            required property real columnWidth
            required property string fieldKey
            required property string fieldText
            required property string widthLabel

            objectName: "column-config-" + key
            width: ListView.view ? ListView.view.width - 8 : 0
            padding: 8

            contentItem: ColumnLayout {
                spacing: 2
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    // Dragged by the pointer; with the focus, Up and Down move the column one place.
                    Item {
                        id: handle
                        objectName: "column-move-" + entry.key
                        implicitWidth: 24
                        implicitHeight: 24
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: entry.label + " kolonunu taşı"
                        Accessible.description: "Yukarı ve aşağı oklarla sırası değişir"
                        Keys.onUpPressed: handle.moveBy(-1)
                        Keys.onDownPressed: handle.moveBy(1)
                        function moveBy(step) {
                            dialog.editor.move(entry.index, entry.index + step);
                            entries.positionViewAtIndex(entry.index, ListView.Contain);
                        }
                        FocusFrame {
                            shown: handle.activeFocus
                        }
                        Icon {
                            anchors.centerIn: parent
                            name: "drag_indicator"
                            size: 20
                            color: Theme.mutedText
                            MouseArea {
                                objectName: "column-drag-" + entry.key
                                anchors.fill: parent
                                anchors.margins: -6
                                cursorShape: Qt.SizeVerCursor
                                preventStealing: true
                                onPositionChanged: mouse => {
                                    const p = mapToItem(entries.contentItem, mouse.x, mouse.y);
                                    const target = entries.indexAt(entries.width / 2, p.y);
                                    if (target >= 0 && target !== entry.index)
                                        dialog.editor.move(entry.index, target);
                                }
                            }
                        }
                    }
                    CheckBox {
                        objectName: "column-visible-" + entry.key
                        checked: entry.shown
                        enabled: !entry.alwaysVisible
                        text: entry.label
                        Layout.fillWidth: true
                        onToggled: dialog.editor.setShown(entry.key, checked)
                        Accessible.name: entry.label
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Slider {
                        id: slider
                        objectName: "column-slider-" + entry.key
                        Layout.fillWidth: true
                        from: 0
                        to: 2000
                        value: entry.columnWidth
                        onMoved: dialog.editor.setWidth(entry.key, value)
                        Accessible.name: entry.label + " genişliği"
                    }
                    Label {
                        text: entry.widthLabel
                        font.pixelSize: 12 * Theme.textScale
                        color: Theme.secondaryText
                        Layout.preferredWidth: 56
                    }
                    TextField {
                        objectName: entry.fieldKey
                        Layout.preferredWidth: 82
                        text: entry.fieldText
                        inputMethodHints: Qt.ImhDigitsOnly
                        validator: ColumnWidthValidator {
                        }
                        rightPadding: 26
                        onTextEdited: dialog.editor.setWidthText(entry.key, text)
                        Accessible.name: entry.label + " genişliği (px)"
                        Label {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "px"
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }
    }

    // Right-aligned in the order they read, which is also the order Tab takes them in.
    footer: Item {
        implicitHeight: footerButtons.implicitHeight
        Flow {
            id: footerButtons
            readonly property real oneLine: compactButton.implicitWidth + defaultsButton.implicitWidth + cancelButton.implicitWidth + applyButton.implicitWidth + 3 * spacing + leftPadding + rightPadding
            anchors.right: parent.right
            width: Math.min(parent.width, oneLine)
            spacing: 6
            padding: 12
            Button {
                id: compactButton
                objectName: "column-compact"
                text: "Kompakt ölçüler"
                flat: true
                onClicked: dialog.editor.compactSizes()
                Accessible.name: text
            }
            Button {
                id: defaultsButton
                objectName: "column-defaults"
                text: "Varsayılan düzen"
                flat: true
                onClicked: dialog.editor.restoreDefaults()
                Accessible.name: text
            }
            Button {
                id: cancelButton
                objectName: "column-cancel"
                text: "Vazgeç"
                flat: true
                onClicked: dialog.close()
                Accessible.name: text
            }
            Button {
                id: applyButton
                objectName: "column-apply"
                text: "Uygula"
                highlighted: true
                onClicked: {
                    dialog.confirmed = true;
                    dialog.close();
                }
                Accessible.name: text
            }
        }
    }
}
