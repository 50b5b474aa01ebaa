pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The wide layout's dark bar: one button per section in a scrolling strip, then the account menu.
Rectangle {
    id: bar
    property var entries: []
    property string currentKey
    property string userName
    property string locationName
    signal select(string key)
    signal logout

    objectName: "workspace-navbar"
    color: Theme.navBar
    implicitHeight: nav.barHeight
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Sayfalar"

    NavigationModel {
        id: nav
        entries: bar.entries
        currentKey: bar.currentKey
        textScale: Theme.textScale
        barWidth: bar.width
    }

    // Bring the selected button into view after the next frame, when the section or the strip's
    // width has changed.
    property real knownStripWidth: -1
    function revealLater() {
        revealAfterFrame.enabled = true;
        if (bar.Window.window)
            bar.Window.window.update();
    }
    function reveal() {
        const buttons = nav.pageButtons;
        for (let i = 0; i < buttons.length; ++i) {
            if (buttons[i].key !== bar.currentKey)
                continue;
            const button = pageRepeater.itemAt(i);
            if (!button)
                return;
            const target = nav.centredScroll(button.x, button.width, strip.width, strip.contentWidth);
            scrollAnimation.stop();
            if (nav.animationMs === 0) {
                strip.contentX = target;
            } else {
                scrollAnimation.to = target;
                scrollAnimation.start();
            }
            return;
        }
    }
    onCurrentKeyChanged: revealLater()

    Connections {
        id: revealAfterFrame
        enabled: false
        target: bar.Window.window
        function onFrameSwapped() {
            revealAfterFrame.enabled = false;
            bar.reveal();
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: strip
        property: "contentX"
        duration: nav.animationMs
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 0

        Flickable {
            id: strip
            objectName: "navbar-pages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: Math.max(pageRow.implicitWidth, width)
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            pressDelay: 0
            clip: true
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Sayfalar"

            onWidthChanged: {
                nav.stripWidth = width;
                if (width !== bar.knownStripWidth) {
                    bar.knownStripWidth = width;
                    bar.revealLater();
                }
            }

            ScrollBar.horizontal: ScrollBar {
                objectName: "navbar-pages-scrollbar"
                policy: nav.showScrollbar ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                visible: nav.showScrollbar
                height: 3
                padding: 0
                contentItem: Rectangle {
                    implicitHeight: 3
                    radius: 1.5
                    color: Theme.navBarScrollThumb
                }
                background: Item {
                }
            }

            Row {
                id: pageRow
                height: strip.height

                Repeater {
                    id: pageRepeater
                    model: nav.pageButtons

                    delegate: AbstractButton {
                        id: pageButton
                        required property var modelData
                        readonly property bool selected: modelData.key === bar.currentKey

                        objectName: "menu-" + modelData.key
                        width: modelData.width
                        height: nav.barHeight - 8
                        anchors.verticalCenter: parent.verticalCenter
                        padding: 0
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        ToolTip.visible: hovered
                        ToolTip.text: modelData.label
                        ToolTip.delay: 600
                        Accessible.name: modelData.label
                        Accessible.role: Accessible.PageTab
                        Accessible.selectable: true
                        Accessible.selected: selected
                        Accessible.onPressAction: pageButton.clicked()
                        onClicked: bar.select(modelData.key)

                        background: Rectangle {
                            radius: 8
                            color: pageButton.selected ? Theme.navBarSelected : (pageButton.hovered ? Theme.navBarHovered : "transparent")
                        }
                        FocusFrame {
                            inset: 1
                            shown: pageButton.visualFocus
                            border.color: Theme.onNavBarSelected
                        }

                        contentItem: Column {
                            spacing: 2
                            topPadding: Math.max(0, (pageButton.height - 20 - label.height - 2) / 2)

                            Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: pageButton.modelData.icon
                                size: 20
                                color: pageButton.selected ? Theme.onNavBarSelected : Theme.onNavBar
                            }
                            Text {
                                id: label
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: pageButton.modelData.label
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: Math.round(11 * nav.textScale)
                                font.weight: pageButton.selected ? Font.DemiBold : Font.Medium
                                lineHeight: 1.2
                                wrapMode: Text.NoWrap
                                maximumLineCount: 1
                                color: pageButton.selected ? Theme.onNavBarSelected : Theme.onNavBar
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.preferredHeight: 28
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            color: Theme.navBarDivider
        }

        AbstractButton {
            id: accountButton
            objectName: "navbar-account"
            Layout.alignment: Qt.AlignVCenter
            implicitHeight: Math.max(48, accountContent.implicitHeight + 8)
            implicitWidth: Math.max(nav.accountButtonMinWidth, accountContent.implicitWidth + 16)
            hoverEnabled: true
            ToolTip.visible: hovered && !accountMenu.visible
            ToolTip.text: "Hesabım ve yönetim"
            ToolTip.delay: 600
            Accessible.name: "Hesabım ve yönetim"
            Accessible.role: Accessible.ButtonMenu
            Accessible.onPressAction: accountButton.clicked()
            onClicked: accountMenu.open()

            background: Rectangle {
                radius: 8
                color: accountButton.hovered || accountMenu.visible ? Theme.navBarHovered : "transparent"
            }
            FocusFrame {
                inset: 1
                shown: accountButton.visualFocus
                border.color: Theme.onNavBarSelected
            }

            contentItem: Item {
                implicitWidth: accountContent.implicitWidth
                implicitHeight: accountContent.implicitHeight
                Row {
                    id: accountContent
                    anchors.centerIn: parent
                    spacing: 8

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "account_circle"
                        size: 24
                        color: Theme.navBarAccountIcon
                    }
                    Column {
                        visible: !nav.compactAccount
                        width: 96
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            text: bar.userName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(12 * nav.textScale)
                            font.weight: Font.DemiBold
                            color: Theme.navBarUserName
                        }
                        Text {
                            width: parent.width
                            text: bar.locationName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(11 * nav.textScale)
                            color: Theme.navBarLocation
                        }
                    }
                    Icon {
                        visible: !nav.compactAccount
                        anchors.verticalCenter: parent.verticalCenter
                        name: "expand_more"
                        size: 18
                        color: Theme.onNavBar
                    }
                }
            }

            Menu {
                id: accountMenu
                objectName: "navbar-account-menu"
                y: accountButton.height + 4
                x: accountButton.width - width
                width: Math.min(320, Math.max(250, implicitWidth))
                modal: false

                Item {
                    implicitWidth: 250
                    implicitHeight: Math.max(48, menuHeader.implicitHeight + 12)
                    Column {
                        id: menuHeader
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            objectName: "navbar-user"
                            width: parent.width
                            text: bar.userName
                            textFormat: Text.PlainText
                            font.bold: true
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Accessible.name: text
                        }
                        Label {
                            objectName: "navbar-location"
                            width: parent.width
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

                MenuSeparator {
                }

                Instantiator {
                    model: nav.accountEntries
                    delegate: MenuItem {
                        id: accountItem
                        required property var modelData
                        objectName: "menu-" + modelData.key
                        text: modelData.label
                        height: nav.accountItemHeight
                        Accessible.name: modelData.label
                        onTriggered: {
                            const key = accountItem.modelData.key;
                            accountMenu.close();
                            bar.select(key);
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            Icon {
                                name: accountItem.modelData.icon
                                size: 20
                                color: Theme.menuIcon
                            }
                            Label {
                                Layout.fillWidth: true
                                text: accountItem.modelData.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Icon {
                                visible: accountItem.modelData.key === bar.currentKey
                                name: "check"
                                size: 18
                                color: Theme.menuCheck
                            }
                        }
                    }
                    onObjectAdded: (index, object) => accountMenu.insertItem(index + 2, object)
                    onObjectRemoved: (index, object) => accountMenu.removeItem(object)
                }

                MenuSeparator {
                }

                MenuItem {
                    objectName: "navbar-logout"
                    text: "Çıkış yap"
                    height: nav.accountItemHeight
                    Accessible.name: text
                    onTriggered: {
                        accountMenu.close();
                        bar.logout();
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Icon {
                            name: "logout"
                            size: 20
                            color: Theme.dangerForeground
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Çıkış yap"
                            color: Theme.dangerForeground
                        }
                    }
                }
            }
        }
    }
}
