/*
 * Derives the profile page's update card from an UpdateScope, re-reading the scope on every
 * property read instead of caching anything. setScope routes the scope's changed and destroyed
 * signals into the model's single changed signal, so QML refreshes every property together.
 * Because the scope is held in a QPointer, a destroyed scope reads as null and the card falls back
 * to its not-configured text with a disabled button. activate chooses between a manual check and
 * the update dialog by the same test buttonText uses.
 */
#include "core/updates/updatestatuscardmodel.h"

namespace pelvoran {

void UpdateStatusCardModel::setScope(UpdateScope* scope) {
    // Returning early on the same scope avoids connecting its signals twice and emitting a change
    // that is not one.
    if (scope == m_scope) {
        return;
    }
    if (m_scope) {
        // Drops every connection from the old scope to this model, so its later changes no longer
        // refresh this card.
        disconnect(m_scope, nullptr, this, nullptr);
    }
    m_scope = scope;
    if (m_scope) {
        connect(m_scope, &UpdateScope::changed, this, &UpdateStatusCardModel::changed);
        // The card refreshes when the scope goes away; the QPointer then reads null.
        connect(m_scope, &QObject::destroyed, this, &UpdateStatusCardModel::changed);
    }
    Q_EMIT changed();
}

QString UpdateStatusCardModel::installedLine() const {
    if (!m_scope || m_scope->installedVersion().isNull()) {
        return {};
    }
    return QStringLiteral("Kurulu sürüm: ") + m_scope->installedVersion().toString();
}

QString UpdateStatusCardModel::statusLine() const {
    // The cases are tried in order: not configured, failed check, no update and never checked, up
    // to date with the check time, and otherwise an update is known.
    if (!m_scope || !m_scope->configured()) {
        // An unconfigured scope's own message is preferred; the shared default text is used with
        // no scope or an empty message.
        return m_scope && !m_scope->message().isEmpty() ? m_scope->message()
                                                        : UpdateScope::kNotConfiguredText;
    }
    if (m_scope->lastCheckFailed()) {
        return QStringLiteral("Kontrol tamamlanamadı; otomatik yeniden denenecek.");
    }
    const bool update = !m_scope->update().isNull();
    if (!update && !m_scope->lastSuccessfulCheck().isValid()) {
        return QStringLiteral("Açılışta ve uygulama açıkken otomatik kontrol edilir.");
    }
    if (!update) {
        // The last check's time is shown in local time as hours and minutes only.
        return QStringLiteral("Son başarılı kontrol: ") +
               m_scope->lastSuccessfulCheck().toLocalTime().toString(QStringLiteral("HH:mm")) +
               QStringLiteral(". Pelvoran güncel.");
    }
    return QStringLiteral("Yeni sürüm hazır. Uygulamadan çıkmadan indirebilirsiniz.");
}

bool UpdateStatusCardModel::checking() const {
    return m_scope && m_scope->checking();
}

QString UpdateStatusCardModel::buttonText() const {
    if (checking()) {
        return QStringLiteral("Güncelleme kontrol ediliyor");
    }
    if (!m_scope || m_scope->update().isNull()) {
        return QStringLiteral("Güncellemeleri Kontrol Et");
    }
    return QStringLiteral("Yeni Sürümü Yükle");
}

bool UpdateStatusCardModel::buttonEnabled() const {
    return m_scope && m_scope->configured() && !m_scope->checking();
}

void UpdateStatusCardModel::activate() {
    // This guard also ensures m_scope is set, so the calls below need no null check of their own.
    if (!buttonEnabled()) {
        return;
    }
    if (m_scope->update().isNull()) {
        m_scope->checkNow();
    } else {
        m_scope->openDialog();
    }
}

}  // namespace pelvoran
