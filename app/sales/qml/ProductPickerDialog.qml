import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// Finds the glass for a customer file and hands back its full variant. A tap outside or Escape
// closes it with no answer, also while a chosen row is being fetched. The opener reads "result" (the
// variant, or null) once closed() has come.
Item {
    id: host
    objectName: "product-picker-host"

    property SessionController session
    property var result: null

    signal closed

    function open() {
        dialog.open();
    }

    anchors.fill: parent

    ProductPickerDialogState {
        id: picker
        session: host.session
        onChosen: variant => {
            host.result = variant;
            dialog.close();
        }
    }

    Dialog {
        id: dialog
        objectName: "product-picker-dialog"

        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(720 + leftPadding + rightPadding, host.width - 32)
        title: "Dosyaya cam seç"

        onOpened: searchField.forceActiveFocus()
        onClosed: {
            picker.release();
            host.closed();
        }

        // A layout computes its own implicit height: the fixed one lives on a plain item, so the
        // dialog keeps its place when the list arrives.
        contentItem: Item {
            implicitHeight: host.height * 0.58
            ColumnLayout {
                anchors.fill: parent
                spacing: 8

                TextField {
                    id: searchField
                    objectName: "product-picker-search"
                    Layout.fillWidth: true
                    placeholderText: "Olimpia kodu, araç veya özellik"
                    leftPadding: 40
                    Accessible.name: placeholderText
                    onTextChanged: picker.searchText = text
                    Icon {
                        name: "search"
                        size: 20
                        color: Theme.onSurfaceVariant
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ProgressBar {
                    objectName: "product-picker-progress"
                    Layout.fillWidth: true
                    visible: picker.busy
                    indeterminate: true
                    Accessible.name: "Yükleniyor"
                }
                ErrorLine {
                    objectName: "product-picker-error"
                    Layout.fillWidth: true
                    text: picker.error
                }
                // One section per query, with its own progress and error views; the list it shows
                // stays made, so each answer only changes the rows' texts.
                Loader {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    active: picker.loader !== null
                    sourceComponent: Component {
                        AsyncSection {
                            loader: picker.loader
                            keepsContent: true
                            content: Component {
                                Item {
                                    EmptyStateText {
                                        objectName: "product-picker-empty"
                                        anchors.fill: parent
                                        visible: picker.rows.count === 0
                                        text: "Eşleşen cam yok."
                                    }
                                    ListView {
                                        id: list
                                        objectName: "product-picker-list"
                                        anchors.fill: parent
                                        visible: picker.rows.count > 0
                                        clip: true
                                        model: picker.rows
                                        boundsBehavior: Flickable.StopAtBounds
                                        ScrollBar.vertical: ScrollBar {
                                        }
                                        // A new query's rows start at the top.
                                        Connections {
                                            target: picker
                                            function onQueryChanged() {
                                                list.positionViewAtBeginning();
                                            }
                                        }
                                        delegate: ItemDelegate {
                                            id: entry
                                            required property var row
                                            required property int index
                                            objectName: "product-picker-row-" + index
                                            width: ListView.view.width
                                            enabled: entry.row.choosable && !picker.busy
                                            Accessible.name: entry.row.title
                                            onClicked: picker.pick(entry.row)
                                            contentItem: RowLayout {
                                                spacing: 12
                                                ColumnLayout {
                                                    Layout.fillWidth: true
                                                    spacing: 2
                                                    Label {
                                                        Layout.fillWidth: true
                                                        text: entry.row.title
                                                        textFormat: Text.PlainText
                                                        elide: Text.ElideRight
                                                        font.weight: Font.DemiBold
                                                    }
                                                    Label {
                                                        Layout.fillWidth: true
                                                        text: entry.row.subtitle
                                                        textFormat: Text.PlainText
                                                        elide: Text.ElideRight
                                                        color: Theme.onSurfaceVariant
                                                        font.pixelSize: 12 * Theme.textScale
                                                    }
                                                }
                                                Label {
                                                    objectName: "product-picker-price-" + entry.index
                                                    text: entry.row.price
                                                    textFormat: Text.PlainText
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            Button {
                objectName: "product-picker-cancel"
                text: "Vazgeç"
                flat: true
                enabled: !picker.busy
                // The linter cannot read the button roles' enumeration.
                // qmllint disable type
                DialogButtonBox.buttonRole: DialogButtonBox.InvalidRole
                // qmllint enable type
                Accessible.name: text
                onClicked: dialog.close()
            }
        }
    }
}
