#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "hostinterface.h"

class QQmlEngine;
class QWindow;

namespace pelvoran::host {

// The file dialogs of the Linux launcher: Qt Quick Dialogs' FileDialog over the app's window (the
// platform's own dialog where Qt has one, else Qt's), answering when the user closes it.
class LinuxFileDialogs : public QObject {
    Q_OBJECT
public:
    explicit LinuxFileDialogs(uintptr_t viewWindow);
    ~LinuxFileDialogs() override;

    void openFiles(const char* title, const char* filterName, const char* const* patterns, size_t count,
                   PelvoranDialogDone done, void* user);
    void saveFile(const char* title, const char* proposedName, const char* filterName,
                  PelvoranDialogDone done, void* user);

    // The C table over a new LinuxFileDialogs, which the table owns.
    [[nodiscard]] static PelvoranFileDialogs table(uintptr_t viewWindow);

private:
    void open(const QVariantMap& properties, bool save, PelvoranDialogDone done, void* user);
    // A dialog of Qt Quick Dialogs over the app's window, owned by this object; nullptr on failure.
    QObject* create(const QByteArray& qml, const QVariantMap& properties);
    // Asks, under the save dialog's title, whether the existing file at path may be replaced.
    void confirmReplace(const QString& path, const QString& title, std::function<void(bool)> answer);
    [[nodiscard]] QWindow* parentWindow() const;

    uintptr_t m_viewWindow;
    std::unique_ptr<QQmlEngine> m_engine;
};

}  // namespace pelvoran::host
