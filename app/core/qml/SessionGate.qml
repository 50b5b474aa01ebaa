import QtQuick
import QtQuick.Controls
import Pelvoran.Core

Item {
    id: gate
    required property SessionController session
    required property MessageHost messages

    Label {
        anchors.centerIn: parent
        text: gate.session.loading ? "Yükleniyor…" : (gate.session.signedIn ? gate.session.username : "Giriş")
    }
}
