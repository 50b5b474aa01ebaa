import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The status chip in the status colour, and the documents still awaited.
Column {
    id: cell
    required property var file
    spacing: 4

    Rectangle {
        objectName: "file-status-" + cell.file.id
        readonly property color statusColor: cell.file.statusColor
        width: Math.min(cell.width, chipText.implicitWidth + 14)
        height: chipText.implicitHeight + 10
        radius: 8
        color: Qt.rgba(statusColor.r, statusColor.g, statusColor.b, 0.10)
        CellText {
            id: chipText
            objectName: "file-status-label-" + cell.file.id
            x: 7
            y: 5
            width: Math.min(implicitWidth, cell.width - 14)
            text: cell.file.statusLabel
            bold: true
            size: 11
            maxLines: 2
            color: cell.file.statusColor
        }
    }
    CellText {
        objectName: "file-documents-" + cell.file.id
        visible: cell.file.pendingDocuments
        text: "Fatura · Slip"
        size: 10.5
        color: Theme.documentsText
    }
}
