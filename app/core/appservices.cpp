/*
 * Builds the production set of outside services: a clock it owns, the server URL and version from
 * build settings, platform folders, a desktop file opener and device facts. Each can be replaced
 * through the setters before use.
 */
#include "core/appservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "core/buildsettings.h"
#include "core/devicefacts.h"

namespace pelvoran {

AppServices::AppServices(QObject* parent)
    : QObject(parent),
      m_ownClock(std::make_unique<SystemClock>()),
      m_defaultServerUrl(QString::fromUtf8(build::serverUrl)),
      m_appVersion(QString::fromUtf8(build::version)),
      m_buildNumber(QString::fromUtf8(build::buildNumber)) {
    // m_clock points at the owned clock until setClock replaces it; m_ownClock keeps the default
    // alive either way.
    m_clock = m_ownClock.get();
    m_appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_tempDir = QDir::tempPath();
    // QDesktopServices hands the file to the platform's open call (ShellExecuteW on Windows).
    m_fileOpener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    m_deviceFacts = std::make_shared<SystemDeviceFacts>(QString::fromUtf8(build::version),
                                                        QString::fromUtf8(build::buildNumber));
}

AppServices::~AppServices() = default;

}  // namespace pelvoran
