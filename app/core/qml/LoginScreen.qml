import QtQuick
import Pelvoran.Core

// The sign-in form in a card, centred and scrollable. The server address is built in. Plain items
// only: the form is the first thing most starts show, and it shows before the control style is loaded.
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

            Column {
                id: content
                x: screen.innerPadding
                y: screen.innerPadding
                width: card.width - 2 * screen.innerPadding
                spacing: 0

                BrandMark {
                    objectName: "login-brand"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 72
                    height: 72
                }
                Item {
                    width: 1
                    height: 12
                }
                Text {
                    objectName: "login-title"
                    width: content.width
                    text: "Pelvoran"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 28 * Theme.textScale
                    font.weight: Font.ExtraBold
                    color: Theme.loginTitle
                    Accessible.name: text
                    Accessible.role: Accessible.Heading
                }
                Item {
                    width: 1
                    height: 4
                }
                Text {
                    objectName: "login-subtitle"
                    width: content.width
                    text: "Stok, satış ve cari yönetimi"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14 * Theme.textScale
                    color: Theme.loginSubtitle
                    Accessible.name: text
                }
                Item {
                    width: 1
                    height: 28
                }
                Text {
                    objectName: "login-error"
                    width: content.width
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
                Item {
                    width: 1
                    height: 16
                    visible: form.shownError.length > 0
                }
                LoginField {
                    id: userNameField
                    width: content.width
                    fieldName: "login-user-name"
                    label: "Kullanıcı adı"
                    iconName: "person"
                    errorText: form.userNameError
                    enabled: !form.busy
                    onTextChanged: form.userName = text
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                Item {
                    width: 1
                    height: 16
                }
                LoginField {
                    id: passwordField
                    width: content.width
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
                    width: 1
                    height: 16
                }
                LoginField {
                    id: businessCodeField
                    width: content.width
                    fieldName: "login-business-code"
                    label: "İşletme kodu (isteğe bağlı)"
                    iconName: "business"
                    errorText: form.businessCodeError
                    enabled: !form.busy
                    onTextChanged: form.businessCode = text
                }
                Item {
                    width: 1
                    height: 20
                }
                LoginButton {
                    id: submitButton
                    objectName: "login-submit"
                    width: content.width
                    enabled: !form.busy
                    busy: form.busy
                    text: "Giriş yap"
                    onClicked: form.submit()
                }
                Item {
                    width: 1
                    height: 14
                }
                Text {
                    objectName: "device-privacy-notice"
                    width: content.width
                    text: "Güvenlik için bu cihazın marka/modeli, işletim sistemi, uygulama sürümü ve IP adresi kaydedilir. IMEI, konum, rehber ve telefon numarası alınmaz."
                    textFormat: Text.PlainText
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

    // Where the form is scrolled, when the window is too low for it.
    Rectangle {
        anchors.right: parent.right
        anchors.rightMargin: 2
        y: scroller.visibleArea.yPosition * scroller.height
        width: 4
        height: scroller.visibleArea.heightRatio * scroller.height
        radius: 2
        color: Theme.loginFieldIdle
        opacity: 0.5
        visible: scroller.contentHeight > scroller.height
        Accessible.ignored: true
    }
}
