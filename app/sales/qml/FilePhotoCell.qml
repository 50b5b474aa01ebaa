import QtQuick
import QtQuick.Controls
import Pelvoran.Core
import Pelvoran.Sales

// The photo, the shop time the file was opened, and "Devreden" when it comes from an earlier day.
Column {
    id: cell
    required property var file
    property SessionController session
    signal photoTapped

    spacing: 4

    CustomerPhotoThumbnail {
        objectName: cell.file.photoId.length > 0 ? "customer-photo-" + cell.file.id : ""
        width: 64
        height: 44
        session: cell.session
        customerFileId: cell.file.id
        assetId: cell.file.photoId
        thumbnail: true
        placeholderIcon: cell.file.placeholderIcon
        onTapped: cell.photoTapped()
        HoverHandler {
            id: photoHover
            enabled: cell.file.photoId.length > 0
        }
        ToolTip.visible: photoHover.hovered
        ToolTip.text: "Fotoğrafı büyüt"
        ToolTip.delay: 500
    }
    CellText {
        objectName: "file-time-" + cell.file.id
        text: cell.file.time
        size: 11
        maxLines: 1
    }
    CellText {
        objectName: "file-carried-over-" + cell.file.id
        visible: cell.file.carriedOver
        text: "Devreden"
        size: 10
        maxLines: 1
        color: Theme.mutedText
    }
}
