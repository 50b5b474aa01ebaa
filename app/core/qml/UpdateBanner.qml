import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The strip above the workspace while an update is known: text and "Güncelle" in one row when there
// is room, else the text above the button.
Rectangle {
    id: banner
    property string version
    // Text and button side by side; the gate decides from the width inside the padding.
    property bool oneRow: true
    signal activated

    objectName: "update-banner"
    color: Theme.primaryContainer
    implicitHeight: layout.implicitHeight + 12

    GridLayout {
        id: layout
        x: 16
        y: 6
        width: banner.width - 32
        columns: banner.oneRow ? 2 : 1
        columnSpacing: 12
        rowSpacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Icon {
                name: "system_update"
                size: 20
                color: Theme.onPrimaryContainer
            }
            Label {
                objectName: "update-banner-text"
                Layout.fillWidth: true
                text: "Yeni güncelleme var: Pelvoran " + banner.version
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14 * Theme.textScale
                color: Theme.onPrimaryContainer
                Accessible.name: text
            }
        }
        Button {
            objectName: "update-banner-button"
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            text: "Güncelle"
            flat: true
            Accessible.name: text
            onClicked: banner.activated()
        }
    }
}
