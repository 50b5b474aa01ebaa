pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Pelvoran.Core
import "clicks.js" as Clicks

// Filled when highlighted, a text button when flat, else an elevated button; sizes from the density.
// An icon beside the text is named by icon.name, a glyph of the theme's icon font.
M.Button {
    id: control

    // Named by its text unless the view names it, not exposed while hidden; the accessible press does
    // what a click does (the toolkit's own press action does nothing).
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: Clicks.click(control)

    readonly property ThemeMetrics __metrics: Density.metrics
    readonly property bool __filled: highlighted && !flat
    readonly property bool __elevated: !flat && !highlighted && !(checkable && checked)
    // The text's and the icon's colour while enabled is the palette's button text, which a view sets
    // for a destructive action; disabled is the same for every button.
    palette.buttonText: __filled ? Theme.onPrimary : (checkable && checked && !flat) ? Theme.onSecondaryContainer : Theme.primary
    readonly property color __foreground: !enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38) : palette.buttonText
    readonly property color __background: flat ? "transparent" : !enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12) : __filled ? Theme.primary : checkable && checked ? Theme.secondaryContainer : Theme.surfaceContainerLow
    // The label's own line height, not the font's, sets the content height of a plain button.
    readonly property real __labelHeight: Math.ceil(__metrics.labelLarge.size * Theme.textScale * __metrics.labelLarge.lineHeight)

    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, ((contentItem as IconText)?.iconText === true ? Math.max(text.length > 0 && display !== AbstractButton.IconOnly ? __labelHeight : 0, icon.source.toString().length > 0 || icon.name.length > 0 ? icon.height : 0) : implicitContentHeight) + topPadding + bottomPadding)

    topInset: __metrics.buttonInset
    bottomInset: __metrics.buttonInset
    leftInset: 0
    rightInset: 0
    padding: __metrics.buttonPaddingV
    topPadding: __metrics.buttonInset + __metrics.buttonPaddingV
    bottomPadding: __metrics.buttonInset + __metrics.buttonPaddingV
    leftPadding: flat ? Math.min(12, __metrics.buttonPaddingH) : __metrics.buttonPaddingH
    rightPadding: leftPadding
    spacing: 8

    font.pixelSize: __metrics.labelLarge.size * Theme.textScale
    font.weight: __metrics.labelLarge.weight
    font.capitalization: Font.MixedCase

    icon.width: __metrics.buttonIconSize
    icon.height: __metrics.buttonIconSize
    icon.color: __foreground

    contentItem: IconText {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.__foreground
    }

    background: Rectangle {
        implicitWidth: control.__metrics.buttonMinWidth
        implicitHeight: control.__metrics.buttonMinHeight
        radius: Math.min(control.__metrics.buttonRadius, height / 2)
        color: control.__background
        border.width: control.__elevated && control.enabled && !shadow.drawn ? 1 : 0
        border.color: Theme.outlineVariant

        ElevationShadow {
            id: shadow
            radius: parent.radius
            elevation: control.down ? 2 : 1
            visible: control.enabled && control.__elevated
        }

        Ripple {
            clipRadius: parent.radius
            width: parent.width
            height: parent.height
            pressed: control.pressed
            anchor: control
            active: control.enabled && (control.down || control.visualFocus || control.hovered)
            color: Qt.rgba(control.__foreground.r, control.__foreground.g, control.__foreground.b, 0.12)
        }
    }

    // The keyboard focus, marked the same on every control.
    FocusFrame {
        anchors.fill: control.background
        shown: control.visualFocus
    }
}
