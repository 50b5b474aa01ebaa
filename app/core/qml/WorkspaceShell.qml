import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The signed-in workspace: a navigation bar (top when wide, bottom when compact) and the page of the
// selected section, made anew on every section switch.
Item {
    id: shell
    required property SessionController session
    required property MessageHost messages

    readonly property WorkspaceShellModel model: shellModel

    WorkspaceShellModel {
        id: shellModel
        session: shell.session
        messages: shell.messages
        windowWidth: shell.Window.width > 0 ? shell.Window.width : shell.width
        windowHeight: shell.Window.height > 0 ? shell.Window.height : shell.height
        // The linter types Qt.inputMethod as a plain QObject.
        // qmllint disable type
        keyboardOpen: Qt.inputMethod.visible
        // qmllint enable type
        onPageChanged: shell.loadPage()
    }

    function loadPage() {
        page.source = "";
        const properties = Object.assign({
                "session": shell.session,
                "messages": shell.messages
            }, shellModel.pageProperties);
        page.setSource(shellModel.pageUrl, properties);
    }

    Component.onCompleted: {
        shellModel.start();
        shell.loadPage();
    }

    Binding {
        target: shell.messages
        property: "bottomOffset"
        value: bottomBar.item ? (bottomBar.item as Item).height : 0
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: topBar
            Layout.fillWidth: true
            active: shellModel.showTopBar
            visible: active
            sourceComponent: TopNavigation {
                entries: shellModel.menuEntries
                currentKey: shellModel.currentPage
                userName: shellModel.userName
                locationName: shellModel.locationName
                onSelect: key => shellModel.selectPage(key)
                onLogout: shellModel.logoutFromMenu()
            }
        }

        Item {
            id: content
            objectName: "workspace-content"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            WorkspaceDensityTheme {
                anchors.fill: parent

                WorkspaceMinimumSize {
                    anchors.fill: parent

                    Loader {
                        id: page
                        anchors.fill: parent
                    }
                }
            }
        }

        Loader {
            id: bottomBar
            Layout.fillWidth: true
            active: shellModel.showBottomBar
            visible: active
            sourceComponent: MobileNavigation {
                entries: shellModel.menuEntries
                currentKey: shellModel.currentPage
                userName: shellModel.userName
                locationName: shellModel.locationName
                onSelect: key => shellModel.selectPage(key)
                onLogout: shellModel.logoutFromMenu()
            }
        }
    }
}
