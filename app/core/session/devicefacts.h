#pragma once
#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/net/json.h"

namespace pelvoran {

class Clock;

// What the operating system says about this computer. Empty texts are facts it did not give.
struct DeviceFacts {
    QString computerName;
    QString productName;
    QString displayVersion;
    QString buildNumber;
};

// The installed app's own version facts.
struct PackageFacts {
    QString version;
    QString buildNumber;
};

// Where device and package facts come from; replaced in tests. A failed query throws.
class DeviceFactsSource {
public:
    virtual ~DeviceFactsSource() = default;
    virtual QCoro::Task<DeviceFacts> readDevice() = 0;
    virtual QCoro::Task<PackageFacts> readPackage() = 0;
};

// Windows: computer name and the registry's product name, display version and build number.
// Linux: host name and the pretty name and version of os-release. Package facts from the build.
class SystemDeviceFacts final : public DeviceFactsSource {
public:
    SystemDeviceFacts(QString version, QString buildNumber)
        : m_version(std::move(version)), m_buildNumber(std::move(buildNumber)) {}
    QCoro::Task<DeviceFacts> readDevice() override;
    QCoro::Task<PackageFacts> readPackage() override;

private:
    QString m_version;
    QString m_buildNumber;
};

inline constexpr int kDeviceFactsLimitMs = 3000;

// The device part of a registration ("hostname", "osVersion", "appVersion", "name"). Each query may
// take at most limitMs on clock; a query that fails or takes longer only leaves its keys out.
QCoro::Task<Json> describeDevice(std::shared_ptr<DeviceFactsSource> source, Clock* clock,
                                 int limitMs = kDeviceFactsLimitMs);

// The same, from facts already read (nullptr: not read).
[[nodiscard]] Json deviceDescription(const DeviceFacts* device, const PackageFacts* package);

}  // namespace pelvoran
