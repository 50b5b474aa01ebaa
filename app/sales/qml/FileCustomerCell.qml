import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The customer, and the current-account party when there is one.
Column {
    id: cell
    required property var file
    spacing: 4

    CellText {
        width: cell.width
        text: cell.file.customerName
        bold: true
        maxLines: 2
    }
    CellText {
        visible: !cell.file.hasParty
        width: cell.width
        text: "Müşteri"
        size: 11
        color: Theme.mutedText
    }
    Rectangle {
        visible: cell.file.hasParty
        width: badge.implicitWidth + 12
        height: badge.implicitHeight + 4
        radius: 5
        color: Theme.accountBadge
        CellText {
            id: badge
            anchors.centerIn: parent
            text: "Cari"
            size: 10
            color: Theme.onAccountBadge
        }
    }
    CellText {
        visible: cell.file.hasParty && cell.file.partyName.length > 0
        width: cell.width
        text: cell.file.partyName
        size: 11
    }
}
