/*
 * Starts a private D-Bus session daemon from a config written into a scratch directory and reads
 * its address from the daemon's first line of output. It then starts a secrets-only keyring daemon
 * with a scratch home and runtime dir, gives it an unlock password on standard input, and polls
 * the bus until the secrets service name has an owner. Each failing step records a message in
 * m_failure and returns, so later steps never run. Only full success points this process's
 * DBUS_SESSION_BUS_ADDRESS at the private bus. The destructor stops the keyring before the bus.
 */
#ifdef __linux__
#include "privatekeyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace pelvoran::test {
namespace {

// Polls in 100 ms steps for up to 5 s until a whole line is buffered. Returns false if no complete
// line came in time, for example because the process exited or wrote only to stderr.
bool waitForLine(QProcess& process) {
    QDeadlineTimer deadline(5000);
    while (!process.canReadLine() && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
    }
    return process.canReadLine();
}

// Asks the process to terminate and kills it if it has not exited within 3 s. A process that never
// started or has already finished is left alone.
void stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

}  // namespace

PrivateKeyring::PrivateKeyring() {
    QDir(m_scratch.path()).mkpath("home");
    QDir(m_scratch.path()).mkpath("run");
    // XDG_RUNTIME_DIR gets mode 0700, as the base directory specification requires of it.
    QFile::setPermissions(m_scratch.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No service folders: nothing may be started on this bus behind the test's back.
    QFile config(m_scratch.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        return;
    }
    // The bus listens on a unix socket created in the scratch directory, which %1 fills in, and
    // accepts only EXTERNAL authentication, that is, the peer's credentials.
    config.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
<allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/>
<allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(m_scratch.path())
            .toUtf8());
    config.close();

    // --nofork keeps the daemon a child of m_bus, so stop() can end it. --print-address=1 writes
    // the bus address to stdout as its first line, which waitForLine and readLine then pick up.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000) || !waitForLine(m_bus)) {
        m_failure = "dbus-daemon did not start: " + m_bus.readAllStandardError().toStdString();
        return;
    }
    // trimmed drops the trailing newline, so the address can go into environment variables as it
    // is.
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();

    // Starts from an empty environment. Apart from PATH, the daemon sees only the scratch home,
    // the runtime dir and the private bus address, and nothing of the user's own session.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_scratch.filePath("home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch.filePath("run"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_keyring.setProcessEnvironment(env);
    // --unlock makes the daemon read a password from standard input, which is written next.
    // --foreground keeps it a child process, so stop() reaches it.
    m_keyring.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000)) {
        m_failure = "gnome-keyring-daemon did not start";
        return;
    }
    // A non-empty password: an empty one would ask a prompter, which cannot work headless.
    m_keyring.write("pelvoran-test-keyring");
    // Closing standard input marks the end of the password.
    m_keyring.closeWriteChannel();
    if (!waitForSecretService()) {
        m_failure = "the keyring never appeared on the private bus: " +
                    m_keyring.readAllStandardError().toStdString();
        return;
    }
    // libsecret connects to the session bus named here, the first time it is used.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

// The keyring daemon is a client of the bus, so it is stopped while the bus still stands.
PrivateKeyring::~PrivateKeyring() {
    stopKeyring();
    stop(m_bus);
}

void PrivateKeyring::stopKeyring() {
    stop(m_keyring);
}

// Asks the bus daemon through dbus-send whether any connection owns org.freedesktop.secrets,
// pausing 50 ms between rounds, for up to 10 s. Each dbus-send gets the private address, so
// --session reaches this bus and not the user's.
bool PrivateKeyring::waitForSecretService() {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QProcess ask;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        ask.setProcessEnvironment(env);
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        // A dbus-send that fails or hangs prints no "boolean true" and counts as "no owner yet".
        ask.waitForFinished(3000);
        if (ask.readAllStandardOutput().contains("boolean true")) {
            return true;
        }
        // qWait keeps the event loop turning between rounds, which a plain sleep would not.
        QTest::qWait(50);
    }
    return false;
}

}  // namespace pelvoran::test
#endif
