import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core
import Pelvoran.Sales

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The day's customer files: filter and day, the summary of open work, one page of 50 files, the
// totals and paging; new files, collections and deletions start here.
Item {
    id: page

    property SessionController session
    property MessageHost messages
    readonly property DailyFilesPageState state: pageState

    objectName: "daily-files-page"

    DailyFilesPageState {
        id: pageState
        session: page.session
        messages: page.messages
        context: page
    }

    // The header's actions; the header places the ones it shows.
    Item {
        visible: false
        IconButton {
            id: paymentAccounts
            objectName: "files-payment-accounts"
            iconName: "account_balance"
            toolTipText: "Ödeme hesapları / POS"
            onClicked: pageState.openPaymentDestinations()
        }
        IconButton {
            id: refresh
            objectName: "files-refresh"
            iconName: "refresh"
            toolTipText: "Yenile"
            onClicked: pageState.reload()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            title: "Günlük Eksik Listesi"
            subtitle: pageState.subtitle
            actions: pageState.canOpenPaymentAccounts ? [paymentAccounts, refresh] : [refresh]
        }

        ProgressBar {
            objectName: "files-busy"
            Layout.fillWidth: true
            visible: pageState.progressShown
            indeterminate: true
            Accessible.name: "İşlem sürüyor"
        }

        Label {
            objectName: "files-message"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            visible: pageState.hasMessage
            text: pageState.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            Accessible.name: text
        }

        Flow {
            id: toolbar
            Layout.fillWidth: true
            spacing: 8

            ToolbarButton {
                objectName: "new-photo-file"
                visible: pageState.canCreateFiles
                enabled: !pageState.busy
                text: "Fotoğrafla dosya aç"
                iconName: "add_a_photo"
                onClicked: pageState.openNewFile(true)
            }
            ToolbarButton {
                objectName: "new-file"
                visible: pageState.canCreateFiles
                enabled: !pageState.busy
                text: "Fotoğrafsız dosya aç"
                iconName: "note_add"
                onClicked: pageState.openNewFile(false)
            }
            ToolbarButton {
                objectName: "files-calendar"
                text: pageState.dayButtonText
                iconName: "calendar_today"
                onClicked: pageState.pickListDate()
            }
            ToolbarButton {
                objectName: "files-today"
                text: "Bugün"
                iconName: "today"
                onClicked: pageState.showToday()
            }
            ComboBox {
                id: filter
                objectName: "files-filter-" + pageState.view
                width: Math.min(220, toolbar.width)
                model: pageState.viewItems
                textRole: "text"
                valueRole: "value"
                currentIndex: pageState.viewIndex
                onActivated: index => {
                    pageState.chooseView(pageState.viewItems[index].value);
                    currentIndex = Qt.binding(() => pageState.viewIndex);
                }
                Accessible.name: "Durum"
                delegate: ItemDelegate {
                    id: filterOption
                    required property var modelData
                    required property int index
                    objectName: "files-filter-item-" + modelData.value
                    width: ListView.view ? ListView.view.width : filter.width
                    text: modelData.text
                    highlighted: filter.highlightedIndex === index
                    Accessible.name: text
                    contentItem: Label {
                        text: filterOption.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                contentItem: Label {
                    leftPadding: 4
                    text: filter.displayText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Item {
            Layout.preferredHeight: 8
        }

        AsyncSection {
            id: section
            Layout.fillWidth: true
            Layout.fillHeight: true
            loader: pageState.loader
            reloadToken: pageState.reloadCounter

            content: Component {
                ColumnLayout {
                    spacing: 0

                    Flickable {
                        Layout.fillWidth: true
                        Layout.preferredHeight: summary.implicitHeight
                        contentWidth: summary.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        Label {
                            id: summary
                            objectName: "files-summary"
                            text: pageState.summaryText
                            textFormat: Text.PlainText
                            font.pixelSize: 12 * Theme.textScale
                            color: Theme.secondaryText
                            Accessible.name: text
                        }
                    }

                    Item {
                        Layout.preferredHeight: 4
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        EmptyStateText {
                            objectName: "files-empty"
                            anchors.fill: parent
                            visible: pageState.empty
                            text: "Bu filtrede müşteri dosyası yok."
                        }
                        DailyFilesTable {
                            id: filesTable
                            objectName: "files-list"
                            anchors.fill: parent
                            visible: !pageState.empty
                            session: page.session
                            files: pageState.rows
                            deleteEnabled: !pageState.busy
                            onOpen: file => pageState.openFileFromList(file)
                            onCollect: file => pageState.openCollectionForFile(file)
                            onRemove: file => pageState.confirmDeleteFile(file)
                            onPhoto: (fileId, asset) => pageState.openPhoto(fileId, asset)
                        }
                    }

                    Item {
                        id: totals
                        objectName: "files-totals"
                        readonly property bool oneRow: pageState.totalsInOneRow(width, Theme.textScale)
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.preferredHeight: totalsFlick.contentHeight

                        Flickable {
                            id: totalsFlick
                            anchors.fill: parent
                            contentWidth: totals.oneRow ? width : totalsRow.implicitWidth
                            contentHeight: totalsRow.implicitHeight
                            flickableDirection: Flickable.HorizontalFlick
                            boundsBehavior: Flickable.StopAtBounds
                            interactive: !totals.oneRow
                            clip: true

                            Row {
                                id: totalsRow
                                spacing: totals.oneRow ? 24 : 20
                                rightPadding: totals.oneRow ? 0 : 20

                                TotalText {
                                    index: 0
                                    text: pageState.totalsTexts[0]
                                    // In one row the first text takes the free width.
                                    width: totals.oneRow ? Math.max(implicitWidth, totalsFlick.width - 3 * 24 - total.implicitWidth - paid.implicitWidth - remaining.implicitWidth) : implicitWidth
                                }
                                TotalText {
                                    id: total
                                    index: 1
                                    text: pageState.totalsTexts[1]
                                }
                                TotalText {
                                    id: paid
                                    index: 2
                                    text: pageState.totalsTexts[2]
                                }
                                TotalText {
                                    id: remaining
                                    index: 3
                                    text: pageState.totalsTexts[3]
                                }
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "files-paging"
                            Layout.fillWidth: true
                            text: pageState.pagingText
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: Theme.secondaryText
                            Accessible.name: text
                        }
                        IconButton {
                            objectName: "files-previous"
                            iconName: "chevron_left"
                            toolTipText: "Önceki sayfa"
                            enabled: pageState.canGoBack
                            onClicked: pageState.previousPage()
                        }
                        IconButton {
                            objectName: "files-next"
                            iconName: "chevron_right"
                            toolTipText: "Sonraki sayfa"
                            enabled: pageState.canGoForward
                            onClicked: pageState.nextPage()
                        }
                    }
                }
            }
        }
    }

    component ToolbarButton: Button {
        id: toolbarButton
        property string iconName
        flat: true
        Accessible.name: text
        icon.name: toolbarButton.iconName
    }

    component TotalText: Label {
        required property int index
        objectName: "files-totals-" + index
        textFormat: Text.PlainText
        font.pixelSize: 14 * Theme.textScale
        font.weight: index === 0 ? Font.DemiBold : index === 3 ? Font.Bold : Font.Normal
        color: index === 3 ? Theme.owedAmount : Theme.onSurface
        Accessible.name: text
    }
}
