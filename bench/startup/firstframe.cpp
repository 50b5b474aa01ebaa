#include "firstframe.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

bool watchSignIn = false;

void say(const char* line, size_t size) {
    (void)!write(STDOUT_FILENO, line, size);
}

QQuickItem* findItem(QQuickItem* node, const QString& name) {
    if (node->objectName() == name) {
        return node;
    }
    for (QQuickItem* child : node->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The form can be used: its fields and its button are shown, laid out and enabled.
bool signInReady(QQuickWindow* window) {
    for (const char* name : {"login-user-name", "login-password", "login-submit"}) {
        QQuickItem* item = findItem(window->contentItem(), QString::fromLatin1(name));
        if (!item || !item->isVisible() || !item->isEnabled() || item->width() <= 0 || item->height() <= 0 ||
            item->opacity() < 1) {
            return false;
        }
    }
    return true;
}

class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window receives events (platform surface, show, expose) before it renders anything.
        if (auto* window = qobject_cast<QQuickWindow*>(watched); window && !m_watching) {
            m_watching = true;
            // The threaded render loop emits these on its render thread, the GUI thread waiting during
            // the synchronisation: act right there.
            if (watchSignIn) {
                QObject::connect(
                    window, &QQuickWindow::beforeSynchronizing, window,
                    [this, window] { m_shownReady = signInReady(window); }, Qt::DirectConnection);
                // Frames come only when something changed; ask for one now and then until the form
                // is there, in case it became ready without a change the scene shows.
                auto* poke = new QTimer(window);
                QObject::connect(poke, &QTimer::timeout, window, &QQuickWindow::update);
                poke->start(16);
            }
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [this] {
                    if (!m_framed) {
                        m_framed = true;
                        static const char line[] = "frame\n";
                        say(line, sizeof line - 1);
                    }
                    if (!watchSignIn || m_shownReady) {
                        if (watchSignIn) {
                            static const char line[] = "signin\n";
                            say(line, sizeof line - 1);
                        }
                        _exit(0);
                    }
                },
                Qt::DirectConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_watching = false;
    bool m_framed = false;
    bool m_shownReady = false;
};

void installWatcher() {
    QCoreApplication::instance()->installEventFilter(new FirstFrameWatcher(QCoreApplication::instance()));
}

}  // namespace

void reportFirstFrame(bool signIn) {
    watchSignIn = signIn;
    // Runs inside QCoreApplication's constructor, whoever creates the application object.
    qAddPreRoutine(installWatcher);
}
