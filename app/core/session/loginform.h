#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/session/sessioncontroller.h"
#include "core/shell/pagemodel.h"

namespace pelvoran {

// The sign-in form: three inputs, checked only when submitted, signed in through the session.
// It learns of success only by being replaced with the workspace.
class LoginForm : public pelvoran::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString businessCode READ businessCode WRITE setBusinessCode NOTIFY inputsChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY inputsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY inputsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString shownError READ shownError NOTIFY stateChanged)
    Q_PROPERTY(QString userNameError READ userNameError NOTIFY stateChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY stateChanged)
    Q_PROPERTY(QString businessCodeError READ businessCodeError NOTIFY stateChanged)
public:
    explicit LoginForm(QObject* parent = nullptr);
    ~LoginForm() override;

    [[nodiscard]] QString businessCode() const { return m_businessCode; }
    void setBusinessCode(const QString& text);
    [[nodiscard]] QString userName() const { return m_userName; }
    void setUserName(const QString& text);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& text);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool obscurePassword() const { return m_obscurePassword; }
    // The form's own failure text; empty when none.
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    // The error line: the form's own text, else the session's (an expired session, a failed restore).
    [[nodiscard]] QString shownError() const;
    [[nodiscard]] QString userNameError() const { return m_userNameError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] QString businessCodeError() const { return m_businessCodeError; }

    // Checks the inputs and signs in; ignored while a sign-in runs.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void toggleObscurePassword();

    // The business code as it is sent: trimmed and lower-cased by Unicode rules, never the locale's.
    [[nodiscard]] static QString normalizedBusinessCode(const QString& text);

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();

private:
    bool validate();
    QCoro::Task<void> signIn(QString endpoint, QString userName, QString password, QString businessCode);

    QString m_businessCode;
    QString m_userName;
    QString m_password;
    bool m_busy = false;
    bool m_obscurePassword = true;
    std::optional<QString> m_error;
    QString m_userNameError;
    QString m_passwordError;
    QString m_businessCodeError;
    std::optional<QCoro::Task<void>> m_running;
};

}  // namespace pelvoran
