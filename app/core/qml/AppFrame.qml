import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// Everything the window shows once the app has started: the release checks above the session gate
// (or, without usable protected storage, why no one can sign in) and the window's snack bar.
Item {
    id: frame
    required property AppServices services
    required property SessionController session

    // Material's own colours for the controls it still draws, for everything in the window: here for
    // what lies inside the frame, on the window for popups placed straight in its overlay.
    M.Material.theme: M.Material.Light
    M.Material.primary: Theme.primary
    M.Material.accent: Theme.primary
    M.Material.foreground: Theme.onSurface
    Component.onCompleted: {
        const window = frame.Window.window;
        window.M.Material.theme = M.Material.Light;
        window.M.Material.primary = Theme.primary;
        window.M.Material.accent = Theme.primary;
        window.M.Material.foreground = Theme.onSurface;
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

        // No sign-in on storage that would forget the session, the device key and the journal.
        Loader {
            anchors.fill: parent
            active: frame.services.storageReady
            sourceComponent: SessionGate {
                session: frame.session
                messages: messageHost
            }
        }

        // Made only when needed, which is seldom.
        Loader {
            anchors.fill: parent
            active: frame.services.storageError !== ""
            sourceComponent: StorageErrorScreen {
                services: frame.services
            }
        }
    }

    SnackBar {
        z: 100
        messages: messageHost
    }
}
