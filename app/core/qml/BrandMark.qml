import QtQuick

// The app's brand image: a windscreen with its glare on a rounded indigo tile, prepared at twice its
// shown size.
Item {
    implicitWidth: 72
    implicitHeight: 72
    Accessible.role: Accessible.Graphic
    Accessible.name: "Pelvoran"

    Image {
        anchors.fill: parent
        source: "qrc:/pelvoran/images/brand-mark.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
