#include "core/appservices.h"

#include <QDir>
#include <QStandardPaths>

#include "core/buildsettings.h"
#include "core/devicefacts.h"
#include "core/installerlauncher.h"

namespace pelvoran {

AppServices::AppServices(QObject* parent)
    : QObject(parent),
      m_ownClock(std::make_unique<SystemClock>()),
      m_defaultServerUrl(QString::fromUtf8(build::serverUrl)),
      m_appVersion(QString::fromUtf8(build::version)),
      m_buildNumber(QString::fromUtf8(build::buildNumber)),
      m_release{QString::fromUtf8(build::releaseFeedUrl), QString::fromUtf8(build::releasePublicKey),
                QString::fromUtf8(build::releaseKeyId)},
      m_installerLauncher(std::make_shared<SystemInstallerLauncher>()) {
    m_clock = m_ownClock.get();
    m_appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_tempDir = QDir::tempPath();
    m_deviceFacts = std::make_shared<SystemDeviceFacts>(QString::fromUtf8(build::version),
                                                        QString::fromUtf8(build::buildNumber));
}

AppServices::~AppServices() = default;

}  // namespace pelvoran
