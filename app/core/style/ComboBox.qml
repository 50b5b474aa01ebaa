pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.impl
import QtQuick.Templates as T
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl
import Pelvoran.Core

// A drop-down in the outlined text field's look; its list uses the density's item height.
M.ComboBox {
    id: control

    readonly property ThemeMetrics __metrics: Density.metrics
    Accessible.ignored: !visible

    // As high as a text field: the drop indicator fits inside the paddings.
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    topInset: 0
    bottomInset: 0
    padding: __metrics.fieldPaddingV
    leftPadding: __metrics.fieldPaddingH + (!mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    rightPadding: __metrics.fieldPaddingH + (mirrored || !indicator || !indicator.visible ? 0 : indicator.width + spacing)
    spacing: 4
    font.pixelSize: __metrics.bodyLarge.size * Theme.textScale

    delegate: ItemDelegate {
        required property var model
        required property int index
        width: ListView.view.width
        // A list of texts has no roles: its items are the texts themselves.
        text: control.textRole ? (Array.isArray(control.model) ? model.modelData[control.textRole] : model[control.textRole]) : model.modelData
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        font.weight: control.currentIndex === index ? Font.Medium : Font.Normal
    }

    indicator: ColorImage {
        x: control.mirrored ? control.__metrics.fieldPaddingH : control.width - width - control.__metrics.fieldPaddingH
        y: control.topPadding + (control.availableHeight - height) / 2
        color: control.enabled ? Theme.onSurfaceVariant : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        source: "qrc:/qt-project.org/imports/QtQuick/Controls/Material/images/drop-indicator.png"
    }

    contentItem: T.TextField {
        // The shown choice is read under the drop-down's own name.
        Accessible.name: control.Accessible.name
        padding: 0
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse
        font: control.font
        color: control.enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        selectionColor: Theme.primary
        selectedTextColor: Theme.onPrimary
        verticalAlignment: Text.AlignVCenter
        cursorDelegate: CursorDelegate {
        }
    }

    background: Item {
        implicitWidth: 120
        implicitHeight: control.__metrics.fieldMinHeight

        FieldOutline {
            anchors.fill: parent
            radius: control.__metrics.fieldRadius
            borderWidth: control.activeFocus || control.popup.visible ? 2 : 1
            color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12) : control.activeFocus || control.popup.visible ? Theme.primary : control.hovered ? Theme.onSurface : Theme.outline
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: control.__metrics.fieldRadius
            color: Theme.onSurface
            opacity: control.enabled && !control.editable && (control.pressed || control.hovered) ? 0.06 : 0
        }
    }

    popup: T.Popup {
        id: listPopup

        // Not in the accessibility tree while closed.
        Binding {
            target: listPopup.background ? listPopup.background.parent : null
            property: "Accessible.ignored"
            value: !listPopup.visible
            when: listPopup.background !== null
        }

        y: control.height + 2
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        topPadding: 4
        bottomPadding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: M.ScrollIndicator {
            }
        }

        background: Rectangle {
            radius: 4
            color: Theme.surfaceContainer
            border.width: listShadow.drawn ? 0 : 1
            border.color: Theme.outlineVariant

            ElevationShadow {
                id: listShadow
                radius: parent.radius
                elevation: 3
                visible: control.enabled
            }
        }
    }
}
