import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A placeholder text, centred, with 24 pixels of padding around it.
Item {
    id: empty
    property string text
    implicitWidth: label.implicitWidth + 48
    implicitHeight: label.implicitHeight + 48

    Label {
        id: label
        anchors.fill: parent
        anchors.margins: 24
        text: empty.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.mutedText
        Accessible.name: text
    }
}
