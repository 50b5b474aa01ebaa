import QtQuick
import Pelvoran.Core

// The window's transient message, fed by its MessageHost; a click dismisses it early.
Item {
    id: bar
    required property MessageHost messages
    // The last text stays while the bar fades out.
    property string shownText

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.bottomMargin: bar.messages.bottomOffset + 16
    height: card.height
    visible: opacity > 0
    opacity: bar.messages.showing ? 1 : 0
    Behavior on opacity  {
        NumberAnimation {
            duration: 150
        }
    }

    Connections {
        target: bar.messages
        function onCurrentChanged() {
            if (bar.messages.current.length > 0)
                bar.shownText = bar.messages.current;
        }
    }

    Rectangle {
        id: card
        objectName: "snack-bar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(bar.width - 32, Math.max(288, text.implicitWidth + 32), 600)
        height: text.implicitHeight + 28
        radius: 6
        color: Theme.snackBar
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text.text
        Accessible.ignored: !visible

        Text {
            id: text
            objectName: "snack-bar-text"
            anchors.fill: parent
            anchors.margins: 14
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: bar.shownText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.onSnackBar
            font.pixelSize: Density.metrics.bodyMedium.size * Theme.textScale
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            anchors.fill: parent
            enabled: bar.messages.showing
            onClicked: bar.messages.dismiss()
        }
    }
}
