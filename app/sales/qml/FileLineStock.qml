import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// Where one sale line's glass left from.
Column {
    id: cell
    required property var line
    spacing: 2
    CellText {
        visible: !cell.line.hasStock
        width: cell.width
        text: "Raf bilgisi yok"
        color: Theme.mutedText
    }
    CellText {
        visible: cell.line.hasStock
        width: cell.width
        text: cell.line.warehouse || ""
        bold: true
        maxLines: 2
    }
    CellText {
        visible: cell.line.hasStock
        width: cell.width
        text: cell.line.rack || ""
        size: 11
    }
    CellText {
        visible: cell.line.hasStock
        width: cell.width
        text: cell.line.onRack || ""
        size: 11
        color: cell.line.onRackColor || Theme.onRackText
    }
}
