import QtQuick
import Pelvoran.Core

// Above the session gate, so release checks run whether or not anyone is signed in: the banner while
// a newer release is known, then the gate's content in the remaining height.
Item {
    id: gate
    property AppServices services
    property MessageHost messages
    default property alias content: holder.data
    readonly property url bannerUrl: "qrc:/qt/qml/Pelvoran/Core/UpdateBanner.qml"

    UpdateGateState {
        id: updates
        objectName: "update-gate-state"
        services: gate.services
        messages: gate.messages
    }

    // By URL, not by type: the banner's controls load only once a newer release is known, so the
    // window's frame and the sign-in form show without the control style.
    Loader {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        active: updates.hasUpdate
        source: gate.bannerUrl
        // The loader's item is not typed, and the release a variant map: the linter knows neither.
        // qmllint disable property type
        height: item ? item.implicitHeight : 0
        onLoaded: {
            item.version = Qt.binding(() => updates.hasUpdate ? updates.update.version : "");
            item.oneRow = Qt.binding(() => updates.bannerInOneRow(banner.width - 32, Theme.textScale));
            item.activated.connect(updates.openDialog);
        }
        // qmllint enable property type
    }

    Item {
        id: holder
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: banner.bottom
        anchors.bottom: parent.bottom
    }
}
