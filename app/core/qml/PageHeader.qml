import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pelvoran.Core

// A page's title row: title, optional subtitle and actions, with 10 pixels of space below.
Item {
    id: header
    property string title
    property string subtitle
    property list<Item> actions
    readonly property real textScale: Theme.textScale

    implicitHeight: body.implicitHeight + 10
    implicitWidth: 320

    PageHeaderLayout {
        id: layout
        windowWidth: header.Window.width > 0 ? header.Window.width : header.width
        availableWidth: header.width
        textScale: header.textScale
        actionCount: header.actions.length
        iconActionsOnly: {
            for (let i = 0; i < header.actions.length; ++i) {
                if (header.actions[i].iconOnly !== true)
                    return false;
            }
            return true;
        }
        hasSubtitle: header.subtitle.length > 0
        onModeChanged: header.placeActions()
        onScrollActionsChanged: header.placeActions()
    }

    function actionsWidth() {
        let sum = 0;
        for (let i = 0; i < header.actions.length; ++i)
            sum += header.actions[i].implicitWidth + (i > 0 ? 6 : 0);
        return sum;
    }

    function placeActions() {
        let target = rowActions;
        if (layout.mode === PageHeaderLayout.Stacked)
            target = layout.scrollActions ? scrollRow : stackedFlow;
        // A positioner keeps its children in the order they came, and an item given the parent it
        // already has keeps its place: every action leaves first, so they come back in the declared
        // order, and one the page no longer declares stays out.
        for (const holder of [rowActions, stackedFlow, scrollRow]) {
            for (const child of Array.from(holder.children))
                child.parent = null;
        }
        for (let i = 0; i < header.actions.length; ++i)
            header.actions[i].parent = target;
    }
    onActionsChanged: placeActions()
    Component.onCompleted: placeActions()

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            // A layout, not a Column: a Column whose children follow its width reports no width of
            // its own, and the row then gives it none.
            ColumnLayout {
                id: titleBlock
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 3

                Label {
                    objectName: "page-header-title"
                    Layout.fillWidth: true
                    text: header.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: layout.titleSize * header.textScale
                    font.weight: Font.Bold
                    lineHeight: 1.2
                    color: Theme.strongText
                    Accessible.name: text
                }
                Label {
                    objectName: "page-header-subtitle"
                    visible: layout.showSubtitle
                    Layout.fillWidth: true
                    text: header.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12 * header.textScale
                    lineHeight: 1.3
                    color: Theme.mutedText
                    Accessible.name: text
                }
            }

            Flow {
                id: rowActions
                visible: layout.mode !== PageHeaderLayout.Stacked && header.actions.length > 0
                spacing: 6
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: Math.min(header.actionsWidth(), header.width * 0.7)
            }
        }

        Flow {
            id: stackedFlow
            visible: layout.mode === PageHeaderLayout.Stacked && !layout.scrollActions && header.actions.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 6
        }

        Flickable {
            id: scrollStrip
            objectName: "page-header-actions-scroll"
            visible: layout.mode === PageHeaderLayout.Stacked && layout.scrollActions && header.actions.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.preferredHeight: scrollRow.implicitHeight
            contentWidth: scrollRow.implicitWidth
            contentHeight: scrollRow.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: scrollRow
                spacing: 6
                rightPadding: 6
            }
        }
    }
}
