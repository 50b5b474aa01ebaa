import QtQuick
import QtQuick.Controls.Material as M
import Pelvoran.Core

M.ApplicationWindow {
    color: Theme.pageBackground
}
