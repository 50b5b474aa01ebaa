import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

M.Page {
    id: control

    background: Rectangle {
        color: Theme.pageBackground
    }
}
