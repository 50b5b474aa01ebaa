/*
 * Holds the state of one update dialog for QML: the release from setUpdate, the service from
 * setService, the busy flag, the last progress fraction, the last error and whether the installer
 * was started. Every property notifies through the single changed signal. Button texts and
 * visibility flags are derived from these fields rather than stored. startDownload is the QML
 * entry to download, which runs at most one download per dialog at a time.
 */
#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/updates/releasefeed.h"
#include "core/updates/updateservice.h"

namespace pelvoran {

// The update dialog: the release, its download with progress, and the installer's start.
class UpdateDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap update READ updateVariant WRITE setUpdate NOTIFY changed)
    Q_PROPERTY(pelvoran::UpdateService* service READ service WRITE setService NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(bool mandatory READ mandatory NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool installerStarted READ installerStarted NOTIFY changed)
    // 0..1, or -1 while not yet known.
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showsClose READ showsClose NOTIFY changed)
    Q_PROPERTY(QString closeText READ closeText NOTIFY changed)
    Q_PROPERTY(bool showsPrimary READ showsPrimary NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    // Escape or back may close it: neither while busy nor for a mandatory update.
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)
    Q_PROPERTY(QString startedText READ startedText CONSTANT)
public:
    static inline const QString kStartedText = QStringLiteral(
        "Kurulum başlatıldı. Gerekirse Pelvoran’i kapatmanız istenecek; kurulumdan sonra uygulama yeniden "
        "açılır.");
    // Also the error for a missing service or release, not only for a failed download.
    static inline const QString kFailedText = QStringLiteral(
        "Güncelleme tamamlanamadı. İnternet bağlantınızı ve boş depolama alanını kontrol edip tekrar "
        "deneyin.");

    explicit UpdateDialogState(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QVariantMap updateVariant() const {
        return m_update ? m_update->toVariant() : QVariantMap();
    }
    void setUpdate(const QVariantMap& update);
    [[nodiscard]] UpdateService* service() const { return m_service; }
    void setService(UpdateService* service);
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString notes() const { return m_update ? m_update->notes : QString(); }
    // False when there is no release.
    [[nodiscard]] bool mandatory() const { return m_update && m_update->mandatory; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool installerStarted() const { return m_installerStarted; }
    [[nodiscard]] qreal progress() const { return m_progress.value_or(-1); }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    // Same condition as dismissible: there is no close button while busy or for a mandatory
    // update.
    [[nodiscard]] bool showsClose() const { return !mandatory() && !m_busy; }
    [[nodiscard]] QString closeText() const;
    // After a start, the primary button stays only for mandatory updates, relabelled by
    // primaryText. Optional updates keep only the close button.
    [[nodiscard]] bool showsPrimary() const { return !m_installerStarted || mandatory(); }
    [[nodiscard]] QString primaryText() const;
    [[nodiscard]] bool dismissible() const { return !m_busy && !mandatory(); }
    [[nodiscard]] QString startedText() const { return kStartedText; }

    // "Şimdi Güncelle" / "Kurulumu Tekrar Aç": downloads, verifies and starts the installer.
    QCoro::Task<void> download();
    // Starts download without awaiting it; results arrive through changed.
    Q_INVOKABLE void startDownload();

Q_SIGNALS:
    void changed();

private:
    std::optional<UpdateInfo> m_update;
    // Becomes null if the service is destroyed, and download then ends with the failure text.
    QPointer<UpdateService> m_service;
    // Guards download against reentry and hides the close button meanwhile.
    bool m_busy = false;
    // Once set, it stays set: a later failed retry only adds an error.
    bool m_installerStarted = false;
    // Empty until a progress report with a known size arrives, and reset at each new download.
    std::optional<qreal> m_progress;
    std::optional<QString> m_error;
};

}  // namespace pelvoran
