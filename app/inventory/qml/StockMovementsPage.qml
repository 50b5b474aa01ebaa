import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// Posted stock movements, read-only, in the server's order. Loaded once per visit; the error view's
// retry is the only reload.
Item {
    id: page

    property SessionController session
    property MessageHost messages

    objectName: "stock-movements-page"

    StockMovementsModel {
        id: movements
        session: page.session
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: "Stok hareketleri"
            subtitle: "Açılış, giriş, satış, fire, sayım ve raf hareketleri"
        }

        AsyncSection {
            id: movementsSection
            Layout.fillWidth: true
            Layout.fillHeight: true
            loader: movements.loader
            reloadToken: 0

            content: Component {
                Item {
                    EmptyStateText {
                        objectName: "stock-movements-empty"
                        anchors.centerIn: parent
                        width: parent.width
                        visible: movementsSection.value.length === 0
                        text: "Henüz stok hareketi yok."
                    }

                    ListView {
                        id: movementList
                        anchors.fill: parent
                        visible: movementsSection.value.length > 0
                        clip: true
                        spacing: 6
                        model: movementsSection.value
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {
                        }
                        // One Tab stop: the arrows move the current card; Tab goes on to the
                        // current card's buttons.
                        activeFocusOnTab: true
                        keyNavigationEnabled: false
                        // The current row is the view's own, so it holds the focus and a reader follows it.
                        currentIndex: movementListCursor.current
                        onCurrentIndexChanged: movementListCursor.current = currentIndex
                        Accessible.role: Accessible.List
                        Accessible.name: "Stok hareketleri"
                        Accessible.description: movementList.count + " hareket"
                        Keys.onPressed: event => {
                            event.accepted = movementListCursor.handleKey(event.key, event.modifiers);
                        }
                        onActiveFocusChanged: {
                            if (activeFocus)
                                movementListCursor.enter(movementList.indexAt(0, movementList.contentY + 1));
                        }
                        ListCursor {
                            id: movementListCursor
                            count: movementList.count
                            pageRows: 4
                            onCurrentChanged: {
                                if (current >= 0)
                                    movementList.positionViewAtIndex(current, ListView.Contain);
                            }
                        }

                        delegate: Card {
                            id: card
                            required property var modelData
                            required property int index
                            FocusFrame {
                                parent: card
                                z: 1
                                inset: 1
                                shown: movementList.activeFocus && movementListCursor.current === card.index
                            }
                            width: ListView.view.width
                            topPadding: 10
                            bottomPadding: 10
                            Accessible.name: card.modelData.title

                            ColumnLayout {
                                width: parent.width
                                spacing: 2
                                Label {
                                    objectName: "stock-movement-" + card.index
                                    Layout.fillWidth: true
                                    text: card.modelData.title
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14 * Theme.textScale
                                    font.weight: Font.DemiBold
                                    color: Theme.strongText
                                    elide: Text.ElideRight
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "stock-movement-description-" + card.index
                                    Layout.fillWidth: true
                                    text: card.modelData.description
                                    textFormat: Text.PlainText
                                    color: Theme.secondaryText
                                    elide: Text.ElideRight
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "stock-movement-detail-" + card.index
                                    Layout.fillWidth: true
                                    text: card.modelData.detail
                                    textFormat: Text.PlainText
                                    color: Theme.mutedText
                                    elide: Text.ElideRight
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
