import QtQuick
import Pelvoran.Core

// An outlined text field of the sign-in form: a floating label, an icon before the text, an optional
// button after it and the field's validation message under it. Plain items only, so the sign-in
// screen shows without loading the control style.
Column {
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
    readonly property color accent: field.errorText.length > 0 ? field.errorColor : input.activeFocus ? Theme.primary : Theme.loginFieldIdle

    signal accepted
    signal trailingClicked

    spacing: 4

    Item {
        width: field.width
        height: 52

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: input.enabled ? Theme.loginField : Theme.loginFieldDisabled
            border.width: input.activeFocus ? 2 : 1
            border.color: field.errorText.length > 0 ? field.errorColor : input.activeFocus ? Theme.primary : Theme.loginFieldBorder
        }

        TextInput {
            id: input
            objectName: field.fieldName
            anchors.fill: parent
            leftPadding: 46
            rightPadding: field.trailingIcon.length > 0 ? 48 : 14
            topPadding: 14
            bottomPadding: 14
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            activeFocusOnTab: true
            selectByMouse: true
            font.pixelSize: 15 * Theme.textScale
            color: enabled ? Theme.loginFieldLabel : Theme.loginFieldLabelDisabled
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary
            passwordCharacter: "•"
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            Accessible.description: field.errorText
            // No Accessible.passwordEdit here: the input states it from its echo mode, and in Qt 6.4
            // stating it in QML empties the accessible name for good.
            onAccepted: field.accepted()
        }

        Icon {
            name: field.iconName
            size: 20
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            color: field.accent
        }

        // The label sits in the field while it is empty and rests on its border otherwise.
        Rectangle {
            x: field.floating ? 12 : 46
            y: field.floating ? -height / 2 : (parent.height - height) / 2
            width: floatingLabel.implicitWidth + (field.floating ? 8 : 0)
            height: floatingLabel.implicitHeight
            color: field.floating ? (input.enabled ? Theme.loginField : Theme.loginFieldDisabled) : "transparent"

            Text {
                id: floatingLabel
                anchors.centerIn: parent
                text: field.label
                textFormat: Text.PlainText
                font.pixelSize: (field.floating ? 12 : 15) * Theme.textScale
                color: field.accent
                Accessible.ignored: true
            }
        }

        PlainIconButton {
            objectName: field.trailingName
            visible: field.trailingIcon.length > 0
            enabled: input.enabled
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: field.trailingIcon
            toolTipText: field.trailingToolTip
            iconColor: enabled ? Theme.loginFieldTrailingIcon : Theme.loginFieldTrailingIconDisabled
            onClicked: field.trailingClicked()
        }
    }

    Text {
        objectName: field.fieldName + "-error"
        x: 14
        width: field.width - 14
        visible: field.errorText.length > 0
        text: field.errorText
        textFormat: Text.PlainText
        color: field.errorColor
        font.pixelSize: 12 * Theme.textScale
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }
}
