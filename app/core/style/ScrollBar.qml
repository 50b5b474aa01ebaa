import QtQuick
import QtQuick.Controls.Material as M

// Material's scroll bar; while hidden or faded out it is not offered to a screen reader.
M.ScrollBar {
    id: control

    Accessible.ignored: !visible || opacity === 0
}
