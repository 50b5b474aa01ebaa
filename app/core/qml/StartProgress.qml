import QtQuick
import Pelvoran.Core

// The progress while the app starts and the stored session is restored: a turning arc of plain items,
// so it can show in the first frame, before any control type is loaded.
Item {
    id: progress
    property color color: Theme.primary

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Indicator
    Accessible.name: "Oturum yükleniyor"
    Accessible.ignored: !visible

    Item {
        anchors.fill: parent

        // The upper half of a ring.
        Item {
            width: parent.width
            height: parent.height / 2
            clip: true

            Rectangle {
                width: progress.width
                height: progress.height
                radius: width / 2
                color: "transparent"
                border.width: 4
                border.color: progress.color
            }
        }

        RotationAnimator on rotation  {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: progress.visible
        }
    }
}
