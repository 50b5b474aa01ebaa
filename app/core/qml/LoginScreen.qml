import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// The sign-in form in a card, centred and scrollable. The server address is built in.
Rectangle {
    id: screen
    required property SessionController session

    readonly property bool wide: width >= 600
    readonly property real outerPadding: wide ? 24 : 16
    readonly property real innerPadding: wide ? 28 : 20

    color: Theme.loginBackground

    LoginForm {
        id: form
        session: screen.session
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 2 * screen.outerPadding)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
        }

        Rectangle {
            id: card
            width: Math.min(440, scroller.width - 2 * screen.outerPadding)
            height: content.implicitHeight + 2 * screen.innerPadding
            x: (scroller.width - width) / 2
            y: Math.max(screen.outerPadding, (scroller.height - height) / 2)
            radius: 12
            color: Theme.cardBackground
            border.width: 1
            border.color: Theme.cardBorder

            ColumnLayout {
                id: content
                anchors.fill: parent
                anchors.margins: screen.innerPadding
                spacing: 0

                BrandMark {
                    objectName: "login-brand"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 72
                }
                Item {
                    implicitHeight: 12
                }
                Label {
                    objectName: "login-title"
                    Layout.fillWidth: true
                    text: "Pelvoran"
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 28 * Theme.textScale
                    font.weight: Font.ExtraBold
                    color: Theme.loginTitle
                    Accessible.name: text
                    Accessible.role: Accessible.Heading
                }
                Label {
                    objectName: "login-subtitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: "Stok, satış ve cari yönetimi"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14 * Theme.textScale
                    color: Theme.loginSubtitle
                    Accessible.name: text
                }
                Item {
                    implicitHeight: 28
                }
                Label {
                    objectName: "login-error"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    visible: form.shownError.length > 0
                    text: form.shownError
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Theme.error
                    font.pixelSize: 14 * Theme.textScale
                    Accessible.name: text
                    Accessible.role: Accessible.AlertMessage
                    Accessible.ignored: !visible
                }
                LoginField {
                    id: userNameField
                    Layout.fillWidth: true
                    fieldName: "login-user-name"
                    label: "Kullanıcı adı"
                    iconName: "person"
                    errorText: form.userNameError
                    enabled: !form.busy
                    onTextChanged: form.userName = text
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                Item {
                    implicitHeight: 16
                }
                LoginField {
                    id: passwordField
                    Layout.fillWidth: true
                    fieldName: "login-password"
                    label: "Parola"
                    iconName: "lock"
                    errorText: form.passwordError
                    enabled: !form.busy
                    echoMode: form.obscurePassword ? TextInput.Password : TextInput.Normal
                    trailingName: "login-password-visibility"
                    trailingIcon: form.obscurePassword ? "visibility" : "visibility_off"
                    trailingToolTip: form.obscurePassword ? "Parolayı göster" : "Parolayı gizle"
                    onTrailingClicked: form.toggleObscurePassword()
                    onTextChanged: form.password = text
                    onAccepted: form.submit()
                }
                Item {
                    implicitHeight: 16
                }
                LoginField {
                    id: businessCodeField
                    Layout.fillWidth: true
                    fieldName: "login-business-code"
                    label: "İşletme kodu (isteğe bağlı)"
                    iconName: "business"
                    errorText: form.businessCodeError
                    enabled: !form.busy
                    onTextChanged: form.businessCode = text
                }
                Item {
                    implicitHeight: 20
                }
                Button {
                    id: submitButton
                    objectName: "login-submit"
                    Layout.fillWidth: true
                    highlighted: true
                    enabled: !form.busy
                    padding: 12
                    topInset: 0
                    bottomInset: 0
                    text: "Giriş yap"
                    font.pixelSize: 15 * Theme.textScale
                    font.weight: Font.DemiBold
                    Accessible.name: text
                    contentItem: Item {
                        implicitWidth: buttonLabel.implicitWidth
                        implicitHeight: Math.max(buttonLabel.implicitHeight, 20)
                        Label {
                            id: buttonLabel
                            anchors.centerIn: parent
                            visible: !form.busy
                            text: submitButton.text
                            font: submitButton.font
                            color: Theme.onPrimary
                        }
                        ProgressRing {
                            objectName: "login-progress"
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            strokeWidth: 2
                            color: Theme.primary
                            visible: form.busy
                        }
                    }
                    onClicked: form.submit()
                }
                Item {
                    implicitHeight: 14
                }
                Label {
                    objectName: "device-privacy-notice"
                    Layout.fillWidth: true
                    text: "Güvenlik için bu cihazın marka/modeli, işletim sistemi, uygulama sürümü ve IP adresi kaydedilir. IMEI, konum, rehber ve telefon numarası alınmaz."
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12 * Theme.textScale
                    lineHeight: 1.25
                    color: Theme.loginNote
                    Accessible.name: text
                }
            }
        }
    }
}
