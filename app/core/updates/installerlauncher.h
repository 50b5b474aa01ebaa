#pragma once
#include <QString>
#include <QStringList>

namespace pelvoran {

// Starts a downloaded installer as a process of its own, not waited for. Replaced in tests.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // False when the program could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// Windows: through the shell, so an installer that needs administrator rights can ask for them
// (a plain process start would fail on it). Elsewhere: a detached process.
class SystemInstallerLauncher final : public InstallerLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// One command line from arguments, each quoted the way the Windows argument parser reads it back.
[[nodiscard]] QString windowsCommandLine(const QStringList& arguments);

}  // namespace pelvoran
