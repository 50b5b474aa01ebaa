pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Phone numbers as rows of a country code box and a number box. text is the stored list the form
// shares (numbers joined by ","); validate() is the form's check on save.
ColumnLayout {
    id: field
    property alias text: rows.text
    property string label
    property alias maxRows: rows.maxRows
    // Automation keys of the rows: keyPrefix + "-code-0", "-number-0", "-remove-0", "-add".
    property string keyPrefix: objectName.length > 0 ? objectName : "phone"

    function validate() {
        return rows.validate();
    }

    spacing: 6

    PhoneListModel {
        id: rows
    }

    Label {
        visible: field.label.length > 0
        text: field.label
        font.bold: true
        Layout.fillWidth: true
        Accessible.name: text
    }

    Repeater {
        model: rows

        delegate: RowLayout {
            id: row
            required property int index
            required property string code
            required property string number
            required property string codeError
            required property string numberError
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.preferredWidth: 72
                Layout.fillWidth: false
                Layout.alignment: Qt.AlignTop
                spacing: 2
                TextField {
                    id: codeBox
                    objectName: field.keyPrefix + "-code-" + row.index
                    Layout.fillWidth: true
                    enabled: field.enabled
                    placeholderText: "Ülke"
                    leftPadding: plus.x + plus.width + 2
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator {
                        regularExpression: /[0-9]{0,3}/
                    }
                    Accessible.name: "Ülke"
                    Component.onCompleted: text = row.code
                    onTextChanged: rows.setCode(row.index, text)

                    Label {
                        id: plus
                        x: codeBox.Density.metrics.fieldPaddingH
                        y: codeBox.topPadding + (codeBox.height - codeBox.topPadding - codeBox.bottomPadding - height) / 2
                        text: "+"
                        font: codeBox.font
                        color: codeBox.color
                    }
                }
                Label {
                    visible: row.codeError.length > 0
                    text: row.codeError
                    color: Theme.error
                    font.pixelSize: Density.metrics.bodySmall.size * Theme.textScale
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                TextField {
                    id: numberBox
                    objectName: field.keyPrefix + "-number-" + row.index
                    Layout.fillWidth: true
                    enabled: field.enabled
                    placeholderText: "Numara"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    selectByMouse: true
                    Accessible.name: "Numara"
                    Component.onCompleted: text = row.number
                    onTextChanged: rows.setNumber(row.index, text)

                    PhoneInputFormatter {
                        countryCode: codeBox.text
                    }
                }
                Label {
                    objectName: field.keyPrefix + "-error-" + row.index
                    visible: row.numberError.length > 0
                    text: row.numberError
                    color: Theme.error
                    font.pixelSize: Density.metrics.bodySmall.size * Theme.textScale
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
            }

            ToolButton {
                objectName: field.keyPrefix + "-remove-" + row.index
                visible: rows.count > 1
                enabled: field.enabled
                Layout.alignment: Qt.AlignTop
                ToolTip.visible: hovered
                ToolTip.text: "İletişim alanını kaldır"
                Accessible.name: "İletişim alanını kaldır"
                contentItem: Icon {
                    name: "remove_circle"
                    color: parent.enabled ? Theme.onSurfaceVariant : Theme.outline
                }
                onClicked: rows.removeRow(row.index)
            }
        }
    }

    Button {
        objectName: field.keyPrefix + "-add"
        visible: rows.canAddRow
        enabled: field.enabled
        flat: true
        text: "Telefon Ekle"
        Accessible.name: text
        Layout.alignment: Qt.AlignLeft
        icon.name: "add"
        onClicked: rows.addRow()
    }
}
