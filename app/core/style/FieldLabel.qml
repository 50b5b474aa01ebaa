import QtQuick
import Pelvoran.Core

// A text input's label: inside the box while it is empty and unfocused, on its top border otherwise.
Text {
    id: label
    // The text field or text area it labels.
    required property var control
    required property bool floating
    required property real restX
    required property real restY
    required property real restHeight
    property color restColor
    property color floatColor

    readonly property ThemeMetrics metrics: control.Density.metrics
    readonly property real gapStart: floating ? x - 4 : 0
    readonly property real gapWidth: floating && text.length > 0 ? width + 8 : 0

    x: floating ? metrics.fieldPaddingH : restX
    y: floating ? control.topInset - height / 2 : restY + (restHeight - height) / 2
    width: Math.min(implicitWidth, Math.max(0, control.width - 2 * metrics.fieldPaddingH))
    font.family: control.font.family
    font.pixelSize: floating ? metrics.bodySmall.size * Theme.textScale : control.font.pixelSize
    textFormat: Text.PlainText
    color: floating ? floatColor : restColor
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
