/*
 * Drives real QML in a window for tests. load/loadInline compile a component, and finishLoad
 * either adopts the created Window or parents the created item into the harness window, then shows
 * it. find walks both the QObject tree and the visual item tree, so popups and reparented items
 * are reached. Input helpers send synthetic mouse and key events to the window, then process
 * events so bindings settle before the next check. When a component or item is missing, the test
 * gets a gtest failure instead of an exception.
 */
#include "viewharness.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include "core/shell/appsetup.h"

namespace pelvoran::test {
namespace {

bool isShown(QObject* object) {
    // A QQuickItem counts as shown only while it is visible and attached to a window, so items in
    // a closed popup are skipped.
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        return item->isVisible() && item->window() != nullptr;
    }
    // Non-items, such as Popups, count as shown when they have no "visible" property or when it is
    // true.
    const QVariant visible = object->property("visible");
    return !visible.isValid() || visible.toBool();
}

void collect(QObject* node, const std::function<void(QObject*)>& visit) {
    // Visits depth-first: QObject children first, then visual children.
    visit(node);
    for (QObject* child : node->children()) {
        collect(child, visit);
    }
    if (auto* item = qobject_cast<QQuickItem*>(node)) {
        for (QQuickItem* child : item->childItems()) {
            // Visual children whose QObject parent is this node were already visited through
            // children(), so only the other visual children, for example content reparented into a
            // popup, are walked here.
            if (child->parent() != node) {
                collect(child, visit);
            }
        }
    }
}

// A shown text item in item's tree whose lower half lies above limit (item coordinates of root).
QString textAbove(QQuickItem* root, QQuickItem* item, qreal limit) {
    // Depth-first search in visual order, so the first matching text wins.
    for (QQuickItem* child : item->childItems()) {
        // Hidden or fully transparent items are skipped, along with everything beneath them.
        if (!child->isVisible() || child->opacity() <= 0) {
            continue;
        }
        const QString text = child->property("text").toString();
        // The item's vertical middle is compared in root coordinates. Example: with topPadding 16,
        // a label whose middle maps to y=8 is returned, while a placeholder centred at y=24 is
        // not.
        if (child->inherits("QQuickText") && !text.isEmpty() &&
            child->mapToItem(root, QPointF(0, child->height() / 2)).y() <= limit) {
            return text;
        }
        if (QString found = textAbove(root, child, limit); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

}  // namespace

// The window is created unshown; finishLoad shows it after content is attached.
ViewHarness::ViewHarness(QSize size) : m_engine(std::make_unique<QQmlEngine>()) {
    prepareEngine(*m_engine);
    m_window = new QQuickWindow();
    m_window->resize(size);
    m_window->setColor(Qt::white);
}

ViewHarness::~ViewHarness() {
    // The root is deleted first and its window afterwards. When the window came from the
    // component, it is not owned here and is not deleted.
    delete m_root;
    m_root = nullptr;
    if (m_ownWindow) {
        delete m_window;
    }
    // Runs pending deferred deletions before the next test.
    QCoreApplication::processEvents();
}

QObject* ViewHarness::load(const QUrl& url, const QVariantMap& properties) {
    QQmlComponent component(m_engine.get(), url);
    return finishLoad(component, properties);
}

QObject* ViewHarness::loadInline(const QByteArray& qml, const QVariantMap& properties) {
    QQmlComponent component(m_engine.get());
    // Inline QML gets a qrc base URL, so its relative imports and URLs resolve against that
    // location.
    component.setData(qml, QUrl(QStringLiteral("qrc:/harness/Inline.qml")));
    return finishLoad(component, properties);
}

QObject* ViewHarness::finishLoad(QQmlComponent& component, const QVariantMap& properties) {
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    m_root = object;
    // A Window root replaces the harness window, takes the harness size, and becomes what is
    // returned. The harness then no longer owns or deletes a window.
    if (auto* window = qobject_cast<QQuickWindow*>(object)) {
        window->resize(m_window->size());
        delete m_window;
        m_window = window;
        m_ownWindow = false;
        m_root = nullptr;  // the window owns its tree
        window->setProperty("__harnessRoot", true);
        m_root = nullptr;
    } else if (auto* item = qobject_cast<QQuickItem*>(object)) {
        // An item root fills the content item and follows later window resizes through these
        // connections.
        item->setParentItem(m_window->contentItem());
        item->setSize(m_window->size());
        QObject::connect(m_window, &QWindow::widthChanged, item,
                         [this, item] { item->setWidth(m_window->width()); });
        QObject::connect(m_window, &QWindow::heightChanged, item,
                         [this, item] { item->setHeight(m_window->height()); });
    }
    m_window->show();
    m_window->requestActivate();
    (void)QTest::qWaitForWindowExposed(m_window, 5000);
    QCoreApplication::processEvents();
    // Returns the created item for item roots, and the window for Window roots.
    return m_ownWindow ? m_root : m_window;
}

void ViewHarness::resize(QSize size) {
    m_window->resize(size);
    QCoreApplication::processEvents();
}

QObject* ViewHarness::find(const QString& objectName, bool visibleOnly) const {
    QObject* found = nullptr;
    // Searches in three passes: the content item tree, then the window itself, then a non-item
    // root's own tree. The first match wins.
    collect(m_window->contentItem(), [&](QObject* o) {
        if (!found && o->objectName() == objectName && (!visibleOnly || isShown(o))) {
            found = o;
        }
    });
    if (!found && m_window->objectName() == objectName) {
        found = m_window;
    }
    if (!found && m_root) {
        collect(m_root, [&](QObject* o) {
            if (!found && o->objectName() == objectName && (!visibleOnly || isShown(o))) {
                found = o;
            }
        });
    }
    return found;
}

QList<QObject*> ViewHarness::findAll(const QString& prefix) const {
    QList<QObject*> out;
    collect(m_window->contentItem(), [&](QObject* o) {
        // The contains check stops a node reached by more than one path from being listed twice.
        if (o->objectName().startsWith(prefix) && !out.contains(o)) {
            out.append(o);
        }
    });
    return out;
}

QQuickItem* ViewHarness::item(const QString& objectName) const {
    // A shown match is preferred; a hidden one is used only when nothing shown carries the name.
    QObject* o = find(objectName, true);
    if (!o) {
        o = find(objectName);
    }
    if (!o) {
        ADD_FAILURE() << "no item with objectName " << objectName.toStdString();
        return nullptr;
    }
    if (auto* quickItem = qobject_cast<QQuickItem*>(o)) {
        return quickItem;
    }
    // A Popup: its visual item stands for it.
    if (auto* popupItem = o->property("contentItem").value<QQuickItem*>()) {
        return popupItem;
    }
    ADD_FAILURE() << objectName.toStdString() << " is not an item";
    return nullptr;
}

bool ViewHarness::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    // Keeps processing events until condition holds or timeoutMs passes, and returns whether it
    // held.
    return QTest::qWaitFor(condition, timeoutMs);
}

bool ViewHarness::waitForItem(const QString& objectName, int timeoutMs) {
    return waitFor([&] { return find(objectName, true) != nullptr; }, timeoutMs);
}

bool ViewHarness::waitForGone(const QString& objectName, int timeoutMs) {
    return waitFor([&] { return find(objectName, true) == nullptr; }, timeoutMs);
}

// Where the item is on screen: the layouts are brought up to date first, as the frame a user sees
// before pressing has them (content made by the last answer is placed only at the next polish).
static QPoint scenePoint(QQuickItem* target, QPointF at) {
    // Grabbing the window forces polish and layout, so the item's position matches what a rendered
    // frame shows.
    if (QQuickWindow* window = target->window()) {
        (void)window->grabWindow();
    }
    // A negative coordinate selects the centre. Example: a 200×40 item is hit at (100, 20).
    if (at.x() < 0 || at.y() < 0) {
        at = QPointF(target->width() / 2, target->height() / 2);
    }
    return target->mapToScene(at).toPoint();
}

void ViewHarness::click(QQuickItem* target, QPointF at) {
    if (!target) {
        ADD_FAILURE() << "click on a missing item";
        return;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, scenePoint(target, at));
    QCoreApplication::processEvents();
}

void ViewHarness::doubleClick(QQuickItem* target, QPointF at) {
    if (!target) {
        ADD_FAILURE() << "double click on a missing item";
        return;
    }
    const QPoint p = scenePoint(target, at);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
}

void ViewHarness::drag(QQuickItem* target, QPointF from, QPointF to, int steps) {
    if (!target) {
        ADD_FAILURE() << "drag on a missing item";
        return;
    }
    const QPoint start = target->mapToScene(from).toPoint();
    const QPoint end = target->mapToScene(to).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= steps; ++i) {
        // Moves are evenly spaced and the last one lands on end. Example: from (0,0) to (80,0) in
        // 8 steps visits x = 10, 20, …, 80, with a 10 ms delay per move.
        const QPoint p = start + (end - start) * i / steps;
        QTest::mouseMove(m_window, p, 10);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, end);
    QCoreApplication::processEvents();
}

void ViewHarness::typeInto(const QString& objectName, const QString& text) {
    QQuickItem* target = item(objectName);
    if (!target) {
        return;
    }
    // Focus is set and events processed before typing, so the first key reaches the field.
    target->forceActiveFocus();
    QCoreApplication::processEvents();
    type(text);
}

void ViewHarness::type(const QString& text) {
    // QTest::keyClicks is Latin-1 only; key events that carry their text reach any letter.
    for (const QChar ch : text) {
        // Key code 0 with the character as event text works for characters that have no Qt::Key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(m_window, &press);
        QCoreApplication::sendEvent(m_window, &release);
    }
    QCoreApplication::processEvents();
}

void ViewHarness::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_window, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

QVariant ViewHarness::property(const QString& objectName, const char* name) const {
    QObject* o = find(objectName, true);
    if (!o) {
        o = find(objectName);
    }
    if (!o) {
        ADD_FAILURE() << "no object with objectName " << objectName.toStdString();
        return {};
    }
    return o->property(name);
}

QString ViewHarness::shownLabel(const QString& objectName) const {
    QQuickItem* field = item(objectName);
    if (!field) {
        return {};
    }
    // Above the first line of the typed text: the label rests on the border or over the box.
    return textAbove(field, field, field->property("topPadding").toReal());
}

QImage ViewHarness::grab() {
    return m_window->grabWindow();
}

QString ViewHarness::screenshot(const QString& name) {
    // Without PELVORAN_SCREENSHOT_DIR nothing is written and the result is empty.
    const QString dir = qEnvironmentVariable("PELVORAN_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return {};
    }
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // A condition that never holds makes this a 150 ms wait that keeps processing events.
    waitFor([] { return false; }, 150);  // let animations settle
    if (!grab().save(path)) {
        ADD_FAILURE() << "could not save " << path.toStdString();
        return {};
    }
    return path;
}

}  // namespace pelvoran::test
