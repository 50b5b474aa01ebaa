pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// The catalogue on a compact screen: one card per catalogue entry, one price button per colour,
// drawn from the same row cache as the sheet table.
ListView {
    id: list

    required property CatalogCardModel cards

    signal recordTapped(var record)

    objectName: "mobile-catalog-list"
    model: cards
    clip: true
    cacheBuffer: 300
    spacing: 0
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    // The linter types Qt.inputMethod as a plain QObject.
    // qmllint disable type
    onMovementStarted: Qt.inputMethod.hide()
    // qmllint enable type
    ScrollBar.vertical: ScrollBar {
    }
    // One Tab stop: the arrows move the current card, Enter or Space opens it as a tap does.
    activeFocusOnTab: true
    keyNavigationEnabled: false
    // The current row is the view's own, so it holds the focus and a reader follows it.
    currentIndex: cursor.current
    onCurrentIndexChanged: cursor.current = currentIndex
    Accessible.role: Accessible.List
    Accessible.name: "Ürün listesi"
    Accessible.description: list.count + " satır"
    Keys.onPressed: event => {
        event.accepted = cursor.handleKey(event.key, event.modifiers);
    }
    onActiveFocusChanged: {
        if (activeFocus)
            cursor.enter(list.indexAt(0, list.contentY + 1));
    }

    ListCursor {
        id: cursor
        count: list.count
        pageRows: Math.max(1, Math.floor(list.height / 100))
        // Cards the list comes to show load as they do when scrolled to.
        onCurrentChanged: {
            if (current >= 0)
                list.positionViewAtIndex(current, ListView.Contain);
        }
        onActivated: index => list.recordTapped(list.cards.recordAt(index, -1))
    }

    delegate: Item {
        id: slot
        required property int index
        required property int rowState
        required property bool emptyGroup
        required property string badge
        required property string vehicles
        required property string detail
        required property var priceButtons

        // A card waiting in the list's pool is not drawn, so it is not read either.
        property bool pooled: false
        ListView.onPooled: slot.pooled = true
        ListView.onReused: slot.pooled = false

        width: ListView.view ? ListView.view.width : 0
        height: rowState !== 0 ? 92 : emptyGroup ? 0 : card.implicitHeight + 8
        visible: height > 0

        ProgressRing {
            anchors.centerIn: parent
            width: 20
            height: 20
            color: Theme.primary
            visible: slot.rowState === 1
        }
        Button {
            objectName: "mobile-retry-" + slot.index
            anchors.centerIn: parent
            visible: slot.rowState === 2
            flat: true
            text: "Satırı yeniden yükle"
            icon.name: "refresh"
            onClicked: list.cards.retry(slot.index)
            Accessible.name: text
        }

        FocusFrame {
            z: 1
            inset: 5
            radius: 10
            shown: list.activeFocus && cursor.current === slot.index
        }
        Card {
            id: card
            objectName: "mobile-product-" + slot.index
            visible: slot.rowState === 0 && !slot.emptyGroup
            x: 8
            y: 4
            width: slot.width - 16
            padding: 12
            Accessible.name: slot.badge + " " + slot.vehicles
            Accessible.description: slot.detail
            Accessible.role: Accessible.ListItem
            Accessible.ignored: !visible || slot.pooled
            Accessible.onPressAction: list.recordTapped(list.cards.recordAt(slot.index, -1))

            TapHandler {
                onTapped: list.recordTapped(list.cards.recordAt(slot.index, -1))
            }

            contentItem: ColumnLayout {
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        radius: 6
                        color: Theme.primaryContainer
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 6
                        Label {
                            id: badgeText
                            anchors.centerIn: parent
                            text: slot.badge
                            textFormat: Text.PlainText
                            font.pixelSize: 13 * Theme.textScale
                            font.weight: Font.ExtraBold
                            color: Theme.onPrimaryContainer
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: slot.vehicles
                        textFormat: Text.PlainText
                        font.pixelSize: 13 * Theme.textScale
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.strongText
                    }
                    Icon {
                        Layout.alignment: Qt.AlignVCenter
                        name: "chevron_right"
                        size: 20
                        color: Theme.hintIcon
                    }
                }
                // A Text, whose size is not a whole number of pixels as a Label's is.
                Text {
                    objectName: "mobile-detail-" + slot.index
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: slot.detail
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pointSize: 8.625 * Theme.textScale  // 11.5 px at 96 dpi
                    color: Theme.mutedText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: !visible
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: slot.priceButtons
                        delegate: Button {
                            required property string modelData
                            required property int index
                            objectName: "mobile-price-" + slot.index + "-" + index
                            text: modelData
                            font.pixelSize: 12 * Theme.textScale
                            topInset: 0
                            bottomInset: 0
                            topPadding: 6
                            bottomPadding: 6
                            leftPadding: 10
                            rightPadding: 10
                            onClicked: list.recordTapped(list.cards.recordAt(slot.index, index))
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }
}
