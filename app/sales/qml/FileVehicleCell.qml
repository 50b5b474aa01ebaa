import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The vehicle over its plate (or the counter sale's words).
Column {
    id: cell
    required property var file
    spacing: 2

    CellText {
        width: cell.width
        text: cell.file.vehicle
        bold: true
        maxLines: 2
    }
    CellText {
        width: cell.width
        text: cell.file.plate
        maxLines: 2
    }
}
