import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// One sale line's code over its glass.
Column {
    id: cell
    required property var line
    spacing: 2
    CellText {
        width: cell.width
        text: cell.line.code
        bold: true
    }
    CellText {
        width: cell.width
        text: cell.line.detail
        size: 11
        maxLines: 2
    }
}
