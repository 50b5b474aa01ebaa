import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// The next step for the file, and the delete button of an unused one.
Flow {
    id: cell
    required property var file
    property bool deleteEnabled: true
    // Only the current row's buttons are Tab stops: the list before them is one.
    property bool tabbable: true
    signal act
    signal remove

    spacing: 2

    Button {
        objectName: "file-action-" + cell.file.id
        text: cell.file.actionLabel
        flat: true
        focusPolicy: cell.tabbable ? Qt.StrongFocus : Qt.NoFocus
        onClicked: cell.act()
        Accessible.name: text
    }
    IconButton {
        objectName: "file-delete-" + cell.file.id
        visible: cell.file.canDelete
        enabled: cell.deleteEnabled
        focusPolicy: cell.tabbable ? Qt.StrongFocus : Qt.NoFocus
        iconName: "delete"
        iconSize: 20
        iconColor: enabled ? Theme.error : Theme.disabledForeground
        toolTipText: "Dosyayı sil"
        onClicked: cell.remove()
    }
}
