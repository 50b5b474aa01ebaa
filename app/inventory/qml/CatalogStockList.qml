pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// The stock view's own list: one card per variant with its racks, a page of 50 with a pager.
Item {
    id: stock

    required property CatalogPageModel page
    readonly property StockResultList list: page.stock

    // A tapped row's record, for the page to hand to its product actions.
    signal recordTapped(var record)

    ProgressRing {
        objectName: "stock-progress"
        anchors.centerIn: parent
        width: 32
        height: 32
        color: Theme.primary
        visible: stock.list.initialLoading
    }

    ColumnLayout {
        objectName: "stock-error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        visible: stock.list.hasError
        spacing: 12
        Icon {
            name: "cloud_off"
            size: 36
            color: Theme.mutedText
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "stock-error-text"
            text: stock.list.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.name: text
        }
        Button {
            objectName: "stock-retry"
            text: "Yeniden dene"
            Layout.alignment: Qt.AlignHCenter
            onClicked: stock.list.reload()
            Accessible.name: text
        }
    }

    EmptyStateText {
        objectName: "stock-empty"
        anchors.fill: parent
        visible: stock.list.empty && !stock.list.hasError
        text: stock.page.emptyText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        visible: !stock.list.hasError && !stock.list.empty && !stock.list.initialLoading

        ListView {
            id: rows
            objectName: "stock-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 6
            model: stock.list.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
            }
            // One Tab stop: the arrows move the current card, Enter or Space opens it as a tap does.
            activeFocusOnTab: true
            keyNavigationEnabled: false
            // The current row is the view's own, so it holds the focus and a reader follows it.
            currentIndex: stockCursor.current
            onCurrentIndexChanged: stockCursor.current = currentIndex
            Accessible.role: Accessible.List
            Accessible.name: "Stok listesi"
            Accessible.description: rows.count + " satır"
            Keys.onPressed: event => {
                event.accepted = stockCursor.handleKey(event.key, event.modifiers);
            }
            onActiveFocusChanged: {
                if (activeFocus)
                    stockCursor.enter(rows.indexAt(0, rows.contentY + 1));
            }
            ListCursor {
                id: stockCursor
                count: rows.count
                pageRows: 4
                onCurrentChanged: {
                    if (current >= 0)
                        rows.positionViewAtIndex(current, ListView.Contain);
                }
                onActivated: index => stock.recordTapped(stock.list.recordAt(index))
            }
            readonly property bool wide: (stock.Window.width > 0 ? stock.Window.width : stock.width) >= 600 && Theme.textScale <= 1.5

            delegate: Card {
                id: row
                required property var modelData
                required property int index
                objectName: "stock-row-" + index
                width: ListView.view ? ListView.view.width - 10 : 0
                padding: 12
                Accessible.name: [modelData.olimpiaCode + " " + modelData.colorKey, modelData.description, modelData.priceText, modelData.quantityText].join(", ")
                Accessible.description: [modelData.infoLine, modelData.variantLine, modelData.rackLine].join(", ")
                Accessible.role: Accessible.ListItem
                Accessible.onPressAction: stock.recordTapped(stock.list.recordAt(row.index))

                TapHandler {
                    onTapped: stock.recordTapped(stock.list.recordAt(row.index))
                }

                contentItem: Item {
                    implicitHeight: rows.wide ? wideContent.implicitHeight : narrowContent.implicitHeight
                    FocusFrame {
                        inset: 2 - row.leftPadding
                        shown: rows.activeFocus && stockCursor.current === row.index
                    }
                    RowLayout {
                        id: wideContent
                        visible: rows.wide
                        width: parent.width
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Accessible.role: Accessible.StaticText
                                Accessible.name: row.modelData.olimpiaCode + "  " + row.modelData.colorKey
                                Label {
                                    objectName: "stock-row-code-" + row.index
                                    Layout.maximumWidth: parent.width
                                    text: row.modelData.olimpiaCode
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14 * Theme.textScale
                                    font.weight: Font.ExtraBold
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                                Label {
                                    objectName: "stock-row-color-" + row.index
                                    Layout.fillWidth: true
                                    text: row.modelData.colorKey
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14 * Theme.textScale
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                            }
                            Label {
                                Layout.fillWidth: true
                                text: [row.modelData.description, row.modelData.infoLine, row.modelData.variantLine, row.modelData.rackLine].join("\n")
                                textFormat: Text.PlainText
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                font.pixelSize: 12 * Theme.textScale
                                color: Theme.secondaryText
                            }
                        }
                        ColumnLayout {
                            Layout.preferredWidth: 125
                            Layout.alignment: Qt.AlignTop
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                text: row.modelData.priceText
                                font.weight: Font.Bold
                            }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignRight
                                text: row.modelData.quantityText
                                color: row.modelData.lowStock ? Theme.lowStock : Theme.inStock
                            }
                        }
                    }
                    ColumnLayout {
                        id: narrowContent
                        visible: !rows.wide
                        width: parent.width
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.olimpiaCode + " · " + row.modelData.colorKey
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: [row.modelData.description, row.modelData.infoLine, row.modelData.variantLine].join("\n")
                            textFormat: Text.PlainText
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font.pixelSize: 12 * Theme.textScale
                            color: Theme.secondaryText
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: row.modelData.rackLine.length > 0
                            text: row.modelData.rackLine
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12 * Theme.textScale
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.priceText
                                font.weight: Font.Bold
                            }
                            Label {
                                text: row.modelData.quantityText
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "stock-pager-text"
                Layout.fillWidth: true
                text: stock.list.pagerText
                elide: Text.ElideRight
                color: Theme.secondaryText
                font.pixelSize: 12 * Theme.textScale
                ToolTip.visible: pagerHover.hovered
                ToolTip.text: text
                HoverHandler {
                    id: pagerHover
                }
                Accessible.name: text
            }
            IconButton {
                objectName: "stock-previous-page"
                iconName: "chevron_left"
                toolTipText: "Önceki sayfa"
                enabled: stock.list.canGoBack
                onClicked: stock.list.previousPage()
            }
            IconButton {
                objectName: "stock-next-page"
                iconName: "chevron_right"
                toolTipText: "Sonraki sayfa"
                enabled: stock.list.canGoForward
                onClicked: stock.list.nextPage()
            }
        }
    }
}
