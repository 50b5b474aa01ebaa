import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The business's signed-in sessions; "Kapat" ends one on the server and the list is read again.
Dialog {
    id: dialog
    property SessionController session

    objectName: "active-sessions-dialog"
    title: "Aktif oturumlar"
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape

    ActiveSessionsModel {
        id: sessions
        session: dialog.session
    }

    contentItem: Item {
        implicitWidth: 520
        implicitHeight: 350
        ColumnLayout {
            anchors.fill: parent
            spacing: 8

            AsyncSection {
                Layout.fillWidth: true
                Layout.fillHeight: true
                loader: sessions.sessions
                content: Component {
                    ListView {
                        objectName: "active-sessions-list"
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: sessions.rows
                        ScrollBar.vertical: ScrollBar {
                        }
                        delegate: RowLayout {
                            id: row
                            required property var modelData
                            required property int index
                            width: ListView.view.width
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                Layout.bottomMargin: 6
                                spacing: 2
                                Label {
                                    objectName: "active-session-title-" + row.index
                                    Layout.fillWidth: true
                                    text: row.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    Accessible.name: text
                                }
                                Label {
                                    objectName: "active-session-subtitle-" + row.index
                                    Layout.fillWidth: true
                                    text: row.modelData.subtitle
                                    textFormat: Text.PlainText
                                    color: Theme.onSurfaceVariant
                                    Accessible.name: text
                                }
                            }
                            Button {
                                objectName: "active-session-revoke-" + row.index
                                text: "Kapat"
                                flat: true
                                enabled: !sessions.busy
                                Accessible.name: text
                                onClicked: sessions.revoke(row.index)
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + dialog.Density.metrics.dialogActionsTop + dialog.Density.metrics.dialogActionsBottom

        RowLayout {
            id: buttons
            anchors.fill: parent
            anchors.leftMargin: dialog.Density.metrics.dialogActionsLeft
            anchors.rightMargin: dialog.Density.metrics.dialogActionsRight
            anchors.topMargin: dialog.Density.metrics.dialogActionsTop
            anchors.bottomMargin: dialog.Density.metrics.dialogActionsBottom
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "active-sessions-ok"
                text: "Tamam"
                flat: true
                Accessible.name: text
                onClicked: dialog.close()
            }
        }
    }
}
