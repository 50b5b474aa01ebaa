pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The compact layout's bottom bar: the primary sections and "Menü", which opens the sheet with every
// other section, the account entries and "Çıkış yap".
Rectangle {
    id: bar
    property var entries: []
    property string currentKey
    property string userName
    property string locationName
    signal select(string key)
    signal logout

    objectName: "mobile-bottom-navigation"
    color: Theme.mobileBar
    implicitHeight: nav.mobileItemHeight + 1
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Sayfalar"

    NavigationModel {
        id: nav
        entries: bar.entries
        currentKey: bar.currentKey
        textScale: Theme.textScale
    }

    function showMobileMenu() {
        sheet.choice = "";
        sheet.open();
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.divider
    }

    Row {
        id: items
        anchors.fill: parent
        anchors.topMargin: 1
        readonly property real itemWidth: width / (nav.mobileItems.length + 1)

        Repeater {
            model: nav.mobileItems
            delegate: NavigationPill {
                required property var modelData
                objectName: "menu-" + modelData.key
                width: items.itemWidth
                height: items.height
                iconName: modelData.icon
                label: modelData.shortLabel
                selected: modelData.key === bar.currentKey
                animationMs: nav.pillAnimationMs
                textScale: nav.textScale
                ToolTip.text: modelData.shortLabel
                Accessible.name: modelData.label
                onClicked: bar.select(modelData.key)
            }
        }

        NavigationPill {
            objectName: "navbar-account"
            width: items.itemWidth
            height: items.height
            iconName: "grid_view"
            label: "Menü"
            selected: nav.menuSelected
            animationMs: nav.pillAnimationMs
            textScale: nav.textScale
            ToolTip.text: "Menü"
            Accessible.name: "Tüm sayfalar ve hesap"
            onClicked: bar.showMobileMenu()
        }
    }

    Drawer {
        id: sheet
        property string choice

        objectName: "mobile-menu-sheet"
        edge: Qt.BottomEdge
        dragMargin: 0
        modal: true
        width: bar.Window.window ? bar.Window.window.width : bar.width
        height: Math.min(sheetColumn.implicitHeight + 28, (bar.Window.window ? bar.Window.window.height : 600) * 0.84)
        padding: 0

        background: Rectangle {
            color: Theme.mobileMenu
            radius: 16
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 16
                color: Theme.mobileMenu
            }
        }

        onClosed: {
            const key = sheet.choice;
            sheet.choice = "";
            if (key === "logout")
                bar.logout();
            else if (key.length > 0)
                bar.select(key);
        }

        function choose(key) {
            sheet.choice = key;
            sheet.close();
        }

        contentItem: Item {
            Rectangle {
                id: handle
                anchors.top: parent.top
                anchors.topMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: Theme.mobileMenuHandle
            }

            Flickable {
                anchors.fill: parent
                anchors.topMargin: 24
                contentHeight: sheetColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                }

                ColumnLayout {
                    id: sheetColumn
                    width: parent.width
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        Layout.bottomMargin: 12
                        spacing: 14
                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 20
                            color: Theme.avatar
                            Icon {
                                anchors.centerIn: parent
                                name: "person"
                                size: 22
                                color: Theme.onAvatar
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            Label {
                                objectName: "navbar-user"
                                Layout.fillWidth: true
                                text: bar.userName
                                textFormat: Text.PlainText
                                font.pixelSize: Math.round(15 * nav.textScale)
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                Accessible.name: text
                            }
                            Label {
                                objectName: "navbar-location"
                                Layout.fillWidth: true
                                text: bar.locationName
                                textFormat: Text.PlainText
                                color: Theme.mutedText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                Accessible.name: text
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: Theme.divider
                    }

                    Repeater {
                        model: nav.sheetPageEntries
                        delegate: SheetRow {
                            required property var modelData
                            Layout.fillWidth: true
                            entry: modelData
                            current: modelData.key === bar.currentKey
                            textScale: nav.textScale
                            onChosen: sheet.choose(modelData.key)
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.topMargin: 14
                        Layout.bottomMargin: 4
                        text: "Hesabım ve ayarlar"
                        font.pixelSize: Math.round(12 * nav.textScale)
                        font.weight: Font.DemiBold
                        color: Theme.mutedText
                        Accessible.name: text
                    }

                    Repeater {
                        model: nav.sheetAccountEntries
                        delegate: SheetRow {
                            required property var modelData
                            Layout.fillWidth: true
                            entry: modelData
                            current: modelData.key === bar.currentKey
                            textScale: nav.textScale
                            onChosen: sheet.choose(modelData.key)
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        Layout.topMargin: 6
                        color: Theme.divider
                    }

                    ItemDelegate {
                        objectName: "navbar-logout"
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Layout.topMargin: 6
                        Layout.bottomMargin: 8
                        implicitHeight: 48
                        text: "Çıkış yap"
                        Accessible.name: text
                        onClicked: sheet.choose("logout")
                        contentItem: RowLayout {
                            spacing: 14
                            Icon {
                                name: "logout"
                                size: 20
                                color: Theme.dangerForeground
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Çıkış yap"
                                color: Theme.dangerForeground
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
    }
}
