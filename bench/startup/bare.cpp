// The baseline: a bare Qt Quick window with one text, nothing else.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include "firstframe.h"

int main(int argc, char** argv) {
    reportFirstFrame();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1280
            height: 720
            visible: true
            title: "Pelvoran"
            Text { anchors.centerIn: parent; text: "Pelvoran" }
        })");
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}
