import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A failed row's retry, drawn in the row's first cell of the catalogue sheet.
Button {
    id: retry
    property int row: -1
    property real rowHeight: 28

    objectName: "catalog-retry-row-" + retry.row
    flat: true
    height: retry.rowHeight - 2
    topInset: 0
    bottomInset: 0
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 12 * Theme.textScale
    Accessible.name: retry.text
}
