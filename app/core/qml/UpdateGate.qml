import QtQuick
import Pelvoran.Core

Item {
    id: gate
    property AppServices services
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
}
