import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Whether the returned glass can go back to stock. A tap outside or "Vazgeç" gives no answer.
Dialog {
    id: dialog
    // null until a button answers: true "Kullanılabilir", false "Kırık / kullanılamaz".
    property var answer: null

    objectName: "return-condition-dialog"
    title: "Cam fiziksel olarak geri geldi mi?"
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function finish(value) {
        dialog.answer = value;
        dialog.close();
    }

    contentItem: Item {
        implicitWidth: 420
        implicitHeight: question.implicitHeight

        Label {
            id: question
            objectName: "return-condition-text"
            width: parent.width
            text: "Kullanılabilir cam stoğa döner. Kayıtlı tahsilatlar iade, esnaf POS mahsubu borç geri açılışı olarak işlenir. Gerçek para iadesini ayrıca yapın."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    footer: Flow {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        leftPadding: dialog.Density.metrics.dialogActionsLeft
        rightPadding: dialog.Density.metrics.dialogActionsRight
        topPadding: dialog.Density.metrics.dialogActionsTop
        bottomPadding: dialog.Density.metrics.dialogActionsBottom

        Button {
            objectName: "return-usable"
            text: "Kullanılabilir"
            highlighted: true
            Accessible.name: text
            onClicked: dialog.finish(true)
        }
        Button {
            objectName: "return-broken"
            text: "Kırık / kullanılamaz"
            flat: true
            Accessible.name: text
            onClicked: dialog.finish(false)
        }
        Button {
            objectName: "return-cancel"
            text: "Vazgeç"
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
    }
}
