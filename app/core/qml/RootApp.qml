import QtQuick
import Pelvoran.Core

// The app's window. Its first frame is only the page colour and the start-up progress, made of plain
// items: nothing of the control style is loaded before it. Once that frame is shown the entry point
// hands over the services and the session, and the rest (AppFrame, with the gates, the sign-in or the
// workspace) is made in the background and takes the progress's place when it is complete.
Window {
    id: root
    property AppServices services
    property SessionController session

    readonly property url frameUrl: "qrc:/qt/qml/Pelvoran/Core/AppFrame.qml"

    function startFrame() {
        if (root.services && root.session && frame.status === Loader.Null)
            frame.setSource(root.frameUrl, {
                    "services": root.services,
                    "session": root.session
                });
    }

    title: "Pelvoran"
    width: 1280
    height: 720
    visible: true
    color: Theme.pageBackground

    onServicesChanged: startFrame()
    onSessionChanged: startFrame()

    StartProgress {
        anchors.centerIn: parent
        visible: frame.status !== Loader.Ready
    }

    // By URL, not by type: naming the type here would load the controls with the first frame.
    Loader {
        id: frame
        anchors.fill: parent
        asynchronous: true
    }
}
