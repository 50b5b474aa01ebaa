import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Posted stock movements, read-only, in the server's order.
Item {
    id: page

    property SessionController session
    property MessageHost messages

    StockMovementsModel {
        id: movements
        session: page.session
        Component.onCompleted: load()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            spacing: 3
            Label {
                objectName: "stock-movements-title"
                text: "Stok hareketleri"
                font.pixelSize: page.width < 600 ? 16 : 18
                font.weight: Font.Bold
                Accessible.name: text
            }
            Label {
                visible: page.width >= 600
                text: "Açılış, giriş, satış, fire, sayım ve raf hareketleri"
                font.pixelSize: 12
                color: "#64748B"
                Accessible.name: text
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: !movements.hasValue && movements.error.length === 0
                running: visible
            }

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                visible: movements.error.length > 0
                spacing: 12
                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "cloud_off"
                    size: 36
                    color: "#64748B"
                }
                Label {
                    objectName: "stock-movements-error"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: movements.error
                    Accessible.name: text
                }
                Button {
                    objectName: "stock-movements-retry"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Yeniden dene"
                    icon.name: "refresh"
                    Accessible.name: text
                    onClicked: movements.load()
                }
            }

            Label {
                objectName: "stock-movements-empty"
                anchors.centerIn: parent
                padding: 24
                visible: movements.hasValue && movements.lines.length === 0
                text: "Henüz stok hareketi yok."
                color: "#64748B"
                Accessible.name: text
            }

            ListView {
                id: list
                anchors.fill: parent
                visible: movements.hasValue && movements.lines.length > 0
                clip: true
                spacing: 0
                model: movements.lines
                ScrollBar.vertical: ScrollBar {}
                delegate: Pane {
                    id: card
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    padding: 0
                    topInset: 4
                    bottomInset: 4
                    topPadding: 4
                    bottomPadding: 4
                    background: Rectangle {
                        color: Theme.cardBackground
                        border.color: Theme.cardBorder
                        radius: 8
                    }
                    ColumnLayout {
                        width: parent.width
                        spacing: 2
                        anchors.margins: 0
                        Label {
                            objectName: "stock-movement-" + card.index
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.topMargin: 8
                            text: card.modelData.title
                            font.pixelSize: 15
                            elide: Text.ElideRight
                            Accessible.name: text
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            text: card.modelData.description
                            color: "#5F6673"
                            elide: Text.ElideRight
                            Accessible.name: text
                        }
                        Label {
                            objectName: "stock-movement-detail-" + card.index
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.bottomMargin: 8
                            text: card.modelData.detail
                            color: "#5F6673"
                            elide: Text.ElideRight
                            Accessible.name: text
                        }
                    }
                }
            }
        }
    }
}
