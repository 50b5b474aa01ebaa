import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// A party's last movements, as the server lists them. Closes on "Kapat", Escape or a tap outside.
Dialog {
    id: dialog
    objectName: "party-ledger-dialog"

    required property PartyLedger ledger

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(650 + leftPadding + rightPadding, parent ? parent.width - 32 : 690)
    title: dialog.ledger.title

    contentItem: AsyncSection {
        id: entries
        implicitWidth: 650
        implicitHeight: Math.min(450, dialog.parent ? dialog.parent.height - 200 : 450)
        loader: dialog.ledger.loader

        content: Component {
            Item {
                EmptyStateText {
                    objectName: "party-ledger-empty"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: entries.value.length === 0
                    text: "Bu cari için hareket yok."
                }

                ListView {
                    objectName: "party-ledger-list"
                    anchors.fill: parent
                    visible: entries.value.length > 0
                    clip: true
                    model: entries.value
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                    }

                    delegate: ItemDelegate {
                        id: row
                        required property var modelData
                        required property int index
                        width: ListView.view.width
                        Accessible.role: Accessible.ListItem
                        Accessible.name: row.modelData.title + "\n" + row.modelData.subtitle

                        contentItem: ColumnLayout {
                            spacing: 2
                            Label {
                                objectName: "party-ledger-title-" + row.index
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                Accessible.name: text
                            }
                            Label {
                                objectName: "party-ledger-subtitle-" + row.index
                                Layout.fillWidth: true
                                text: row.modelData.subtitle
                                textFormat: Text.PlainText
                                color: Theme.onSurfaceVariant
                                wrapMode: Text.Wrap
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            objectName: "party-ledger-close"
            text: "Kapat"
            flat: true
            // The linter cannot read the button roles' enumeration.
            // qmllint disable type
            DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
            // qmllint enable type
            Accessible.name: text
            onClicked: dialog.close()
        }
    }
}
