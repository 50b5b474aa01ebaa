import QtQuick
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// Everything the window shows once the app has started: the release checks above the session gate
// (or, without usable protected storage, why no one can sign in) and the window's snack bar. Nothing
// here names a control type: the control style loads once the sign-in form or the workspace asks.
Item {
    id: frame
    required property AppServices services
    required property SessionController session

    readonly property url controlColoursUrl: "qrc:/qt/qml/Pelvoran/Core/ControlColours.qml"
    readonly property url storageErrorUrl: "qrc:/qt/qml/Pelvoran/Core/StorageErrorScreen.qml"

    // Loads the controls' colours: in the background, or at once when a view with controls is about
    // to be made (an asynchronous load in progress then completes at once).
    function wantControls(now) {
        if (now)
            controlColours.asynchronous = false;
        controlColours.active = true;
    }

    function syncStorageError() {
        if (!storageErrorScreen.active) {
            storageErrorScreen.source = "";
        } else if (storageErrorScreen.status === Loader.Null) {
            frame.wantControls(true);
            storageErrorScreen.setSource(frame.storageErrorUrl, {
                    "services": frame.services
                });
        }
    }

    Loader {
        id: controlColours
        active: false
        asynchronous: true
        source: frame.controlColoursUrl
    }

    MessageHost {
        id: messageHost
        // The clock is an interface QML only passes on: the linter knows no type of it.
        // qmllint disable type
        clock: frame.services.clock
        // qmllint enable type
    }

    UpdateGate {
        anchors.fill: parent
        services: frame.services
        messages: messageHost

        // While the storage check runs, the start-up progress stays.
        StartProgress {
            anchors.centerIn: parent
            visible: !frame.services.storageReady && frame.services.storageError === ""
        }

        // No sign-in on storage that would forget the session, the device key and the journal. The gate
        // is made while the check runs, so its sign-in form can be made meanwhile; it opens on the answer.
        Loader {
            anchors.fill: parent
            active: frame.services.storageError === ""
            visible: frame.services.storageReady
            sourceComponent: SessionGate {
                session: frame.session
                messages: messageHost
                storageReady: frame.services.storageReady
                onControlsWanted: now => frame.wantControls(now)
            }
        }

        // Made only when needed, which is seldom; by URL, as it shows controls.
        Loader {
            id: storageErrorScreen
            anchors.fill: parent
            active: frame.services.storageError !== ""
            onActiveChanged: frame.syncStorageError()
            Component.onCompleted: frame.syncStorageError()
        }
    }

    SnackBar {
        z: 100
        messages: messageHost
    }
}
