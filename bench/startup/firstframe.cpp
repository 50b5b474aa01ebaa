#include "firstframe.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QQuickWindow>

namespace {

class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window receives events (platform surface, show, expose) before it renders anything.
        if (auto* window = qobject_cast<QQuickWindow*>(watched); window && !m_watching) {
            m_watching = true;
            // The threaded render loop emits this on its render thread: act right there.
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [] {
                    static const char line[] = "frame\n";
                    (void)!write(STDOUT_FILENO, line, sizeof line - 1);
                    _exit(0);
                },
                Qt::DirectConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_watching = false;
};

void installWatcher() {
    QCoreApplication::instance()->installEventFilter(new FirstFrameWatcher(QCoreApplication::instance()));
}

}  // namespace

void reportFirstFrame() {
    // Runs inside QCoreApplication's constructor, whoever creates the application object.
    qAddPreRoutine(installWatcher);
}
