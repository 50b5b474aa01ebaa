import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The home page: a greeting, the day's figures of this location and the counter's working order.
Item {
    id: page
    required property SessionController session
    required property MessageHost messages

    objectName: "dashboard-page"

    DashboardModel {
        id: dashboard
        session: page.session
    }

    AsyncSection {
        id: section
        anchors.fill: parent
        loader: dashboard.loader

        content: Component {
            Flickable {
                id: scroller
                contentWidth: width
                contentHeight: column.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                }

                ColumnLayout {
                    id: column
                    x: 12
                    y: 12
                    width: scroller.width - 24
                    spacing: 0

                    PageHeader {
                        Layout.fillWidth: true
                        title: "Ana sayfa"
                        subtitle: dashboard.greeting
                        actions: [
                            IconButton {
                                objectName: "dashboard-refresh"
                                iconName: "refresh"
                                toolTipText: "Yenile"
                                onClicked: section.retry()
                            }
                        ]
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: dashboard.cards
                            delegate: Rectangle {
                                id: card
                                required property var modelData
                                required property int index
                                objectName: "dashboard-card-" + index
                                width: dashboard.cardWidth(page.Window.width > 0 ? page.Window.width : page.width)
                                implicitHeight: cardColumn.implicitHeight + 24
                                height: implicitHeight
                                radius: Density.metrics.cardRadius
                                color: Theme.cardBackground
                                border.color: Theme.cardBorder
                                border.width: 1
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.label + ": " + modelData.value

                                Column {
                                    id: cardColumn
                                    x: 12
                                    y: 12
                                    width: card.width - 24
                                    spacing: 0

                                    Icon {
                                        name: card.modelData.icon
                                        size: card.Density.metrics.iconSize
                                        color: Theme.primary
                                    }
                                    Item {
                                        width: 1
                                        height: 8
                                    }
                                    Label {
                                        objectName: "dashboard-card-value-" + card.index
                                        width: parent.width
                                        text: card.modelData.value
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Density.metrics.headlineSmall.size * Theme.textScale
                                        font.bold: true
                                        color: Theme.strongText
                                    }
                                    Label {
                                        objectName: "dashboard-card-label-" + card.index
                                        width: parent.width
                                        text: card.modelData.label
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        color: Theme.secondaryText
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "dashboard-routine"
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        implicitHeight: routine.implicitHeight + 32
                        radius: Density.metrics.cardRadius
                        color: Theme.cardBackground
                        border.color: Theme.cardBorder
                        border.width: 1

                        ColumnLayout {
                            id: routine
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 10

                            Label {
                                Layout.fillWidth: true
                                text: "Günlük işlem sırası"
                                font.bold: true
                                wrapMode: Text.Wrap
                                Accessible.name: text
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Camı ara → Varyant ve rafı doğrula → İndirimi yaz → Müşteri onaylayınca satışı kaydet → Fiziksel teslimi onayla"
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                Accessible.name: text
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Yeni Excel stok miktarı oluşturmaz. Gerçek açılış ve raf miktarlarını fiziksel sayımla girin."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.secondaryText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
    }
}
