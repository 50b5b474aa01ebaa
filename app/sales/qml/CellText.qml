import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The text of a list cell: plain, cut with an ellipsis after its lines; hovering shows the whole text.
Label {
    id: cell
    property bool bold: false
    property real size: 12
    property int maxLines: 3
    property bool struck: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: cell.maxLines
    elide: Text.ElideRight
    font.pixelSize: cell.size * Theme.textScale
    font.weight: cell.bold ? 600 : 400
    font.strikeout: cell.struck
    lineHeight: 1.3
    color: Theme.onSurface
    Accessible.name: text

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && cell.text.length > 0
    ToolTip.text: cell.text
    ToolTip.delay: 600
}
