import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// The full photo of a customer file, zoomed by wheel or pinch from half to five times and moved by
// dragging. A tap outside or "Kapat" closes it.
Dialog {
    id: dialog
    required property SessionController session
    required property string customerFileId
    required property string assetId

    objectName: "photo-viewer"
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 8

    PhotoZoom {
        id: zoom
        objectName: "photo-viewer-zoom"
    }

    contentItem: ColumnLayout {
        spacing: 4

        Flickable {
            id: area
            objectName: "photo-viewer-area"
            readonly property real boxWidth: Math.min(900, dialog.parent ? dialog.parent.width - 64 : 900)
            readonly property real boxHeight: (dialog.parent ? dialog.parent.height : 720) * 0.7
            Layout.preferredWidth: area.boxWidth
            Layout.preferredHeight: area.boxHeight
            clip: true
            contentWidth: Math.max(area.width, photo.width * zoom.scale)
            contentHeight: Math.max(area.height, photo.height * zoom.scale)
            boundsBehavior: Flickable.StopAtBounds
            Accessible.name: "Fotoğraf"
            Accessible.role: Accessible.Graphic

            PinchArea {
                width: area.contentWidth
                height: area.contentHeight
                onPinchStarted: zoom.beginPinch()
                onPinchUpdated: pinch => zoom.pinch(pinch.scale)

                CustomerPhotoThumbnail {
                    id: photo
                    objectName: "photo-viewer-image"
                    width: area.boxWidth
                    height: area.boxHeight
                    anchors.centerIn: parent
                    scale: zoom.scale
                    session: dialog.session
                    customerFileId: dialog.customerFileId
                    assetId: dialog.assetId
                    thumbnail: false
                    fillMode: Image.PreserveAspectFit
                }

                // Wheel turns zoom; presses and drags stay with the Flickable.
                MouseArea {
                    objectName: "photo-viewer-wheel"
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    onWheel: wheel => {
                        zoom.wheel(wheel.angleDelta.y);
                        wheel.accepted = true;
                    }
                }
            }
        }

        Button {
            objectName: "photo-viewer-close"
            Layout.alignment: Qt.AlignRight
            text: "Kapat"
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
    }
}
