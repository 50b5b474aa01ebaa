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
    color: badge.muted ? Theme.badgeMuted : Theme.badge

    Icon {
        anchors.centerIn: parent
        name: badge.iconName
        size: 30
        color: badge.muted ? Theme.onBadgeMuted : Theme.onBadge
    }
}
