/*
 * Backs the update dialog's QML. setUpdate and setService supply the release and the service, and
 * the text getters derive their labels from m_update, m_progress and m_installerStarted. download
 * runs one download-and-install through the service and reports progress by setting m_progress and
 * emitting changed.
 */
#include "core/updates/updatedialogstate.h"

#include <algorithm>
#include <cmath>

#include "core/net/outcome.h"

namespace pelvoran {

void UpdateDialogState::setUpdate(const QVariantMap& update) {
    m_update = UpdateInfo::fromVariant(update);
    Q_EMIT changed();
}

void UpdateDialogState::setService(UpdateService* service) {
    if (service == m_service) {
        return;
    }
    m_service = service;
    Q_EMIT changed();
}

QString UpdateDialogState::heading() const {
    return m_update ? QStringLiteral("Pelvoran ") + m_update->version : QString();
}

QString UpdateDialogState::progressText() const {
    if (!m_progress) {
        return QStringLiteral("Güncelleme hazırlanıyor…");
    }
    // The fraction is rounded to whole percent, so 0.254 becomes 25.
    return QStringLiteral("İndiriliyor: %") + QString::number(std::lround(*m_progress * 100));
}

QString UpdateDialogState::closeText() const {
    return m_installerStarted ? QStringLiteral("Tamam") : QStringLiteral("Daha Sonra");
}

QString UpdateDialogState::primaryText() const {
    return m_installerStarted ? QStringLiteral("Kurulumu Tekrar Aç") : QStringLiteral("Şimdi Güncelle");
}

void UpdateDialogState::startDownload() {
    download();
}

QCoro::Task<void> UpdateDialogState::download() {
    // A second press while a download runs returns at once, so this dialog makes only one service
    // call at a time.
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    m_progress.reset();
    m_error.reset();
    Q_EMIT changed();
    // The dialog may be destroyed while suspended. self then turns null, and neither the progress
    // callback nor the code after the await touches this.
    QPointer<UpdateDialogState> self = this;
    QPointer<UpdateService> service = m_service;
    // Starts as a failure, so a missing service or release ends with the same error text as a
    // failed download.
    Outcome<void> outcome = Failure{kFailedText, std::nullopt, Failure::Kind::State};
    if (service && m_update) {
        auto progress = [self](qint64 received, qint64 size) {
            if (!self) {
                return;
            }
            // A size below 1 leaves progress unknown, which QML sees as -1. Otherwise it is
            // received/size clamped to 0..1; for example, 3,000 of 12,000 bytes gives 0.25.
            self->m_progress =
                size < 1 ? std::nullopt
                         : std::optional<qreal>(std::clamp(qreal(received) / qreal(size), 0.0, 1.0));
            Q_EMIT self->changed();
        };
        QCoro::Task<void> installing = service->downloadAndInstallUpdate(*m_update, progress);
        auto installingAttempt = attempt(std::move(installing));
        outcome = co_await std::move(installingAttempt);
    }
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (outcome.ok()) {
        m_installerStarted = true;
    } else {
        m_error = kFailedText;
    }
    Q_EMIT changed();
}

}  // namespace pelvoran
