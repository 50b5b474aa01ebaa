import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// "Cariler": one card per party with its phones and its receivable and payable, kept apart. The list
// loads again after "Yenile" and after the new-party form or a movement dialog has closed.
Item {
    id: page

    property SessionController session
    property MessageHost messages

    objectName: "parties-page"

    PartiesModel {
        id: parties
        session: page.session
    }

    // The header's actions; the header places the ones it shows.
    Item {
        visible: false
        Button {
            id: newButton
            objectName: "parties-new"
            text: "Yeni cari"
            Accessible.name: text
            onClicked: parties.openNewParty()
            icon.name: "add"
        }
        IconButton {
            id: refreshButton
            objectName: "parties-refresh"
            iconName: "refresh"
            toolTipText: "Yenile"
            onClicked: parties.reload()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: "Cariler"
            subtitle: "Alacağımız ve borcumuz ayrı izlenir; otomatik mahsup yapılmaz"
            actions: parties.canMutate ? [newButton, refreshButton] : [refreshButton]
        }

        AsyncSection {
            id: partiesSection
            Layout.fillWidth: true
            Layout.fillHeight: true
            loader: parties.loader
            reloadToken: parties.reloadCounter

            content: Component {
                Item {
                    EmptyStateText {
                        objectName: "parties-empty"
                        anchors.centerIn: parent
                        width: parent.width
                        visible: partiesSection.value.length === 0
                        text: "Henüz cari kartı yok. Anlaşmalı müşteri veya tedarikçileri ekleyebilirsiniz."
                    }

                    ListView {
                        id: partyList
                        objectName: "parties-list"
                        anchors.fill: parent
                        visible: partiesSection.value.length > 0
                        clip: true
                        spacing: 6
                        model: partiesSection.value
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {
                        }
                        // One Tab stop: the arrows move the current card; Tab goes on to the
                        // current card's buttons.
                        activeFocusOnTab: true
                        keyNavigationEnabled: false
                        // The current row is the view's own, so it holds the focus and a reader follows it.
                        currentIndex: partyListCursor.current
                        onCurrentIndexChanged: partyListCursor.current = currentIndex
                        Accessible.role: Accessible.List
                        Accessible.name: "Cari kartları"
                        Accessible.description: partyList.count + " kart"
                        Keys.onPressed: event => {
                            event.accepted = partyListCursor.handleKey(event.key, event.modifiers);
                        }
                        onActiveFocusChanged: {
                            if (activeFocus)
                                partyListCursor.enter(partyList.indexAt(0, partyList.contentY + 1));
                        }
                        ListCursor {
                            id: partyListCursor
                            count: partyList.count
                            pageRows: 4
                            onCurrentChanged: {
                                if (current >= 0)
                                    partyList.positionViewAtIndex(current, ListView.Contain);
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
                                shown: partyList.activeFocus && partyListCursor.current === card.index
                            }
                            width: ListView.view.width
                            Accessible.role: Accessible.ListItem
                            Accessible.name: card.modelData.name

                            ColumnLayout {
                                width: parent.width
                                spacing: 2

                                Label {
                                    objectName: "party-name-" + card.index
                                    Layout.fillWidth: true
                                    text: card.modelData.name
                                    textFormat: Text.PlainText
                                    font.pixelSize: Density.metrics.titleMedium.size * Theme.textScale
                                    font.weight: 700
                                    color: Theme.onSurface
                                    wrapMode: Text.Wrap
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "party-phones-" + card.index
                                    Layout.fillWidth: true
                                    visible: card.modelData.phones.length > 0
                                    text: card.modelData.phones
                                    textFormat: Text.PlainText
                                    color: Theme.onSurfaceVariant
                                    wrapMode: Text.Wrap
                                    Accessible.name: text
                                }
                                Flow {
                                    Layout.fillWidth: true
                                    Layout.topMargin: 10
                                    spacing: 8
                                    Label {
                                        objectName: "party-receivable-" + card.index
                                        text: card.modelData.receivable
                                        textFormat: Text.PlainText
                                        Accessible.name: text
                                    }
                                    Label {
                                        objectName: "party-payable-" + card.index
                                        text: card.modelData.payable
                                        textFormat: Text.PlainText
                                        Accessible.name: text
                                    }
                                    Label {
                                        objectName: "party-overpaid-" + card.index
                                        visible: card.modelData.overpaid
                                        width: Math.min(implicitWidth, card.availableWidth)
                                        text: "Fazla ödeme / tahsilat var. Ekstreyi kontrol edin."
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        color: Theme.warningText
                                        Accessible.name: text
                                    }
                                }
                                Row {
                                    spacing: 4
                                    Button {
                                        objectName: "party-ledger-" + card.index
                                        focusPolicy: partyListCursor.current === card.index ? Qt.StrongFocus : Qt.NoFocus
                                        text: "Ekstre"
                                        flat: true
                                        Accessible.name: text
                                        onClicked: parties.openLedger(card.modelData.record)
                                    }
                                    Button {
                                        objectName: "party-movement-" + card.index
                                        focusPolicy: partyListCursor.current === card.index ? Qt.StrongFocus : Qt.NoFocus
                                        visible: parties.canMutate
                                        text: "Tahsilat / Ödeme / Borç"
                                        flat: true
                                        Accessible.name: text
                                        onClicked: parties.openMovement(card.modelData.record)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
