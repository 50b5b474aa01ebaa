#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include "core/session/sessioncontroller.h"

namespace pelvoran::sales {

// The state behind a CustomerPhotoThumbnail: the bytes of one asset of a customer file, fetched
// through the session's server client (small images come from its shared cache) and decoded for the
// view. Loads when it is first shown and again when the asset, the file, the client or the size kind
// changes; an answer for inputs since replaced is dropped.
class CustomerPhotoLoader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(pelvoran::SessionController* session READ session WRITE setSession NOTIFY inputsChanged)
    Q_PROPERTY(QString customerFileId READ customerFileId WRITE setCustomerFileId NOTIFY inputsChanged)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY inputsChanged)  // empty: no asset
    Q_PROPERTY(bool thumbnail READ thumbnail WRITE setThumbnail NOTIFY inputsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY statusChanged)  // set while Ready
public:
    enum class Status { NoAsset, Loading, Failed, Ready, Undecodable };
    Q_ENUM(Status)

    static constexpr int kThumbnailWidth = 200;
    static constexpr int kFullWidth = 1600;

    explicit CustomerPhotoLoader(QObject* parent = nullptr) : QObject(parent) {}
    ~CustomerPhotoLoader() override;

    [[nodiscard]] SessionController* session() const { return m_session; }
    void setSession(SessionController* session);
    [[nodiscard]] QString customerFileId() const { return m_customerFileId; }
    void setCustomerFileId(const QString& id);
    [[nodiscard]] QString assetId() const { return m_assetId; }
    void setAssetId(const QString& id);
    [[nodiscard]] bool thumbnail() const { return m_thumbnail; }
    void setThumbnail(bool thumbnail);
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QUrl source() const { return m_source; }

    // A tap on a failed image: loads again.
    Q_INVOKABLE void reload();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void inputsChanged();
    void statusChanged();

private:
    void inputChanged();
    void load();
    void setOutcome(Status status, QUrl source = {});
    QCoro::Task<void> fetch(QPointer<ApiClient> api, ApiPath path, bool thumbnail, quint64 generation);

    QPointer<SessionController> m_session;
    QString m_customerFileId;
    QString m_assetId;
    bool m_thumbnail = true;
    bool m_complete = false;
    // What the last load was made for: an unchanged set loads nothing again.
    QPointer<ApiClient> m_loadedApi;
    QString m_loadedKey;
    quint64 m_generation = 0;
    Status m_status = Status::NoAsset;
    QUrl m_source;
};

}  // namespace pelvoran::sales
