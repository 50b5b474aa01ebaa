import QtQuick
import Pelvoran.Core

// An asynchronous Loader creates this file's components, which a bound component (pragma
// ComponentBehavior: Bound) forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// What the user sees by the session's state: progress while restoring, the sign-in form when nobody
// is signed in, the workspace when someone is. Up to the form nothing here needs the control style;
// once the form shows, the workspace's types load in the background while the user types.
Item {
    id: gate
    required property SessionController session
    required property MessageHost messages

    // Until the protected storage has answered the gate only makes its first sign-in form.
    property bool storageReady: true
    // Whether it has begun the session's restore, which it then ends on its destruction.
    property bool opened: false
    // Set once the gate is complete: the form is made on its own from then on, so a frame made with the
    // gate need not wait for it, nor a workspace restored meanwhile.
    property bool made: false

    readonly property url workspaceUrl: "qrc:/qt/qml/Pelvoran/Core/WorkspaceShell.qml"
    readonly property bool restoring: gate.session.loading
    readonly property bool showWorkspace: !gate.session.loading && gate.session.signedIn
    readonly property bool formShown: gate.opened && !gate.session.loading && login.status === Loader.Ready
    // The progress stays until the sign-in form, made in the background, can take its place.
    readonly property bool settling: gate.restoring || (login.active && !gate.formShown)
    // Only its types: kept so they stay loaded for when someone signs in.
    property Component workspaceTypes

    // The views from here on need the controls: now (the workspace), or soon (the form is shown).
    signal controlsWanted(bool now)

    function syncWorkspace() {
        if (gate.showWorkspace) {
            gate.controlsWanted(true);
            workspace.setSource(gate.workspaceUrl, {
                    "session": gate.session,
                    "messages": gate.messages
                });
        } else {
            workspace.source = "";
        }
    }

    function open() {
        if (gate.storageReady && !gate.opened) {
            gate.opened = true;
            gate.session.beginRestore();
        }
    }

    onStorageReadyChanged: open()
    onShowWorkspaceChanged: syncWorkspace()
    onFormShownChanged: {
        if (gate.formShown) {
            gate.controlsWanted(false);
            if (!gate.workspaceTypes)
                gate.workspaceTypes = Qt.createComponent(gate.workspaceUrl, Component.Asynchronous);
        }
    }
    Component.onCompleted: {
        gate.made = true;
        open();
        syncWorkspace();
    }
    Component.onDestruction: {
        if (gate.opened)
            gate.session.release();
    }

    Rectangle {
        anchors.fill: parent
        visible: gate.settling
        color: Theme.pageBackground

        StartProgress {
            objectName: "session-restoring"
            anchors.centerIn: parent
        }
    }

    Loader {
        id: login
        // Made anew each time nobody is signed in, so its inputs start empty; the first one while the
        // storage check and the restore run, dropped if the restore signs someone in.
        active: gate.made && !gate.session.signedIn
        asynchronous: true
        // Outside the scene until shown: nothing, the accessibility tree included, finds a form being
        // made or waiting behind the progress.
        parent: gate.formShown ? gate : null
        width: gate.width
        height: gate.height
        sourceComponent: LoginScreen {
            session: gate.session
        }
    }

    Loader {
        id: workspace
        anchors.fill: parent
        visible: gate.showWorkspace
    }

    Text {
        objectName: "workspace-unavailable"
        anchors.centerIn: parent
        visible: gate.showWorkspace && workspace.status === Loader.Error
        text: "Çalışma alanı açılamadı."
        textFormat: Text.PlainText
        font.pixelSize: Density.metrics.bodyMedium.size * Theme.textScale
        color: Theme.startupMessage
        Accessible.name: text
        Accessible.ignored: !visible
    }
}
