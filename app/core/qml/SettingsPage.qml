import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// Loaders create this file's components, which a bound component (pragma ComponentBehavior: Bound)
// forbids in Qt 6.4, so the linter cannot see that their outer ids stay in reach.
// qmllint disable unqualified

// The profile and system page: account, payment accounts, exports, writes of uncertain outcome, updates,
// backups and account security, each card only with the permission it needs.
Item {
    id: page
    required property SessionController session
    required property MessageHost messages

    objectName: "settings-page"

    SettingsPageModel {
        id: settings
        session: page.session
        messages: page.messages
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: scroller.width - 24
            spacing: 8

            PageHeader {
                Layout.fillWidth: true
                title: "Profilim ve sistem"
            }

            Card {
                objectName: "settings-payment-accounts"
                Layout.fillWidth: true
                visible: settings.showsPaymentAccounts
                ItemDelegate {
                    objectName: "settings-payment-accounts-open"
                    width: parent.width
                    text: "Ödeme hesapları ve POS"
                    Accessible.name: text
                    onClicked: settings.openPaymentAccounts()
                    contentItem: RowLayout {
                        spacing: 12
                        Icon {
                            name: "account_balance"
                            size: 22
                            color: Theme.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: "Ödeme hesapları ve POS"
                                wrapMode: Text.Wrap
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "Havale hesapları, dükkân POS’u, esnaf POS’u ve mail order"
                                wrapMode: Text.Wrap
                                color: Theme.onSurfaceVariant
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "settings-data-export"
                Layout.fillWidth: true
                visible: settings.showsDataExport
                RowLayout {
                    width: parent.width
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: "İş verilerini dışa aktar"
                            wrapMode: Text.Wrap
                            Accessible.name: text
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Katalog, stok, satış, cari ve bekleyen olayları JSON olarak alır. Tam veritabanı geri yükleme paketi değildir."
                            wrapMode: Text.Wrap
                            color: Theme.onSurfaceVariant
                            Accessible.name: text
                        }
                    }
                    IconButton {
                        objectName: "settings-data-export-save"
                        iconName: "download"
                        toolTipText: "JSON dosyası kaydet"
                        onClicked: settings.exportData()
                    }
                }
            }

            Card {
                objectName: "settings-pending"
                Layout.fillWidth: true
                visible: settings.pendingOperations.length > 0
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: "Sonucu bekleyen işlemler"
                        font.bold: true
                        Accessible.name: text
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Uygulama kapansa da bu kimlikler korunur. Yeni bir işlem açmadan önce sonucunu sorgulayın."
                        wrapMode: Text.Wrap
                        Accessible.name: text
                    }
                    Repeater {
                        model: settings.pendingOperations
                        delegate: ColumnLayout {
                            id: pendingRow
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Label {
                                    objectName: "settings-pending-title-" + pendingRow.index
                                    Layout.fillWidth: true
                                    text: pendingRow.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    Accessible.name: text
                                }
                                Button {
                                    objectName: "settings-pending-resolve-" + pendingRow.index
                                    visible: pendingRow.modelData.known
                                    text: "Sonucu sorgula"
                                    flat: true
                                    enabled: !settings.busy
                                    Accessible.name: text
                                    onClicked: settings.resolve(pendingRow.index)
                                }
                                Button {
                                    objectName: "settings-pending-export-" + pendingRow.index
                                    visible: !pendingRow.modelData.known
                                    text: "Dışa aktar"
                                    flat: true
                                    enabled: !settings.busy
                                    Accessible.name: text
                                    onClicked: settings.exportOperation(pendingRow.index)
                                }
                                Button {
                                    objectName: "settings-pending-discard-" + pendingRow.index
                                    visible: pendingRow.modelData.discardable
                                    text: "Kaydı sil"
                                    flat: true
                                    enabled: !settings.busy
                                    Accessible.name: text
                                    onClicked: settings.discardOperation(pendingRow.index)
                                }
                            }
                            Label {
                                objectName: "settings-pending-note-" + pendingRow.index
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: pendingRow.modelData.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.onSurfaceVariant
                                Accessible.name: text
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "settings-unreadable-journal"
                Layout.fillWidth: true
                visible: settings.showsUnreadableJournal
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: "Bekleyen işlemler okunamadı."
                        font.bold: true
                        Accessible.name: text
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Bu cihazdaki işlem günlüğü okunamıyor; silinene kadar yeni işlemler kaydedilemez. Önce dosyaya aktarın, sonra silin."
                        wrapMode: Text.Wrap
                        Accessible.name: text
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(rawJournal.implicitHeight, 160)
                        clip: true
                        TextArea {
                            id: rawJournal
                            objectName: "settings-unreadable-journal-text"
                            readOnly: true
                            selectByMouse: true
                            text: settings.unreadableJournalText
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.WrapAnywhere
                            font.family: Theme.monospaceFontFamily
                            Accessible.name: "Okunamayan işlem günlüğü"
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Item {
                            Layout.fillWidth: true
                        }
                        Button {
                            objectName: "settings-unreadable-journal-save"
                            text: "Dosyaya aktar"
                            flat: true
                            enabled: !settings.busy
                            Accessible.name: text
                            onClicked: settings.exportUnreadableJournal()
                        }
                        Button {
                            objectName: "settings-unreadable-journal-discard"
                            text: "Günlüğü sil"
                            flat: true
                            enabled: settings.unreadableJournalExported && !settings.busy
                            Accessible.name: text
                            onClicked: settings.discardUnreadableJournal()
                        }
                    }
                }
            }

            Card {
                objectName: "settings-account"
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Icon {
                        name: "account_circle"
                        size: 22
                        color: Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "settings-username"
                            Layout.fillWidth: true
                            text: settings.username
                            textFormat: Text.PlainText
                            Accessible.name: text
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "İşletme hesabı"
                            color: Theme.onSurfaceVariant
                            Accessible.name: text
                        }
                    }
                }
            }

            UpdateStatusCard {
                Layout.fillWidth: true
                Layout.topMargin: 4
            }

            Card {
                objectName: "settings-earlier-journals"
                Layout.fillWidth: true
                visible: settings.showsEarlierJournals
                RowLayout {
                    width: parent.width
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: "Önceki bağlantıdan kalan işlemler"
                            wrapMode: Text.Wrap
                            Accessible.name: text
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Eski işlem günlükleri korundu; merkeze otomatik uygulanmadı. Dışa aktarıp kontrol edin."
                            wrapMode: Text.Wrap
                            color: Theme.onSurfaceVariant
                            Accessible.name: text
                        }
                    }
                    IconButton {
                        objectName: "settings-earlier-journals-save"
                        iconName: "download"
                        toolTipText: "Önceki işlem günlüklerini kaydet"
                        onClicked: settings.exportEarlierJournals()
                    }
                }
            }

            // Made only with the permission, so nobody else asks the server for it.
            Loader {
                objectName: "settings-backups"
                Layout.fillWidth: true
                Layout.topMargin: 12
                active: settings.showsBackups
                visible: active
                sourceComponent: Component {
                    AsyncSection {
                        loader: settings.backups
                        content: Component {
                            Card {
                                padding: 12
                                ColumnLayout {
                                    width: parent.width
                                    spacing: 4
                                    Label {
                                        text: "Otomatik yedekler"
                                        font.bold: true
                                        Accessible.name: text
                                    }
                                    Repeater {
                                        model: settings.backupLines
                                        delegate: Label {
                                            required property string modelData
                                            required property int index
                                            objectName: "settings-backup-line-" + index
                                            Layout.fillWidth: true
                                            text: modelData
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            Accessible.name: text
                                        }
                                    }
                                    Button {
                                        objectName: "settings-backups-reload"
                                        text: "Yedek durumunu yenile"
                                        flat: true
                                        Accessible.name: text
                                        onClicked: settings.backups.retry()
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "settings-security"
                Layout.fillWidth: true
                Layout.topMargin: 12
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        text: "Hesap güvenliği"
                        font.bold: true
                        Accessible.name: text
                    }
                    Label {
                        objectName: "platform-managed-accounts"
                        Layout.fillWidth: true
                        text: "Kullanıcılar, şifreler ve cihaz onayları Pelvoran tarafından verilir. Şifre değişikliği için Pelvoran ile iletişime geçin."
                        wrapMode: Text.Wrap
                        Accessible.name: text
                    }
                    Button {
                        id: sessionsButton
                        objectName: "settings-sessions-open"
                        visible: settings.showsSessions
                        text: "Aktif oturumlar"
                        flat: true
                        Accessible.name: text
                        onClicked: settings.openActiveSessions()
                        icon.name: "devices"
                    }
                }
            }
        }
    }
}
