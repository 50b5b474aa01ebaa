#pragma once
#include <QByteArray>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pelvoran::test {

// Loads a real QML component into a window (offscreen unless the run says otherwise) and drives it
// by automation key (objectName) the way a user would.
class ViewHarness {
public:
    explicit ViewHarness(QSize size = {1280, 720});
    ~ViewHarness();

    [[nodiscard]] QQmlEngine& engine() { return *m_engine; }
    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    [[nodiscard]] QObject* root() const { return m_root; }

    // A component by URL ("qrc:/qt/qml/Pelvoran/Core/LoginScreen.qml"), or inline QML that imports
    // what it needs. Fails the test (and returns nullptr) when the component has errors.
    QObject* load(const QUrl& url, const QVariantMap& properties = {});
    QObject* loadInline(const QByteArray& qml, const QVariantMap& properties = {});

    void resize(QSize size);

    // Searches the window's whole tree, popups and dialogs included; nullptr when absent or not visible
    // (visibleOnly) .
    [[nodiscard]] QObject* find(const QString& objectName, bool visibleOnly = false) const;
    [[nodiscard]] QQuickItem* item(const QString& objectName) const;  // fails the test when absent
    [[nodiscard]] QList<QObject*> findAll(const QString& objectNamePrefix) const;

    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    bool waitForItem(const QString& objectName, int timeoutMs = 5000);
    bool waitForGone(const QString& objectName, int timeoutMs = 5000);

    void click(QQuickItem* target, QPointF at = {-1, -1});
    void click(const QString& objectName) { click(item(objectName)); }
    void doubleClick(QQuickItem* target, QPointF at = {-1, -1});
    // Presses at from, moves in steps to to, releases (item-local coordinates of target).
    void drag(QQuickItem* target, QPointF from, QPointF to, int steps = 8);
    // Gives target focus (by clicking it) and types text, any Unicode letter included.
    void typeInto(const QString& objectName, const QString& text);
    void type(const QString& text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Reads a property of a found object (e.g. "text", "enabled").
    [[nodiscard]] QVariant property(const QString& objectName, const char* name) const;
    [[nodiscard]] QString text(const QString& objectName) const {
        return property(objectName, "text").toString();
    }

    // The label a text field or area shows above its text (its placeholder floated up), or empty
    // when none shows there.
    [[nodiscard]] QString shownLabel(const QString& objectName) const;

    [[nodiscard]] QImage grab();
    // Saves a PNG under $PELVORAN_SCREENSHOT_DIR when that is set; returns the path or empty.
    QString screenshot(const QString& name);

private:
    QObject* finishLoad(QQmlComponent& component, const QVariantMap& properties);

    std::unique_ptr<QQmlEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    bool m_ownWindow = true;
    QObject* m_root = nullptr;
};

}  // namespace pelvoran::test
