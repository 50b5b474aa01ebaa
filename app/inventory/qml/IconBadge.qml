import QtQuick
import Pelvoran.Core

// A 56 × 56 rounded square with a 30 px icon: indigo normally, slate when muted.
Rectangle {
    id: badge
    property string iconName
    property bool muted: false

    implicitWidth: 56
    implicitHeight: 56
    radius: 10
    color: badge.muted ? "#F1F5F9" : "#EEF2FF"

    Icon {
        anchors.centerIn: parent
        name: badge.iconName
        size: 30
        color: badge.muted ? "#64748B" : "#4338CA"
    }
}
