import QtQuick
import Pelvoran.Core

// Above the session gate, so release checks run whether or not anyone is signed in: the banner while
// a newer release is known, then the gate's content in the remaining height.
Item {
    id: gate
    property AppServices services
    property MessageHost messages
    default property alias content: holder.data

    UpdateGateState {
        id: updates
        objectName: "update-gate-state"
        services: gate.services
        messages: gate.messages
    }

    UpdateBanner {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: updates.hasUpdate
        height: visible ? implicitHeight : 0
        // The linter knows no keys of a variant map.
        // qmllint disable type
        version: updates.hasUpdate ? updates.update.version : ""
        // qmllint enable type
        oneRow: updates.bannerInOneRow(width - 32, Theme.textScale)
        onActivated: updates.openDialog()
    }

    Item {
        id: holder
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: banner.bottom
        anchors.bottom: parent.bottom
    }
}
