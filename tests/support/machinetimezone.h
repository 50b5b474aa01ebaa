#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace pelvoran::test {

// The computer's local time zone for one scope, as a POSIX TZ text ("<+03>-3", "UTC0", "EST5").
class MachineTimeZone {
public:
    explicit MachineTimeZone(const char* zone)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineTimeZone() {
        if (m_had) {
            qputenv("TZ", m_old);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    MachineTimeZone(const MachineTimeZone&) = delete;
    MachineTimeZone& operator=(const MachineTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

}  // namespace pelvoran::test
