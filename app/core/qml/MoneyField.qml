import QtQuick
import QtQuick.Controls
import Pelvoran.Core

// A money text field kept in the form 1.234,56; kurus is the typed amount, or undefined.
TextField {
    id: field
    readonly property var kurus: Format.parseKurus(text)

    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    Accessible.name: placeholderText

    MoneyInputFormatter {
    }
}
