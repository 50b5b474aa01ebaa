/*
 * Gathers facts about this computer and the app for a device registration, racing each query
 * against a timer so that a slow or failing source only leaves keys out. SystemDeviceFacts reads
 * the Windows computer name and registry, or the host name and os-release elsewhere.
 * describeDevice runs readDevice and then readPackage through queryWithin, which starts the query
 * detached and waits on a shared Race that the query or the timer settles, whichever comes first.
 * deviceDescription then trims, joins and truncates whatever was read into JSON, always setting
 * "name".
 */
#include "core/session/devicefacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <coroutine>
#include <optional>

#include "core/shell/clock.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QSettings>
#endif

namespace pelvoran {
namespace {

#ifdef _WIN32
QString windowsComputerName() {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On success size holds the name's length without the terminator; on failure Qt's host name is
    // used instead.
    if (!GetComputerNameW(buffer, &size)) {
        return QSysInfo::machineHostName();
    }
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(size));
}
#else
// One value of an os-release file: unquoted, with its backslash escapes undone.
QString osReleaseValue(QByteArray raw) {
    raw = raw.trimmed();
    // Quotes are removed only when both ends carry the same quote, so "\"A B\"" gives A B while a
    // lone leading quote stays.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
        raw = raw.mid(1, raw.size() - 2);
    }
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash is dropped and the character after it kept: a\"b gives a"b. A trailing
        // backslash is kept as it is.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            ++i;
        }
        out.append(raw[i]);
    }
    return QString::fromUtf8(out);
}

void readOsRelease(DeviceFacts& facts) {
    // Only the first file that opens is read; it ends the search even if it holds neither key.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            const qsizetype eq = line.indexOf('=');
            // The line is already trimmed, so indented comments are skipped too; eq <= 0 skips
            // lines with no '=' and lines such as "=x" with no key.
            if (line.startsWith('#') || eq <= 0) {
                continue;
            }
            const QByteArray key = line.left(eq);
            if (key == "PRETTY_NAME") {
                facts.productName = osReleaseValue(line.mid(eq + 1));
            } else if (key == "VERSION") {
                facts.displayVersion = osReleaseValue(line.mid(eq + 1));
            }
        }
        return;
    }
}
#endif

// The outcome of a query raced against its time limit; whichever comes first settles it.
template <typename T>
struct Race {
    std::optional<T> value;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle() {
        // Idempotent: whichever of the query and the timer comes second finds the race settled and
        // does nothing.
        if (settled) {
            return;
        }
        settled = true;
        // No waiter means settling happened before wait() was awaited; await_ready then sees
        // settled and never suspends.
        if (auto h = std::exchange(waiter, {})) {
            // Resumed from the event loop: the timer or the query that settled us is still on the stack.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }
    auto wait() {
        struct Awaiter {
            Race* race;
            bool await_ready() const noexcept { return race->settled; }
            void await_suspend(std::coroutine_handle<> h) noexcept { race->waiter = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }
};

template <typename T>
QCoro::Task<void> runQuery(std::shared_ptr<Race<T>> race, std::shared_ptr<DeviceFactsSource> source,
                           QCoro::Task<T> (DeviceFactsSource::*query)()) {
    // The race and source are held by shared pointers, so both outlive queryWithin when the query
    // overruns. A value arriving after the timer settled is dropped, and settle runs on every
    // path, including a throw.
    try {
        auto asking = ((*source).*query)();
        T value = co_await std::move(asking);
        if (!race->settled) {
            race->value = std::move(value);
        }
    } catch (...) {
        // A failed query only leaves its keys out.
    }
    race->settle();
}

template <typename T>
QCoro::Task<std::optional<T>> queryWithin(std::shared_ptr<DeviceFactsSource> source,
                                          QCoro::Task<T> (DeviceFactsSource::*query)(), Clock* clock,
                                          int limitMs) {
    auto race = std::make_shared<Race<T>>();
    // The timer's own object is the connection's context, so the connection goes with the timer
    // when this frame ends.
    std::unique_ptr<Timer> timer(clock->createTimer(nullptr));
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &Timer::timeout, timer.get(), [race] { race->settle(); });
    timer->start(limitMs);
    {
        // Not awaited: a query that overruns its limit finishes on its own and is then ignored.
        auto detached = runQuery<T>(race, std::move(source), query);
    }
    co_await race->wait();
    // Empty when the timer won or the query threw.
    co_return race->value;
}

}  // namespace

QCoro::Task<DeviceFacts> SystemDeviceFacts::readDevice() {
    DeviceFacts facts;
#ifdef _WIN32
    facts.computerName = windowsComputerName();
    const QSettings registry(
        QStringLiteral(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion)"),
        QSettings::Registry64Format);
    facts.productName = registry.value(QStringLiteral("ProductName")).toString();
    facts.displayVersion = registry.value(QStringLiteral("DisplayVersion")).toString();
    facts.buildNumber = registry.value(QStringLiteral("CurrentBuildNumber")).toString();
#else
    facts.computerName = QSysInfo::machineHostName();
    readOsRelease(facts);
#endif
    co_return facts;
}

QCoro::Task<PackageFacts> SystemDeviceFacts::readPackage() {
    co_return PackageFacts{m_version, m_buildNumber};
}

Json deviceDescription(const DeviceFacts* device, const PackageFacts* package) {
    Json out = Json::object();
    QString hostname;
    if (device) {
        hostname = device->computerName.trimmed().left(120);
        if (!hostname.isEmpty()) {
            out["hostname"] = toStd(hostname);
        }
        QStringList parts;
        // Empty parts are left out before joining; product "P", version "V" and build "7" give "P
        // · V · build 7".
        for (const QString& part : {device->productName.trimmed(), device->displayVersion.trimmed()}) {
            if (!part.isEmpty()) {
                parts << part;
            }
        }
        // Without a build number the word "build" alone would say nothing.
        if (const QString build = device->buildNumber.trimmed(); !build.isEmpty()) {
            parts << QStringLiteral("build ") + build;
        }
        const QString os = parts.join(QStringLiteral(" · ")).trimmed().left(160);
        if (!os.isEmpty()) {
            out["osVersion"] = toStd(os);
        }
    }
    if (package) {
        // The version and build number joined by '+': "1.2" and "34" give "1.2+34", cut to 40
        // characters.
        const QString app = (package->version + u'+' + package->buildNumber).trimmed().left(40);
        if (!app.isEmpty()) {
            out["appVersion"] = toStd(app);
        }
    }
    // A host name shorter than two characters, or none because the device facts were not read,
    // falls back to the fixed text.
    out["name"] = toStd((hostname.size() >= 2 ? hostname : QStringLiteral("windows cihazı")).left(100));
    return out;
}

QCoro::Task<Json> describeDevice(std::shared_ptr<DeviceFactsSource> source, Clock* clock, int limitMs) {
    // One after the other: a task starts when it is made.
    auto readingDevice = queryWithin<DeviceFacts>(source, &DeviceFactsSource::readDevice, clock, limitMs);
    const std::optional<DeviceFacts> device = co_await std::move(readingDevice);
    auto readingPackage = queryWithin<PackageFacts>(source, &DeviceFactsSource::readPackage, clock, limitMs);
    const std::optional<PackageFacts> package = co_await std::move(readingPackage);
    co_return deviceDescription(device ? &*device : nullptr, package ? &*package : nullptr);
}

}  // namespace pelvoran
