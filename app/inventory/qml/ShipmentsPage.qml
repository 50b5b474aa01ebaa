import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// Shipments between warehouses, a server page of 100 at a time; a card with pieces on the way is
// received here.
Item {
    id: page

    property SessionController session
    property MessageHost messages
    readonly property ShipmentsPageModel pageModel: shipments

    objectName: "shipments-page"

    ShipmentsPageModel {
        id: shipments
        session: page.session
        messages: page.messages
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: "Depolar arası sevk"
            subtitle: "Pelvoran’nden ürün seçerek kaynak rafı ve hedef ambarı belirleyin."
            actions: [
                IconButton {
                    objectName: "shipments-refresh"
                    iconName: "refresh"
                    toolTipText: "Yenile"
                    onClicked: shipments.refresh()
                }
            ]
        }

        AsyncSection {
            id: section
            Layout.fillWidth: true
            Layout.fillHeight: true
            loader: shipments.loader
            reloadToken: shipments.reloadCounter

            content: Component {
                ListView {
                    id: list
                    objectName: "shipments-list"
                    clip: true
                    spacing: 8
                    model: shipments.cards
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                    }

                    header: EmptyStateText {
                        objectName: "shipments-empty"
                        width: list.width
                        visible: shipments.cards.length === 0
                        height: visible ? implicitHeight : 0
                        text: "Henüz ambar sevki yok."
                    }

                    delegate: Card {
                        id: card
                        required property var modelData
                        objectName: "shipment-card-" + card.modelData.id
                        width: ListView.view.width
                        Accessible.name: card.modelData.title

                        ColumnLayout {
                            width: parent.width
                            spacing: 3
                            Label {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                color: Theme.strongText
                                Accessible.name: text
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.modelData.route
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.bodyText
                                Accessible.name: text
                            }
                            Label {
                                objectName: "shipment-quantities-" + card.modelData.id
                                Layout.fillWidth: true
                                text: card.modelData.quantities
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.bodyText
                                Accessible.name: text
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.modelData.created
                                textFormat: Text.PlainText
                                color: Theme.mutedText
                                font.pixelSize: 12 * Theme.textScale
                                Accessible.name: text
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: card.modelData.note.length > 0
                                text: card.modelData.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.secondaryText
                                Accessible.name: text
                            }
                            Button {
                                objectName: "shipment-receive-" + card.modelData.id
                                Layout.alignment: Qt.AlignRight
                                visible: card.modelData.receivable
                                flat: true
                                text: "Teslim al"
                                Accessible.name: text
                                onClicked: shipments.receive(card.modelData.id)
                            }
                            Label {
                                objectName: "shipment-complete-" + card.modelData.id
                                visible: card.modelData.complete
                                text: "Teslim tamamlandı"
                                color: Theme.completedText
                                font.weight: Font.DemiBold
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: shipments.loader.hasValue
            spacing: 4
            Label {
                objectName: "shipments-total"
                Layout.fillWidth: true
                text: shipments.totalLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.name: text
            }
            IconButton {
                objectName: "shipments-previous"
                iconName: "chevron_left"
                toolTipText: "Önceki sayfa"
                enabled: shipments.canPrevious
                onClicked: shipments.previousPage()
            }
            IconButton {
                objectName: "shipments-next"
                iconName: "chevron_right"
                toolTipText: "Sonraki sayfa"
                enabled: shipments.canNext
                onClicked: shipments.nextPage()
            }
        }
    }
}
