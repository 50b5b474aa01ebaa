import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// An outlined text field of the sign-in form: a floating label, an icon before the text, an optional
// button after it and the field's validation message under it.
ColumnLayout {
    id: field
    property string fieldName
    property string label
    property string iconName
    property string errorText
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias input: input
    // An icon button after the text (e.g. show or hide the password); none when trailingIcon is empty.
    property string trailingIcon
    property string trailingToolTip
    property string trailingName

    readonly property color errorColor: Theme.error
    readonly property bool floating: input.activeFocus || input.text.length > 0

    signal accepted
    signal trailingClicked

    spacing: 4

    TextField {
        id: input
        objectName: field.fieldName
        Layout.fillWidth: true
        implicitHeight: 52
        leftPadding: 46
        rightPadding: field.trailingIcon.length > 0 ? 48 : 14
        topPadding: 14
        bottomPadding: 14
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 15 * Theme.textScale
        color: enabled ? Theme.loginFieldLabel : Theme.loginFieldLabelDisabled
        selectByMouse: true
        passwordCharacter: "•"
        Accessible.name: field.label
        Accessible.description: field.errorText
        onAccepted: field.accepted()

        background: Rectangle {
            radius: 8
            color: input.enabled ? Theme.loginField : Theme.loginFieldDisabled
            border.width: input.activeFocus ? 2 : 1
            border.color: field.errorText.length > 0 ? field.errorColor : input.activeFocus ? Theme.primary : Theme.loginFieldBorder
        }

        Icon {
            name: field.iconName
            size: 20
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            color: field.errorText.length > 0 ? field.errorColor : input.activeFocus ? Theme.primary : Theme.loginFieldIdle
        }

        // The label sits in the field while it is empty and rests on its border otherwise.
        Label {
            id: floatingLabel
            text: field.label
            x: field.floating ? 12 : 46
            y: field.floating ? -height / 2 : (input.height - height) / 2
            leftPadding: field.floating ? 4 : 0
            rightPadding: field.floating ? 4 : 0
            font.pixelSize: (field.floating ? 12 : 15) * Theme.textScale
            color: field.errorText.length > 0 ? field.errorColor : input.activeFocus ? Theme.primary : Theme.loginFieldIdle
            background: Rectangle {
                color: field.floating ? (input.enabled ? Theme.loginField : Theme.loginFieldDisabled) : "transparent"
            }
            Accessible.ignored: true
        }

        ToolButton {
            objectName: field.trailingName
            visible: field.trailingIcon.length > 0
            enabled: input.enabled
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            padding: 8
            focusPolicy: Qt.NoFocus
            contentItem: Icon {
                name: field.trailingIcon
                size: 20
                color: parent.enabled ? Theme.loginFieldTrailingIcon : Theme.loginFieldTrailingIconDisabled
            }
            ToolTip.visible: hovered
            ToolTip.text: field.trailingToolTip
            ToolTip.delay: 500
            Accessible.name: field.trailingToolTip
            Accessible.role: Accessible.Button
            onClicked: field.trailingClicked()
        }
    }

    Label {
        objectName: field.fieldName + "-error"
        Layout.fillWidth: true
        Layout.leftMargin: 14
        visible: field.errorText.length > 0
        text: field.errorText
        color: field.errorColor
        font.pixelSize: 12 * Theme.textScale
        wrapMode: Text.WordWrap
        Accessible.name: text
    }
}
