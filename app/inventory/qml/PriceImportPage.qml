import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Inventory

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The supplier's price list: pick, preview, confirm; and the lists imported so far.
Item {
    id: page

    property SessionController session
    property MessageHost messages
    readonly property PriceImportPageModel pageModel: prices

    objectName: "price-import-page"

    PriceImportPageModel {
        id: prices
        session: page.session
        messages: page.messages
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: body
            x: 12
            y: 12
            width: scroller.width - 24
            spacing: 12

            PageHeader {
                Layout.fillWidth: true
                title: "Olimpia fiyat listesi"
                subtitle: prices.subtitle
            }

            Card {
                objectName: "price-import-upload"
                Layout.fillWidth: true
                visible: prices.canManage

                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Label {
                        Layout.fillWidth: true
                        text: "Excel aktarımı stok girişi yapmaz. Kodların baştaki sıfırları ve kaynak fiziksel özellikleri korunur."
                        wrapMode: Text.Wrap
                        color: Theme.bodyText
                        Accessible.name: text
                    }
                    Label {
                        objectName: "price-import-workshop-note"
                        Layout.fillWidth: true
                        visible: !prices.priceAuthority
                        text: "Yeni fiyat listesi atölye sunucusunda yüklenir; ambar kataloğuna otomatik eşitlenir."
                        wrapMode: Text.Wrap
                        color: Theme.noticeText
                        Accessible.name: text
                    }
                    Button {
                        id: pickButton
                        objectName: "price-import-pick"
                        text: "Olimpia XLSX dosyası seç"
                        highlighted: true
                        enabled: prices.pickEnabled
                        Accessible.name: text
                        onClicked: prices.startPreview()
                        icon.name: "upload_file"
                    }
                    ProgressBar {
                        objectName: "price-import-progress"
                        Layout.fillWidth: true
                        visible: prices.busy
                        indeterminate: true
                        Accessible.name: "Yükleniyor"
                    }
                    Label {
                        objectName: "price-import-error"
                        Layout.fillWidth: true
                        visible: prices.error.length > 0
                        text: prices.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.error
                        Accessible.name: text
                    }
                }
            }

            AsyncSection {
                id: history
                objectName: "price-import-history"
                Layout.fillWidth: true
                loader: prices.history

                content: Component {
                    Column {
                        spacing: 0
                        Repeater {
                            model: history.value
                            delegate: ItemDelegate {
                                id: entry
                                required property var modelData
                                required property int index
                                objectName: "price-import-record-" + entry.index
                                width: history.width
                                Accessible.name: entry.modelData.title
                                contentItem: ColumnLayout {
                                    spacing: 2
                                    Label {
                                        Layout.fillWidth: true
                                        text: entry.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        color: Theme.strongText
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: entry.modelData.subtitle
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12 * Theme.textScale
                                        color: Theme.mutedText
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "price-import-preview"
                Layout.fillWidth: true
                visible: prices.hasPreview

                ColumnLayout {
                    width: parent.width
                    spacing: 6
                    Label {
                        objectName: "price-import-file"
                        Layout.fillWidth: true
                        text: prices.fileName
                        textFormat: Text.PlainText
                        font.pixelSize: 18 * Theme.textScale
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        Accessible.name: text
                    }
                    Label {
                        objectName: "price-import-counts"
                        Layout.fillWidth: true
                        text: prices.countsLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Accessible.name: text
                    }
                    Label {
                        objectName: "price-import-issue-count"
                        Layout.fillWidth: true
                        text: prices.issueCountLine
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        Accessible.name: text
                    }
                    Repeater {
                        model: prices.issueLines
                        delegate: Label {
                            required property string modelData
                            required property int index
                            objectName: "price-import-issue-" + index
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.secondaryText
                            Accessible.name: text
                        }
                    }
                    Button {
                        objectName: "price-import-confirm"
                        Layout.topMargin: 6
                        text: "Önizlemeyi onayla ve aktar"
                        highlighted: true
                        enabled: !prices.busy
                        Accessible.name: text
                        onClicked: prices.startImport()
                    }
                }
            }
        }
    }
}
