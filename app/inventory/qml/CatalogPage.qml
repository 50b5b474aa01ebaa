import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The glass catalogue in one of its modes: "catalog", "stock" or "best".
Item {
    id: page

    property SessionController session
    property MessageHost messages
    property string mode: "catalog"

    readonly property CatalogPageModel pageModel: pageVm
    readonly property real windowWidth: page.Window.width > 0 ? page.Window.width : page.width

    // Every product action ends here; nothing happens once the page is gone.
    function reloadCatalog() {
        pageVm.reloadCatalog();
    }
    // A row with "id": the product detail opens it (ignored while one is loading).
    function openProductDetail(row) {
        pageVm.openProductDetail(row);
    }

    objectName: "catalog-page-" + mode

    CatalogPageModel {
        id: pageVm
        session: page.session
        messages: page.messages
        mode: page.mode
        compact: page.windowWidth < Theme.compactWidth
        // The one route from a row of any of the page's lists to the product actions.
        onProductDetailRequested: row => {
            if (detailOpener.item)
                detailOpener.item.openProductDetail(row);
        }
    }

    // The product detail and its actions live in their own component; without it a tap does nothing.
    Loader {
        id: detailOpener
        source: "qrc:/qt/qml/Pelvoran/Inventory/ProductDetailOpener.qml"
        onLoaded: {
            item.session = Qt.binding(() => page.session);
            item.messages = Qt.binding(() => page.messages);
            item.catalog = pageVm;
        }
    }

    // The header's actions; the header places the ones it shows.
    Item {
        visible: false
        IconButton {
            id: viewSwitch
            objectName: "catalog-view-switch"
            visible: pageVm.showViewSwitch
            iconName: pageVm.viewSwitchIcon
            toolTipText: pageVm.viewSwitchText
            onClicked: pageVm.toggleTableOnCompact()
        }
        Button {
            id: columnsButton
            objectName: "catalog-columns"
            visible: pageVm.showColumnsButton
            text: "Kolonlar"
            onClicked: page.openColumnDialog()
            icon.name: "view_column"
            Accessible.name: text
        }
        IconButton {
            id: refreshButton
            objectName: "catalog-refresh"
            iconName: "refresh"
            toolTipText: "Yenile"
            onClicked: pageVm.reloadCatalog()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: pageVm.title
            subtitle: pageVm.subtitle
            // Only the actions that apply now, so a narrow header keeps to one row.
            actions: {
                const list = [];
                if (pageVm.showViewSwitch)
                    list.push(viewSwitch);
                if (pageVm.showColumnsButton)
                    list.push(columnsButton);
                list.push(refreshButton);
                return list;
            }
        }

        TextField {
            id: search
            objectName: "catalog-search"
            Layout.fillWidth: true
            placeholderText: "Örnek: 000568, Peugeot 301, sensör…"
            leftPadding: 36
            onTextChanged: pageVm.searchText = text
            Accessible.name: placeholderText
            Icon {
                name: "search"
                size: 20
                color: Theme.mutedText
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: (search.topInset) / 2
            }
        }

        CheckBox {
            objectName: "catalog-in-stock"
            Layout.topMargin: 4
            text: pageVm.filterLabel
            checked: pageVm.inStock
            onToggled: pageVm.inStock = checked
            Accessible.name: text
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: pageVm.layout !== null
            sourceComponent: pageVm.stockMode ? stockSection : resultSection
        }
    }

    Component {
        id: stockSection
        CatalogStockList {
            page: pageVm
            onRecordTapped: record => page.openProductDetail(record)
        }
    }

    Component {
        id: resultSection
        Item {
            id: resultArea
            readonly property CatalogResultList results: pageVm.results

            ProgressRing {
                objectName: "catalog-progress"
                anchors.centerIn: parent
                width: 32
                height: 32
                color: Theme.primary
                visible: resultArea.results.initialLoading
            }

            Flickable {
                anchors.fill: parent
                visible: resultArea.results.hasError
                contentHeight: Math.max(height, errorColumn.implicitHeight)
                ColumnLayout {
                    id: errorColumn
                    objectName: "catalog-error"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 520)
                    spacing: 12
                    Label {
                        objectName: "catalog-error-text"
                        text: resultArea.results.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                        Accessible.name: text
                    }
                    Button {
                        objectName: "catalog-retry"
                        text: "Yeniden dene"
                        Layout.alignment: Qt.AlignHCenter
                        onClicked: resultArea.results.reload()
                        Accessible.name: text
                    }
                }
            }

            EmptyStateText {
                objectName: "catalog-empty"
                anchors.fill: parent
                visible: resultArea.results.empty
                text: pageVm.emptyText
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 4
                visible: !resultArea.results.initialLoading && !resultArea.results.hasError && !resultArea.results.empty

                // Only the view shown exists, so only it reads the row cache.
                Loader {
                    id: sheet
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: active
                    active: !pageVm.mobileView
                    sourceComponent: CatalogSheetTable {
                        objectName: "catalog-sheet"
                        model: resultArea.results.sheetModel
                        layout: pageVm.layout
                        sortKey: pageVm.sortKey
                        ascending: pageVm.ascending
                        sortable: pageVm.sortable
                        onRecordTapped: record => page.openProductDetail(record)
                        onSortTapped: key => page.pageModel.tapSort(key)
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: pageVm.mobileView
                    active: pageVm.mobileView
                    sourceComponent: MobileProductList {
                        cards: resultArea.results.cardModel
                        onRecordTapped: record => page.openProductDetail(record)
                    }
                }
                Label {
                    objectName: "catalog-row-count"
                    text: resultArea.results.countText
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.mutedText
                    Accessible.name: text
                }

                // Every reload starts a fresh table at the top left.
                Connections {
                    target: resultArea.results
                    function onRevisionChanged() {
                        if (sheet.item)
                            (sheet.item as CatalogSheetTable).resetScroll();
                    }
                }
            }
        }
    }

    property ColumnLayoutEditor columnEditor: null
    function openColumnDialog() {
        page.columnEditor = pageVm.editColumns();
        columnDialog.open();
    }

    ColumnLayoutDialog {
        id: columnDialog
        parent: Overlay.overlay
        editor: page.columnEditor
        onClosedWith: applied => {
            const editor = page.columnEditor;
            page.columnEditor = null;
            if (applied)
                pageVm.applyColumns(editor);
            else
                pageVm.discardColumns(editor);
        }
    }
}
