pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Pelvoran.Core
import Pelvoran.Inventory

// The catalogue as a spreadsheet: a fixed header that sorts and resizes, rows drawn from the row
// cache (only those in view), one horizontal scroll for header and rows, both scroll bars always on.
Item {
    id: table

    required property CatalogSheetModel model
    required property ColumnLayoutModel layout
    property string sortKey
    property bool ascending: true
    property bool sortable: false

    // A tap on a price cell opens its colour's variant; anywhere else the row's primary variant.
    signal recordTapped(var record)
    signal sortTapped(string columnKey)

    readonly property real textSize: 14 * Theme.textScale
    readonly property real rowHeight: textSize + 14
    readonly property real headerHeight: textSize + 16
    // Shared by every cell, so a cell binds one font rather than its parts; 8.625 pt is 11.5 px at 96 dpi.
    readonly property font cellFont: Qt.font({
            "family": Theme.fontFamily,
            "pointSize": 8.625 * Theme.textScale
        })
    readonly property font codeFont: Qt.font({
            "family": Theme.fontFamily,
            "pointSize": 8.625 * Theme.textScale,
            "weight": Font.DemiBold
        })
    readonly property alias view: body

    function cellAt(scenePosition) {
        const p = body.contentItem.mapFromItem(null, scenePosition.x, scenePosition.y);
        return body.cellAtPosition(Qt.point(p.x, p.y), true);
    }

    function open(row, column) {
        if (row < 0 || column < 0)
            return;
        const record = table.model.recordAt(row, column);
        if ("id" in record)
            table.recordTapped(record);
    }

    function resetScroll() {
        body.contentX = 0;
        body.contentY = 0;
    }

    // Relaid out once the model holds the new columns: a layout that ran before would keep the old
    // columns' widths for every cell, those of rows scrolled in later included.
    Connections {
        target: table.model
        function onColumnsChanged() {
            body.forceLayout();
        }
    }

    Rectangle {
        id: headerArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: table.headerHeight
        color: Theme.sheetHeader
        clip: true
        // One Tab stop while the sheet sorts: Left and Right move between the headers, Enter sorts.
        activeFocusOnTab: table.sortable
        Accessible.role: Accessible.Row
        Accessible.name: "Kolon başlıkları"
        Keys.onPressed: event => {
            event.accepted = headerCursor.handleKey(event.key, event.modifiers);
        }
        onActiveFocusChanged: {
            if (activeFocus)
                headerCursor.enter(body.leftColumn);
        }

        ListCursor {
            id: headerCursor
            count: headerRepeater.count
            horizontal: true
            onCurrentChanged: {
                if (current >= 0)
                    body.positionViewAtColumn(current, TableView.Contain);
            }
            onActivated: index => {
                if (table.sortable)
                    table.sortTapped(table.layout.visibleColumns[index].key);
            }
        }

        Row {
            x: -body.contentX
            height: parent.height
            spacing: 1

            Repeater {
                id: headerRepeater
                model: table.layout.columns

                delegate: Item {
                    id: headerCell
                    required property string key
                    required property string label
                    required property real columnWidth
                    required property real defaultWidth
                    required property bool price
                    required property int index
                    readonly property real handleWidth: Math.max(0, Math.min(columnWidth, 12))
                    readonly property bool sorted: table.sortable && table.sortKey === key
                    objectName: "catalog-column-" + key
                    width: columnWidth
                    height: headerArea.height

                    Item {
                        id: labelArea
                        objectName: "catalog-sort-" + headerCell.key
                        width: Math.max(0, headerCell.width - headerCell.handleWidth)
                        height: parent.height
                        clip: true
                        visible: width > 0
                        Accessible.name: headerCell.label
                        Accessible.role: Accessible.ColumnHeader
                        Accessible.onPressAction: {
                            if (table.sortable)
                                table.sortTapped(headerCell.key);
                        }

                        Row {
                            id: labelRow
                            anchors.verticalCenter: parent.verticalCenter
                            x: headerCell.price ? Math.max(4, labelArea.width - width - 4) : 4
                            spacing: 2
                            Text {
                                id: headerLabel
                                width: Math.min(implicitWidth, Math.max(0, labelArea.width - 8 - (arrow.visible ? 14 : 0)))
                                text: headerCell.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pointSize: 8.625 * Theme.textScale  // 11.5 px at 96 dpi
                                font.weight: Font.DemiBold
                                color: Theme.sheetHeaderText
                            }
                            Icon {
                                id: arrow
                                objectName: "catalog-sort-arrow-" + headerCell.key
                                visible: headerCell.sorted && headerCell.width >= 40
                                name: table.ascending ? "arrow_upward" : "arrow_downward"
                                size: 12
                                color: Theme.sheetHeaderText
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        TapHandler {
                            onTapped: {
                                if (table.sortable)
                                    table.sortTapped(headerCell.key);
                            }
                        }
                        HoverHandler {
                            id: headerHover
                        }
                        ToolTip.visible: headerHover.hovered
                        ToolTip.delay: 600
                        ToolTip.text: headerCell.label
                    }

                    FocusFrame {
                        inset: 1
                        radius: 2
                        shown: headerArea.activeFocus && headerCursor.current === headerCell.index
                    }

                    ColumnResizeHandle {
                        x: headerCell.width - headerCell.handleWidth
                        width: headerCell.handleWidth
                        height: parent.height
                        visible: headerCell.handleWidth > 0
                        columnKey: headerCell.key
                        label: headerCell.label
                        columnWidth: headerCell.columnWidth
                        defaultWidth: headerCell.defaultWidth
                        onWidthChanging: width => table.layout.setColumnWidth(columnKey, width)
                        onFinished: table.layout.save()
                    }

                    Rectangle {
                        x: headerCell.width
                        width: 1
                        height: parent.height
                        color: Theme.sheetHeaderDivider
                    }
                }
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.sheetHeaderDivider
        }
    }

    TableView {
        id: body
        objectName: "catalog-sheet-body"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: headerArea.bottom
        anchors.bottom: parent.bottom
        clip: true
        model: table.model
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        // One Tab stop: the arrows move the current row, Enter or Space opens it as a tap does.
        activeFocusOnTab: true
        Accessible.role: Accessible.Table
        Accessible.name: "Ürün tablosu"
        Accessible.description: body.rows + " satır"
        Keys.onPressed: event => {
            event.accepted = rowCursor.handleKey(event.key, event.modifiers);
        }
        onActiveFocusChanged: {
            if (activeFocus)
                rowCursor.enter(Math.ceil(body.contentY / body.pitch));
        }
        columnWidthProvider: column => table.model.columnWidth(column)
        rowHeightProvider: () => table.rowHeight
        // The cells draw no background: the rows in view are stripes under them, and the grid is the
        // gaps between the stripes and a line after each column, so a frame paints a few dozen
        // rectangles rather than one per cell.
        rowSpacing: 1
        columnSpacing: 1
        bottomMargin: 14
        // Scrolled to its right end, the last column stops where the always-shown vertical bar begins.
        rightMargin: vbar.width
        // Known exactly, so the right end is where the last column ends, not where an estimate from
        // the columns loaded so far puts it.
        contentWidth: table.model.columnEdges.length > 0 ? table.model.columnEdges[table.model.columnEdges.length - 1] : 0
        readonly property real pitch: table.rowHeight + 1
        readonly property int firstStripe: Math.max(0, Math.floor(body.contentY / body.pitch))

        ListCursor {
            id: rowCursor
            count: body.rows
            pageRows: Math.max(1, Math.floor(body.height / body.pitch) - 1)
            onActivated: row => table.open(row, 0)
        }
        // Rows the view comes to show load as they do when scrolled to.
        FocusInView {
            id: rowInView
            scope: body
            margin: hbar.height + 4
        }
        Item {
            id: currentRow
            objectName: "catalog-current-row"
            z: 2
            y: rowCursor.current * body.pitch
            width: body.contentWidth
            height: table.rowHeight
            visible: body.activeFocus && rowCursor.current >= 0
            onYChanged: rowInView.bringIntoView(currentRow)
            onVisibleChanged: rowInView.bringIntoView(currentRow)
            FocusFrame {
                inset: 0
                radius: 2
                shown: true
            }
        }

        Rectangle {
            z: -3
            width: body.contentWidth
            height: body.contentHeight
            color: Theme.gridLine
        }
        Repeater {
            model: Math.ceil(body.height / body.pitch) + 1
            delegate: Rectangle {
                required property int index
                readonly property int row: body.firstStripe + index
                z: -2
                y: row * body.pitch
                width: body.contentWidth
                height: table.rowHeight
                visible: row < body.rows
                color: row % 2 === 1 ? Theme.gridRowAlternate : Theme.gridRow
            }
        }
        Repeater {
            model: table.model.columnEdges
            delegate: Rectangle {
                required property real modelData
                z: -1
                x: modelData
                y: body.contentY
                width: 1
                height: body.height
                color: Theme.gridLine
            }
        }

        ScrollBar.horizontal: ScrollBar {
            id: hbar
            objectName: "catalog-horizontal-scrollbar"
            policy: ScrollBar.AlwaysOn
            orientation: Qt.Horizontal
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
        ScrollBar.vertical: ScrollBar {
            id: vbar
            objectName: "catalog-vertical-scrollbar"
            policy: ScrollBar.AlwaysOn
            bottomInset: 14
            bottomPadding: 14
            Accessible.name: "Dikey kaydırma"
        }

        // A cell is one text: a row still loading shows its note in the first cell's text, so scrolling
        // into rows not loaded yet creates nothing; only a failed row makes its retry button. A reused
        // cell may come from any column; kept apart by the column's kind, it keeps its font and
        // alignment, so only its text and width change.
        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice {
                roleValue: CatalogSheetModel.Code
                SheetCell {
                }
            }
            DelegateChoice {
                roleValue: CatalogSheetModel.Price
                SheetCell {
                }
            }
            DelegateChoice {
                SheetCell {
                }
            }
        }

        TapHandler {
            onTapped: point => {
                const at = table.cellAt(point.scenePosition);
                table.open(at.y, at.x);
            }
        }
        HoverHandler {
            onPointChanged: tipTimer.pointAt(point.scenePosition)
            onHoveredChanged: {
                if (!hovered)
                    tipTimer.hide();
            }
        }
    }

    // One tooltip for every cell, so cut texts can be read in full. While the pointer moves, or the rows
    // move under it, only this timer restarts; once they rest the tip shows the cell's text, and while
    // it shows it follows the pointer from cell to cell.
    Timer {
        id: tipTimer
        interval: 700
        property point scenePosition
        property point cell: Qt.point(-1, -1)

        function pointAt(scenePosition) {
            tipTimer.scenePosition = scenePosition;
            if (cellTip.visible)
                tipTimer.show();
            else
                tipTimer.restart();
        }
        function hide() {
            tipTimer.stop();
            tipTimer.cell = Qt.point(-1, -1);
            cellTip.close();
        }
        function show() {
            const at = table.cellAt(tipTimer.scenePosition);
            if (cellTip.visible && at.x === tipTimer.cell.x && at.y === tipTimer.cell.y)
                return;
            tipTimer.cell = at;
            const item = at.x >= 0 && at.y >= 0 ? body.itemAtCell(at) : null;
            const text = item ? table.model.tipText(at.y, at.x) : "";
            if (text.length === 0) {
                cellTip.close();
                return;
            }
            const pos = item.mapToItem(table, 0, item.height + 2);
            cellTip.x = pos.x;
            cellTip.y = pos.y;
            cellTip.text = text;
            cellTip.open();
        }

        onTriggered: tipTimer.show()
    }
    ToolTip {
        id: cellTip
        objectName: "catalog-cell-tip"
    }

    // Each binding reads one role (the accessible ones only while a reader listens) and none needs the
    // script engine's heap, so a reused cell re-evaluates little.
    component SheetCell: Text {
        id: cell
        required property int row
        required property int column
        required property string cellText
        required property int look
        // A cell waiting in the view's pool is not drawn, so it is not read either.
        property bool pooled: false
        TableView.onPooled: cell.pooled = true
        TableView.onReused: cell.pooled = false

        objectName: "catalog-cell-" + row + "-" + column
        // The first cell of a row not yet loaded carries the row's note across its neighbours.
        z: column === 0 ? 1 : 0
        // A screen reader reads the row cell by cell and opens it as a tap does; a row still loading
        // is read by its note, a failed one by its retry button.
        Accessible.role: Accessible.Cell
        Accessible.name: ScreenReader.active ? cellText : ""
        Accessible.description: ScreenReader.active ? table.model.columnLabels[column] ?? "" : ""
        Accessible.ignored: !ScreenReader.active || pooled || !visible || cellText.length === 0 || look === CatalogSheetModel.Failed
        Accessible.onPressAction: table.open(row, column)

        leftPadding: look === CatalogSheetModel.Loading ? 8 : 4
        rightPadding: 5
        text: look === CatalogSheetModel.Failed ? "" : cellText
        textFormat: Text.PlainText
        elide: look === CatalogSheetModel.Loading ? Text.ElideNone : Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: look === CatalogSheetModel.Price || look === CatalogSheetModel.Link ? Text.AlignRight : Text.AlignLeft
        font: look === CatalogSheetModel.Code ? table.codeFont : table.cellFont
        lineHeight: 1.2
        color: look === CatalogSheetModel.Link ? Theme.sheetLinkText : look === CatalogSheetModel.Loading ? Theme.mutedText : Theme.sheetCellText

        // Made by URL: 6.4 cannot have a loader make a component bound to this file.
        Loader {
            id: retryLoader
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            active: cell.look === CatalogSheetModel.Failed && cell.column === 0
            source: "qrc:/qt/qml/Pelvoran/Inventory/SheetRetryButton.qml"
            // The loader's item is not typed: the linter cannot see its properties.
            // qmllint disable property type
            onLoaded: {
                retryLoader.item.row = Qt.binding(() => cell.row);
                retryLoader.item.text = Qt.binding(() => cell.cellText);
                retryLoader.item.rowHeight = Qt.binding(() => table.rowHeight);
                retryLoader.item.clicked.connect(() => table.model.retry(cell.row));
            }
            // qmllint enable property type
        }
    }
}
