import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Shows the outcome of an AsyncLoader: its content, its error with "Yeniden dene", or progress while
// nothing has arrived yet. The content component reads `value` and may call retry().
Item {
    id: section
    required property AsyncLoader loader
    property int reloadToken: 0
    property Component content
    readonly property var value: loader.value
    readonly property Item contentItem: contentLoader.item as Item
    // Once made, the content stays, hidden while a newer load runs or has failed: a view that takes
    // each answer in place keeps its delegates.
    property bool keepsContent: false
    property bool contentMade: false

    function retry() {
        section.loader.retry();
    }

    onReloadTokenChanged: section.loader.reloadToken = section.reloadToken
    Component.onCompleted: {
        section.loader.reloadToken = section.reloadToken;
        section.loader.start();
    }

    implicitWidth: section.loader.hasValue && section.contentItem ? section.contentItem.implicitWidth : 240
    implicitHeight: section.loader.hasValue && section.contentItem ? section.contentItem.implicitHeight : 160

    BusyIndicator {
        objectName: "async-progress"
        anchors.centerIn: parent
        visible: section.loader.showsProgress
        running: visible
        Accessible.name: "Yükleniyor"
        Accessible.ignored: !visible
    }

    ColumnLayout {
        objectName: "async-error"
        visible: section.loader.hasError
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12

        Icon {
            name: "cloud_off"
            size: 36
            color: Theme.mutedText
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "async-error-text"
            text: section.loader.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.name: text
        }
        Button {
            objectName: "async-retry"
            text: "Yeniden dene"
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: text
            icon.name: "refresh"
            flat: true
            onClicked: section.retry()
        }
    }

    Loader {
        id: contentLoader
        anchors.fill: parent
        active: section.contentMade || section.loader.hasValue && section.value !== undefined && section.value !== null
        visible: section.loader.hasValue
        sourceComponent: section.content
    }

    Connections {
        target: section.loader
        enabled: section.keepsContent && !section.contentMade
        function onOutcomeChanged() {
            section.contentMade = section.loader.hasValue;
        }
    }
}
