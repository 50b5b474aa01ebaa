import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// One sale line's list price struck through when it was discounted, its net price and the discount.
Column {
    id: cell
    required property var line
    property string keyPrefix
    spacing: 2
    CellText {
        objectName: cell.keyPrefix.length > 0 ? cell.keyPrefix + "-list-price" : ""
        visible: cell.line.discounted
        width: cell.width
        text: cell.line.listPrice
        struck: true
        size: 11
        maxLines: 2
        color: Theme.struckText
    }
    CellText {
        width: cell.width
        text: cell.line.unitPrice
        bold: true
        maxLines: 1
    }
    CellText {
        objectName: cell.keyPrefix.length > 0 ? cell.keyPrefix + "-discount" : ""
        width: cell.width
        text: cell.line.discount
        size: 10.5
        maxLines: 1
        color: Theme.mutedText
    }
}
