import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Stands for a section whose page is not part of this build.
Item {
    id: placeholder
    property SessionController session
    property MessageHost messages
    property string title

    objectName: "page-placeholder"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: placeholder.title
        }
        EmptyStateText {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: "Bu bölüm henüz kullanıma açılmadı."
        }
    }
}
