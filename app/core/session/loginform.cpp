/*
 * Holds the sign-in form's three inputs, checks them into per-field error texts and runs one
 * sign-in at a time through the session controller. submit validates, marks the form busy, clears
 * the last error and keeps the running signIn task in m_running. signIn awaits the controller's
 * login through attempt and, if the form still exists, records a failure's text and clears busy.
 * shownError prefers the form's own error and otherwise shows the controller's. Session state
 * changes are passed on as stateChanged.
 */
#include "core/session/loginform.h"

#include <QRegularExpression>

#include "core/net/outcome.h"

namespace pelvoran {

LoginForm::LoginForm(QObject* parent) : PageModel(parent) {
    connect(this, &PageModel::sessionStateChanged, this, &LoginForm::stateChanged);
}

LoginForm::~LoginForm() = default;

void LoginForm::setBusinessCode(const QString& text) {
    // Only a real change is announced, so bindings that write back the same text cause no further
    // signals.
    if (m_businessCode != text) {
        m_businessCode = text;
        Q_EMIT inputsChanged();
    }
}

void LoginForm::setUserName(const QString& text) {
    if (m_userName != text) {
        m_userName = text;
        Q_EMIT inputsChanged();
    }
}

void LoginForm::setPassword(const QString& text) {
    if (m_password != text) {
        m_password = text;
        Q_EMIT inputsChanged();
    }
}

QString LoginForm::shownError() const {
    if (m_error) {
        return *m_error;
    }
    return m_session ? m_session->errorText() : QString();
}

QString LoginForm::normalizedBusinessCode(const QString& text) {
    // QString::toLower follows the Unicode tables alone, so "I" becomes "i" whatever the locale.
    return text.trimmed().toLower();
}

bool LoginForm::validate() {
    // One letter or digit, then 2 to 39 letters, digits or hyphens, so 3 to 40 characters: "ab"
    // fails and "ab-" passes.
    static const QRegularExpression codePattern(QStringLiteral("\\A[a-z0-9][a-z0-9-]{2,39}\\z"));
    m_userNameError = m_userName.trimmed().isEmpty() ? QStringLiteral("Kullanıcı adını girin.") : QString();
    // The password is not trimmed, so a password of spaces counts as given, unlike the user name.
    m_passwordError = m_password.isEmpty() ? QStringLiteral("Parolanızı girin.") : QString();
    const QString code = normalizedBusinessCode(m_businessCode);
    // An empty business code counts as valid and is sent empty.
    m_businessCodeError = code.isEmpty() || codePattern.match(code).hasMatch()
                              ? QString()
                              : QStringLiteral("Geçerli bir işletme kodu girin.");
    return m_userNameError.isEmpty() && m_passwordError.isEmpty() && m_businessCodeError.isEmpty();
}

void LoginForm::submit() {
    if (m_busy) {
        return;
    }
    const bool valid = validate();
    if (!valid || !m_session) {
        // Emitted even when nothing starts, so the field errors just set by validate are shown.
        Q_EMIT stateChanged();
        return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT stateChanged();
    m_running.emplace(signIn(m_session->apiClient().baseUrl(), m_userName, m_password,
                             normalizedBusinessCode(m_businessCode)));
}

QCoro::Task<void> LoginForm::signIn(QString endpoint, QString userName, QString password,
                                    QString businessCode) {
    QPointer<LoginForm> self(this);
    QPointer<SessionController> session = m_session;
    // submit checked m_session just before and this body runs at once up to its first suspension,
    // so session is not null here.
    auto signingIn = session->login(std::move(endpoint), std::move(userName), std::move(password),
                                    std::move(businessCode));
    auto signingInAttempt = attempt(std::move(signingIn));
    const Outcome<void> outcome = co_await std::move(signingInAttempt);
    // The form may be destroyed during login; then none of its members are touched.
    if (!self) {
        co_return;
    }
    if (!outcome.ok()) {
        // Only a failure sets the error; on success it stays cleared from submit.
        m_error = outcome.errorText();
    }
    m_busy = false;
    Q_EMIT stateChanged();
}

void LoginForm::toggleObscurePassword() {
    m_obscurePassword = !m_obscurePassword;
    Q_EMIT stateChanged();
}

}  // namespace pelvoran
