import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// "Ödeme hesapları ve POS": the shop's bank accounts, POS and mail-order accounts, with the add and
// edit form for users who may change current accounts. Closes on "Kapat", Escape or a tap outside,
// but not while a form of it is open.
Dialog {
    id: dialog
    objectName: "payment-destinations-dialog"

    property SessionController session
    readonly property PaymentDestinationsModel model: PaymentDestinationsModel {
        session: dialog.session
    }

    modal: true
    closePolicy: dialog.model.formOpen ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 16
    topPadding: 16
    width: Math.min(720 + 2 * padding, parent ? parent.width - 32 : 752)
    height: parent ? Math.min(parent.height * 0.8 + 2 * padding, parent.height - 32) : 600

    onClosed: dialog.model.markClosed()

    // The header's actions; the header places the ones it shows.
    Item {
        visible: false
        IconButton {
            id: addButton
            objectName: "payment-destinations-new"
            iconName: "add"
            toolTipText: "Yeni ödeme hesabı"
            onClicked: dialog.model.openDestinationForm(null)
        }
        IconButton {
            id: closeButton
            objectName: "payment-destinations-close"
            iconName: "close"
            toolTipText: "Kapat"
            onClicked: dialog.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8

        PageHeader {
            Layout.fillWidth: true
            title: "Ödeme hesapları ve POS"
            actions: dialog.model.canMutate ? [addButton, closeButton] : [closeButton]
        }

        Label {
            Layout.fillWidth: true
            text: "Havale hesaplarını, dükkân POS’unu, esnaf POS’larını ve mail order hesabını burada tanımlayın."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            Accessible.name: text
        }

        AsyncSection {
            id: listSection
            Layout.fillWidth: true
            Layout.fillHeight: true
            loader: dialog.model.loader
            reloadToken: dialog.model.reloadCounter

            content: Component {
                Item {
                    EmptyStateText {
                        objectName: "payment-destinations-empty"
                        anchors.centerIn: parent
                        width: parent.width
                        visible: listSection.value.length === 0
                        text: "Henüz ödeme hesabı yok. + ile ekleyin."
                    }

                    ListView {
                        objectName: "payment-destinations-list"
                        anchors.fill: parent
                        visible: listSection.value.length > 0
                        clip: true
                        spacing: 4
                        model: listSection.value
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {
                        }

                        delegate: Card {
                            id: entry
                            required property var modelData
                            required property int index
                            width: ListView.view.width
                            topPadding: 8
                            bottomPadding: 8
                            Accessible.role: Accessible.ListItem
                            Accessible.name: entry.modelData.title

                            RowLayout {
                                width: parent.width
                                spacing: 8

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "payment-destination-title-" + entry.index
                                        Layout.fillWidth: true
                                        text: entry.modelData.title
                                        textFormat: Text.PlainText
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        Accessible.name: text
                                    }
                                    Label {
                                        objectName: "payment-destination-detail-" + entry.index
                                        Layout.fillWidth: true
                                        text: entry.modelData.detail
                                        textFormat: Text.PlainText
                                        color: Theme.onSurfaceVariant
                                        elide: Text.ElideRight
                                        Accessible.name: text
                                    }
                                    Label {
                                        objectName: "payment-destination-extra-" + entry.index
                                        Layout.fillWidth: true
                                        visible: entry.modelData.extra.length > 0
                                        text: entry.modelData.extra
                                        textFormat: Text.PlainText
                                        color: Theme.onSurfaceVariant
                                        elide: Text.ElideRight
                                        Accessible.name: text
                                    }
                                }
                                IconButton {
                                    objectName: "payment-destination-edit-" + entry.index
                                    visible: dialog.model.canMutate
                                    iconName: "edit"
                                    toolTipText: "Düzenle"
                                    Layout.alignment: Qt.AlignVCenter
                                    onClicked: dialog.model.openDestinationForm(entry.modelData.record)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
