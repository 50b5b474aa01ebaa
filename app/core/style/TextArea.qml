import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

// An outlined, dense text area; its placeholder is the field's label and floats onto the border
// while the area has focus or text.
M.TextArea {
    id: control

    // Named by its label unless the view names it; not exposed while hidden.
    Accessible.name: placeholderText
    Accessible.ignored: !visible

    readonly property ThemeMetrics __metrics: Density.metrics
    // Material's parts drawn here (box, cursor) take the accent; as a fallback style Material reads no
    // global settings, so a window without RootApp's colours would show its default pink.
    M.Material.accent: Theme.primary
    readonly property bool __floating: activeFocus || length > 0 || preeditText.length > 0
    // A label needs room above the border for its floating half.
    readonly property real __labelRoom: placeholderText.length > 0 ? Math.ceil(__metrics.bodySmall.size * Theme.textScale * 0.7) : 0

    font.pixelSize: __metrics.bodyLarge.size * Theme.textScale
    padding: __metrics.fieldPaddingV
    topInset: __labelRoom
    topPadding: __labelRoom + __metrics.fieldPaddingV
    bottomPadding: __metrics.fieldPaddingV
    leftPadding: __metrics.fieldPaddingH
    rightPadding: __metrics.fieldPaddingH

    textFormat: TextEdit.PlainText
    color: enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary
    // The label below draws the placeholder.
    placeholderTextColor: "transparent"

    FieldLabel {
        id: label
        control: control
        text: control.placeholderText
        floating: control.__floating
        visible: text.length > 0 && (floating || !control.preeditText.length)
        restX: control.leftPadding
        restY: control.topPadding
        restHeight: Math.min(control.height - control.topPadding - control.bottomPadding, Math.ceil(control.font.pixelSize * 1.4))
        restColor: Theme.onSurfaceVariant
        floatColor: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38) : control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
    }

    background: FieldOutline {
        implicitHeight: control.__metrics.fieldMinHeight
        radius: control.__metrics.fieldRadius
        borderWidth: control.activeFocus ? 2 : 1
        color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12) : control.activeFocus ? Theme.primary : control.hovered ? Theme.onSurface : Theme.outline
        gapStart: label.visible ? label.gapStart : 0
        gapWidth: label.visible ? label.gapWidth : 0
    }
}
