import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The shop's warehouses as cards; opening one shows its racks in the same page.
Item {
    id: page

    property SessionController session
    property MessageHost messages
    readonly property WarehousesPageModel pageModel: depots

    objectName: "warehouses-page"
    focus: true

    // The platform's back action returns from a warehouse to the list; otherwise it is not taken.
    Keys.onBackPressed: event => {
        event.accepted = depots.back();
    }

    WarehousesPageModel {
        id: depots
        session: page.session
    }

    // The header's actions; the header places the ones it shows.
    Item {
        visible: false
        Button {
            id: newWarehouseButton
            objectName: "new-warehouse"
            visible: depots.canAdjust && !depots.rackView
            text: "Yeni Depo"
            highlighted: true
            Accessible.name: text
            onClicked: depots.startCreateWarehouse()
        }
        Button {
            id: newRackButton
            objectName: "new-rack"
            visible: depots.canAdjust && depots.rackView
            text: "Yeni Raf"
            highlighted: true
            Accessible.name: text
            onClicked: depots.startCreateRack()
        }
        IconButton {
            id: actionsButton
            objectName: "warehouse-actions"
            visible: depots.canAdjust && depots.rackView
            iconName: "more_vert"
            toolTipText: "Depo işlemleri"
            onClicked: actionsMenu.open()

            Menu {
                id: actionsMenu
                y: actionsButton.height
                MenuItem {
                    objectName: "warehouse-action-rename"
                    text: "Depo adını değiştir"
                    Accessible.name: text
                    onTriggered: depots.startRenameWarehouse()
                }
                MenuItem {
                    id: deleteItem
                    objectName: "warehouse-action-delete"
                    text: "Depoyu sil"
                    Accessible.name: text
                    onTriggered: depots.startDeleteWarehouse()
                    icon.name: "delete"
                    icon.color: Theme.dangerForeground
                    palette.windowText: Theme.dangerForeground
                }
            }
        }
        IconButton {
            id: refreshButton
            objectName: "warehouse-refresh"
            iconName: "refresh"
            toolTipText: "Yenile"
            onClicked: depots.refresh()
        }
    }

    AsyncSection {
        id: section
        anchors.fill: parent
        loader: depots.loader
        reloadToken: depots.reloadCounter

        content: Component {
            Flickable {
                id: scroller
                objectName: depots.listKey
                contentHeight: body.implicitHeight + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                }

                // Each view starts at the top.
                readonly property string viewKey: depots.listKey
                onViewKeyChanged: scroller.contentY = 0

                ColumnLayout {
                    id: body
                    x: 12
                    y: 12
                    width: scroller.width - 24
                    spacing: 10

                    Button {
                        objectName: "warehouse-back"
                        visible: depots.rackView
                        flat: true
                        text: "Depolara dön"
                        Accessible.name: text
                        onClicked: depots.back()
                        icon.name: "arrow_back"
                    }
                    Label {
                        objectName: "warehouse-breadcrumb"
                        visible: depots.rackView
                        Layout.fillWidth: true
                        text: "Depo ve Raflar / " + depots.openName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12 * Theme.textScale
                        color: Theme.mutedText
                        Accessible.name: text
                    }

                    PageHeader {
                        Layout.fillWidth: true
                        title: depots.title
                        subtitle: depots.subtitle
                        actions: {
                            const list = [];
                            if (depots.canAdjust)
                                list.push(depots.rackView ? newRackButton : newWarehouseButton);
                            if (depots.canAdjust && depots.rackView)
                                list.push(actionsButton);
                            list.push(refreshButton);
                            return list;
                        }
                    }

                    TextField {
                        id: searchField
                        objectName: depots.rackView ? "rack-search" : "warehouse-search"
                        Layout.fillWidth: true
                        placeholderText: depots.searchHint
                        text: depots.search
                        leftPadding: 36
                        rightPadding: clearButton.visible ? 40 : 12
                        Accessible.name: placeholderText
                        onTextEdited: depots.search = text
                        Icon {
                            name: "search"
                            size: 20
                            color: Theme.mutedText
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: searchField.topInset / 2
                        }
                        IconButton {
                            id: clearButton
                            objectName: "search-clear"
                            visible: searchField.text.length > 0
                            iconName: "close"
                            toolTipText: "Aramayı temizle"
                            anchors.right: parent.right
                            anchors.rightMargin: 2
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: searchField.topInset / 2
                            onClicked: depots.search = ""
                        }
                    }

                    Label {
                        objectName: "warehouse-count"
                        Layout.fillWidth: true
                        text: depots.countLine
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        Accessible.name: text
                    }

                    EmptyStateText {
                        objectName: "warehouse-empty"
                        Layout.fillWidth: true
                        visible: depots.items.length === 0
                        text: depots.emptyText
                    }

                    Grid {
                        id: grid
                        objectName: "warehouse-grid"
                        Layout.fillWidth: true
                        visible: depots.items.length > 0
                        columns: depots.columnsFor(body.width, depots.rackView)
                        spacing: 16
                        readonly property real tileWidth: (body.width - spacing * (columns - 1)) / columns
                        readonly property real tileHeight: depots.tileHeightFor(Theme.textScale, depots.rackView)
                        // One Tab stop: the arrows move the current card, Enter or Space opens a
                        // warehouse as a tap does.
                        activeFocusOnTab: visible
                        Accessible.role: Accessible.List
                        Accessible.name: depots.rackView ? "Raflar" : "Depolar"
                        Accessible.description: depots.items.length + " kart"
                        Keys.onPressed: event => {
                            event.accepted = gridCursor.handleKey(event.key, event.modifiers);
                        }
                        onActiveFocusChanged: {
                            if (activeFocus)
                                gridCursor.enter(0);
                        }

                        ListCursor {
                            id: gridCursor
                            count: tiles.count
                            columns: grid.columns
                            pageRows: Math.max(1, Math.floor(scroller.height / (grid.tileHeight + grid.spacing)))
                            onCurrentChanged: gridInView.bringIntoView(tiles.itemAt(current))
                            onActivated: index => {
                                if (!depots.rackView)
                                    depots.openWarehouseById(depots.items[index].id);
                            }
                        }
                        FocusInView {
                            id: gridInView
                            scope: scroller
                        }

                        Repeater {
                            id: tiles
                            model: depots.items
                            delegate: Loader {
                                id: slot
                                required property var modelData
                                required property int index
                                width: grid.tileWidth
                                height: grid.tileHeight
                                sourceComponent: depots.rackView ? rackCard : warehouseCard
                                property var card: modelData
                                FocusFrame {
                                    z: 1
                                    radius: 14
                                    shown: grid.activeFocus && gridCursor.current === slot.index
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: warehouseCard
        ItemDelegate {
            id: tile
            // The grid slot loading this card carries it; the linter sees only an Item.
            // qmllint disable type
            readonly property var card: parent ? parent.card : ({})
            // qmllint enable type
            objectName: "warehouse-card-" + tile.card.id
            // The grid around it is the Tab stop.
            focusPolicy: Qt.NoFocus
            padding: 16
            Accessible.name: tile.card.name
            onClicked: depots.openWarehouseById(tile.card.id)
            background: Rectangle {
                radius: 12
                color: tile.down ? Theme.tilePressed : Theme.tile
                border.width: 1
                border.color: Theme.tileBorder
            }
            contentItem: ColumnLayout {
                spacing: 8
                IconBadge {
                    iconName: "warehouse"
                    muted: false
                }
                Label {
                    Layout.fillWidth: true
                    text: tile.card.name
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    font.pixelSize: 16 * Theme.textScale
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.strongText
                }
                RowLayout {
                    spacing: 12
                    Icon {
                        name: "dns"
                        size: 16
                        color: Theme.mutedText
                    }
                    Label {
                        text: tile.card.rackLine
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                    }
                    Icon {
                        name: "layers"
                        size: 16
                        color: Theme.mutedText
                    }
                    Label {
                        text: tile.card.glassLine
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: "Rafları görüntüle →"
                    color: Theme.primary
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Component {
        id: rackCard
        Pane {
            id: tile
            // The grid slot loading this card carries it; the linter sees only an Item.
            // qmllint disable type
            readonly property var card: parent ? parent.card : ({})
            // qmllint enable type
            objectName: "rack-card-" + tile.card.id
            padding: 14
            Accessible.name: tile.card.code + " " + tile.card.stockLine
            Accessible.role: Accessible.StaticText
            background: Rectangle {
                radius: 12
                color: tile.card.empty ? Theme.tileEmpty : Theme.tile
                border.width: 1
                border.color: Theme.tileBorder
            }
            contentItem: RowLayout {
                spacing: 12
                IconBadge {
                    Layout.alignment: Qt.AlignTop
                    iconName: "dns"
                    muted: tile.card.empty
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: tile.card.code
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: 15 * Theme.textScale
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.strongText
                    }
                    Label {
                        objectName: "rack-stock-" + tile.card.id
                        Layout.fillWidth: true
                        text: tile.card.stockLine
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
