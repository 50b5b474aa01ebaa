import QtQuick
import QtQuick.Controls
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// One page of the daily list: a 13-column table with a sub-row per sale line from 850 pixels on, a
// list of cards below that. Rows and cards are built only as they come into view.
Item {
    id: table
    property SessionController session
    // The rows of DailyFilesPageState, in the server's order.
    property var files: []
    // False while the page is busy: the delete buttons show disabled.
    property bool deleteEnabled: true
    signal open(var file)
    signal collect(var file)
    signal remove(var file)
    signal photo(string fileId, var asset)

    readonly property alias layout: geometry

    function act(file) {
        if (file.actionCollects)
            table.collect(file.record);
        else
            table.open(file.record);
    }

    // A focused action button beyond the window's edge or below the rows shown scrolls into view.
    FocusInView {
        scope: table
    }

    DailyFilesTableLayout {
        id: geometry
        availableWidth: table.width
        textScale: Theme.textScale
    }

    Item {
        id: wide
        objectName: "files-table"
        anchors.fill: parent
        visible: !geometry.cards

        Flickable {
            id: horizontal
            anchors.fill: parent
            anchors.rightMargin: vbar.width
            anchors.bottomMargin: hbar.height
            contentWidth: geometry.tableWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.horizontal: hbar

            Item {
                width: geometry.tableWidth
                height: horizontal.height

                Rectangle {
                    id: header
                    objectName: "files-table-header"
                    width: parent.width
                    height: geometry.headerHeight
                    color: Theme.filesTableHeader
                    Row {
                        x: 3
                        height: parent.height
                        Repeater {
                            model: geometry.headers
                            delegate: Item {
                                required property string modelData
                                required property int index
                                width: geometry.columnWidths[index]
                                height: header.height
                                CellText {
                                    objectName: "files-header-" + parent.index
                                    x: 8
                                    width: parent.width - 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    horizontalAlignment: geometry.isAmount(parent.index) ? Text.AlignRight : Text.AlignLeft
                                    text: parent.modelData
                                    bold: true
                                    maxLines: 2
                                    Accessible.role: Accessible.ColumnHeader
                                }
                            }
                        }
                    }
                }

                ListView {
                    id: rowsView
                    objectName: "files-table-rows"
                    anchors.top: header.bottom
                    width: parent.width
                    height: parent.height - header.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: geometry.cards ? [] : table.files
                    ScrollBar.vertical: vbar
                    // One Tab stop: the arrows move the current row, Enter or Space opens its file as
                    // a tap does; Tab goes on to the current row's buttons.
                    activeFocusOnTab: true
                    keyNavigationEnabled: false
                    // The current row is the view's own, so it holds the focus and a reader follows it.
                    currentIndex: rowCursor.current
                    onCurrentIndexChanged: rowCursor.current = currentIndex
                    Accessible.role: Accessible.Table
                    Accessible.name: "Günlük dosyalar"
                    Accessible.description: rowsView.count + " satır"
                    Keys.onPressed: event => {
                        event.accepted = rowCursor.handleKey(event.key, event.modifiers);
                    }
                    onActiveFocusChanged: {
                        if (activeFocus)
                            rowCursor.enter(rowsView.indexAt(0, rowsView.contentY + 1));
                    }
                    ListCursor {
                        id: rowCursor
                        count: rowsView.count
                        pageRows: 4
                        onCurrentChanged: {
                            if (current >= 0)
                                rowsView.positionViewAtIndex(current, ListView.Contain);
                        }
                        onActivated: index => table.open(table.files[index].record)
                    }
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property color statusColor: modelData.statusColor
                        readonly property var widths: geometry.columnWidths
                        objectName: "customer-file-row-" + modelData.id
                        width: geometry.tableWidth
                        height: geometry.rowHeight(modelData.lineCount)
                        color: modelData.plainBackground ? (index % 2 === 0 ? Theme.gridRow : Theme.gridRowAlternate) : Qt.rgba(statusColor.r, statusColor.g, statusColor.b, 0.045)
                        Accessible.role: Accessible.Row
                        Accessible.name: modelData.customerName + ", " + modelData.statusLabel
                        Accessible.onPressAction: table.open(row.modelData.record)

                        MouseArea {
                            anchors.fill: parent
                            onClicked: table.open(row.modelData.record)
                        }
                        Rectangle {
                            width: 3
                            height: parent.height
                            color: row.statusColor
                        }
                        FocusFrame {
                            z: 1
                            inset: 1
                            radius: 2
                            shown: rowsView.activeFocus && rowCursor.current === row.index
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 0.5
                            color: Theme.gridLine
                        }

                        Row {
                            x: 3
                            y: 8
                            height: row.height - 16

                            Item {
                                width: row.widths[DailyFilesTableLayout.Photo]
                                height: row.height - 16
                                FilePhotoCell {
                                    x: 8
                                    width: parent.width - 16
                                    file: row.modelData
                                    session: table.session
                                    onPhotoTapped: table.photo(row.modelData.id, row.modelData.photo)
                                }
                            }
                            Item {
                                width: row.widths[DailyFilesTableLayout.Customer]
                                height: row.height - 16
                                FileCustomerCell {
                                    x: 8
                                    width: parent.width - 16
                                    file: row.modelData
                                }
                            }
                            Item {
                                width: row.widths[DailyFilesTableLayout.Vehicle]
                                height: row.height - 16
                                FileVehicleCell {
                                    x: 8
                                    width: parent.width - 16
                                    file: row.modelData
                                }
                            }
                            Repeater {
                                model: [DailyFilesTableLayout.Glass, DailyFilesTableLayout.Stock, DailyFilesTableLayout.Quantity, DailyFilesTableLayout.UnitPrice]
                                delegate: Item {
                                    id: lineColumn
                                    required property int modelData
                                    width: row.widths[modelData]
                                    height: row.height - 16
                                    CellText {
                                        visible: row.modelData.lineCount === 0
                                        x: 8
                                        width: parent.width - 16
                                        text: lineColumn.modelData === DailyFilesTableLayout.Glass ? "Cam seçilmedi" : "—"
                                    }
                                    Column {
                                        x: 8
                                        width: parent.width - 16
                                        Repeater {
                                            model: row.modelData.lines
                                            delegate: Item {
                                                id: lineBlock
                                                required property var modelData
                                                required property int index
                                                objectName: "file-line-" + row.modelData.id + "-" + index + "-" + lineColumn.modelData
                                                width: parent.width
                                                height: geometry.lineHeight
                                                clip: true
                                                Loader {
                                                    width: parent.width
                                                    sourceComponent: lineColumn.modelData === DailyFilesTableLayout.Glass ? glassCell : lineColumn.modelData === DailyFilesTableLayout.Stock ? stockCell : lineColumn.modelData === DailyFilesTableLayout.Quantity ? quantityCell : priceCell
                                                    Component {
                                                        id: glassCell
                                                        FileLineGlass {
                                                            line: lineBlock.modelData
                                                        }
                                                    }
                                                    Component {
                                                        id: stockCell
                                                        FileLineStock {
                                                            line: lineBlock.modelData
                                                        }
                                                    }
                                                    Component {
                                                        id: quantityCell
                                                        CellText {
                                                            text: lineBlock.modelData.quantity
                                                            bold: true
                                                        }
                                                    }
                                                    Component {
                                                        id: priceCell
                                                        FileLinePrice {
                                                            line: lineBlock.modelData
                                                            keyPrefix: "file-price-" + row.modelData.id + "-" + lineBlock.index
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: [{
                                        "column": DailyFilesTableLayout.Total,
                                        "key": "total",
                                        "bold": true
                                    }, {
                                        "column": DailyFilesTableLayout.Paid,
                                        "key": "paid",
                                        "bold": false
                                    }, {
                                        "column": DailyFilesTableLayout.Remaining,
                                        "key": "remaining",
                                        "bold": true
                                    }]
                                delegate: Item {
                                    required property var modelData
                                    width: row.widths[modelData.column]
                                    height: row.height - 16
                                    CellText {
                                        objectName: "file-" + parent.modelData.key + "-" + row.modelData.id
                                        x: 8
                                        width: parent.width - 16
                                        horizontalAlignment: Text.AlignRight
                                        text: row.modelData[parent.modelData.key]
                                        bold: parent.modelData.bold
                                        color: parent.modelData.key === "remaining" && row.modelData.remainingOwed ? Theme.owedAmount : Theme.onSurface
                                    }
                                }
                            }
                            Item {
                                width: row.widths[DailyFilesTableLayout.Payment]
                                height: row.height - 16
                                CellText {
                                    objectName: "file-payment-" + row.modelData.id
                                    x: 8
                                    width: parent.width - 16
                                    text: row.modelData.payment
                                    size: 11
                                    maxLines: 5
                                }
                            }
                            Item {
                                width: row.widths[DailyFilesTableLayout.Status]
                                height: row.height - 16
                                FileStatusCell {
                                    x: 8
                                    width: parent.width - 16
                                    file: row.modelData
                                }
                            }
                            Item {
                                width: row.widths[DailyFilesTableLayout.Action]
                                height: row.height - 16
                                FileActionCell {
                                    x: 8
                                    width: parent.width - 16
                                    file: row.modelData
                                    tabbable: rowCursor.current === row.index
                                    deleteEnabled: table.deleteEnabled
                                    onAct: table.act(row.modelData)
                                    onRemove: table.remove(row.modelData.record)
                                }
                            }
                        }
                    }
                }
            }
        }

        ScrollBar {
            id: hbar
            objectName: "files-horizontal-scrollbar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: vbar.width
            anchors.bottom: parent.bottom
            orientation: Qt.Horizontal
            policy: ScrollBar.AlwaysOn
            height: 10
            padding: 0
            contentItem: Rectangle {
                implicitHeight: 10
                radius: 5
                color: hbar.pressed ? Theme.scrollThumbPressed : Theme.scrollThumb
            }
            background: Rectangle {
                radius: 5
                color: Theme.scrollTrack
            }
            Accessible.name: "Yatay kaydırma"
        }
        ScrollBar {
            id: vbar
            objectName: "files-vertical-scrollbar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: geometry.headerHeight
            anchors.bottom: parent.bottom
            anchors.bottomMargin: hbar.height
            orientation: Qt.Vertical
            policy: ScrollBar.AlwaysOn
            width: 10
            padding: 0
            contentItem: Rectangle {
                implicitWidth: 10
                radius: 5
                color: vbar.pressed ? Theme.scrollThumbPressed : Theme.scrollThumb
            }
            background: Rectangle {
                radius: 5
                color: Theme.scrollTrack
            }
            Accessible.name: "Dikey kaydırma"
        }
    }

    ListView {
        id: cards
        objectName: "files-cards"
        anchors.fill: parent
        visible: geometry.cards
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: geometry.cards ? table.files : []
        ScrollBar.vertical: ScrollBar {
        }
        activeFocusOnTab: true
        keyNavigationEnabled: false
        // The current row is the view's own, so it holds the focus and a reader follows it.
        currentIndex: cardCursor.current
        onCurrentIndexChanged: cardCursor.current = currentIndex
        Accessible.role: Accessible.List
        Accessible.name: "Günlük dosyalar"
        Accessible.description: cards.count + " kart"
        Keys.onPressed: event => {
            event.accepted = cardCursor.handleKey(event.key, event.modifiers);
        }
        onActiveFocusChanged: {
            if (activeFocus)
                cardCursor.enter(cards.indexAt(0, cards.contentY + 1));
        }
        ListCursor {
            id: cardCursor
            count: cards.count
            pageRows: 2
            onCurrentChanged: {
                if (current >= 0)
                    cards.positionViewAtIndex(current, ListView.Contain);
            }
            onActivated: index => table.open(table.files[index].record)
        }
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "customer-file-card-" + modelData.id
            width: cards.width
            height: body.implicitHeight + 20
            radius: 6
            color: Theme.tile
            border.color: Theme.tileBorder
            border.width: 0.5
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.customerName + ", " + modelData.statusLabel
            Accessible.onPressAction: table.open(card.modelData.record)

            MouseArea {
                anchors.fill: parent
                onClicked: table.open(card.modelData.record)
            }
            Rectangle {
                width: 3
                height: parent.height
                color: card.modelData.statusColor
            }
            FocusFrame {
                z: 1
                inset: 1
                shown: cards.activeFocus && cardCursor.current === card.index
            }

            Column {
                id: body
                x: 13
                y: 10
                width: card.width - 23

                Row {
                    width: parent.width
                    spacing: 0
                    FilePhotoCell {
                        id: cardPhoto
                        file: card.modelData
                        session: table.session
                        onPhotoTapped: table.photo(card.modelData.id, card.modelData.photo)
                    }
                    Item {
                        width: 10
                        height: 1
                    }
                    FileCustomerCell {
                        width: (body.width - cardPhoto.width - 16) / 2
                        file: card.modelData
                    }
                    Item {
                        width: 6
                        height: 1
                    }
                    FileVehicleCell {
                        width: (body.width - cardPhoto.width - 16) / 2
                        file: card.modelData
                    }
                }
                Item {
                    width: 1
                    height: 8
                }
                FileStatusCell {
                    width: parent.width
                    file: card.modelData
                }
                Repeater {
                    model: card.modelData.lines
                    delegate: Column {
                        id: cardLine
                        required property var modelData
                        required property int index
                        width: body.width
                        topPadding: 8
                        spacing: 4
                        FileLineGlass {
                            width: parent.width
                            line: cardLine.modelData
                        }
                        WrapRow {
                            width: parent.width
                            columnGap: 16
                            rowGap: 6
                            CellText {
                                objectName: "card-quantity-" + card.modelData.id + "-" + cardLine.index
                                text: cardLine.modelData.quantity + " adet"
                                bold: true
                            }
                            FileLinePrice {
                                objectName: "card-price-" + card.modelData.id + "-" + cardLine.index
                                width: Math.min(180, body.width)
                                line: cardLine.modelData
                                keyPrefix: "card-price-" + card.modelData.id + "-" + cardLine.index
                            }
                            FileLineStock {
                                objectName: "card-stock-" + card.modelData.id + "-" + cardLine.index
                                width: Math.min(180, body.width)
                                line: cardLine.modelData
                            }
                        }
                    }
                }
                Item {
                    width: 1
                    height: 8
                    visible: totalsFlow.visible
                }
                WrapRow {
                    id: totalsFlow
                    objectName: "card-totals-" + card.modelData.id
                    width: parent.width
                    visible: card.modelData.total !== "—"
                    columnGap: 12
                    rowGap: 4
                    CellText {
                        objectName: "card-total-" + card.modelData.id
                        text: "Toplam " + card.modelData.total
                    }
                    CellText {
                        objectName: "card-paid-" + card.modelData.id
                        text: "Alınan " + card.modelData.paid
                    }
                    CellText {
                        objectName: "card-remaining-" + card.modelData.id
                        text: "Kalan " + card.modelData.remaining
                        bold: true
                        color: card.modelData.statusColor
                    }
                }
                Item {
                    width: 1
                    height: 6
                }
                CellText {
                    width: parent.width
                    text: card.modelData.payment
                    size: 11
                    maxLines: 5
                }
                // At the right, in the order of the table's cell.
                FileActionCell {
                    x: parent.width - width
                    file: card.modelData
                    deleteEnabled: table.deleteEnabled
                    tabbable: cardCursor.current === card.index
                    onAct: table.act(card.modelData)
                    onRemove: table.remove(card.modelData.record)
                }
            }
        }
    }
}
