import QtQuick
import QtQuick.Controls
import Pelvoran.Core
import Pelvoran.Sales

// One asset of a customer file as an image in a rounded box, or a placeholder: the given icon
// without an asset, a photo icon while loading, a refresh icon after a failure (a tap loads again),
// a broken-image icon for bytes that are no image.
Item {
    id: box
    property SessionController session
    property string customerFileId
    property string assetId
    property bool thumbnail: true
    property int fillMode: Image.PreserveAspectCrop
    property string placeholderIcon: "directions_car"
    readonly property alias loader: photo
    // A tap on a shown image (the failed state's tap reloads instead).
    signal tapped

    implicitWidth: 160
    implicitHeight: 110

    CustomerPhotoLoader {
        id: photo
        objectName: box.objectName.length > 0 ? box.objectName + "-loader" : ""
        session: box.session
        customerFileId: box.customerFileId
        assetId: box.assetId
        thumbnail: box.thumbnail
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.photoPlaceholder
        visible: photo.status !== CustomerPhotoLoader.Ready
        Icon {
            objectName: box.objectName.length > 0 ? box.objectName + "-icon" : ""
            anchors.centerIn: parent
            size: Math.max(16, Math.min(36, Math.min(box.width, box.height) * 0.45))
            color: Theme.onPhotoPlaceholder
            name: photo.status === CustomerPhotoLoader.Loading ? "photo" : photo.status === CustomerPhotoLoader.Failed ? "refresh" : photo.status === CustomerPhotoLoader.Undecodable ? "broken_image" : box.placeholderIcon
        }
    }

    Image {
        objectName: box.objectName.length > 0 ? box.objectName + "-image" : ""
        anchors.fill: parent
        visible: photo.status === CustomerPhotoLoader.Ready
        source: photo.source
        fillMode: box.fillMode
        cache: false
        clip: true
        smooth: true
        Accessible.ignored: true
    }

    MouseArea {
        anchors.fill: parent
        enabled: photo.status === CustomerPhotoLoader.Failed || photo.status === CustomerPhotoLoader.Ready
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: photo.status === CustomerPhotoLoader.Failed ? photo.reload() : box.tapped()
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: photo.status === CustomerPhotoLoader.Failed ? "Fotoğraf yüklenemedi, yeniden dene" : photo.status === CustomerPhotoLoader.Ready ? "Fotoğraf" : "Fotoğraf yok"
    Accessible.onPressAction: photo.status === CustomerPhotoLoader.Failed ? photo.reload() : box.tapped()
}
