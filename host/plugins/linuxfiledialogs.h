#pragma once
#include <QObject>
#include <QPointer>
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
    [[nodiscard]] QWindow* parentWindow() const;

    uintptr_t m_viewWindow;
    std::unique_ptr<QQmlEngine> m_engine;
};

}  // namespace pelvoran::host
