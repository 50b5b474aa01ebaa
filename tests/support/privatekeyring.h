#pragma once
#ifdef __linux__
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace pelvoran::test {

// A private D-Bus session and an unlocked keyring daemon on it (with a scratch home), started for a
// test or a benchmark and stopped with this object; nothing reaches the user's own session. Once it
// stands, libsecret in this process talks to it.
class PrivateKeyring {
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    void stopKeyring();
    // Why it could not be started; empty when it stands.
    [[nodiscard]] const std::string& failure() const { return m_failure; }

private:
    bool waitForSecretService();

    QTemporaryDir m_scratch;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    std::string m_failure;
};

}  // namespace pelvoran::test
#endif
