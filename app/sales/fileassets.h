#pragma once
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/net/json.h"
#include "core/session/sessioncontroller.h"
#include "core/shell/appservices.h"
#include "sales/records.h"

namespace pelvoran::sales {

// The open dialog for one document (pdf, jpg, jpeg, png, webp) or one image, its size checked on what
// the system reports and on what was read: the payload, or nothing when no file was chosen. ApiError
// "Belge en fazla 8 MB olabilir." or "Fotoğraf en fazla 8 MB olabilir." above the limit.
QCoro::Task<std::optional<FilePayload>> pickDocumentFile(const AppServices& services);
QCoro::Task<std::optional<FilePayload>> pickPhotoFile(const AppServices& services);

// The body of an upload to a customer file: a photo ("PHOTO", no receipt) or a document of a receipt
// ("SLIP", "INVOICE"); masked only for a slip whose masking was confirmed.
[[nodiscard]] Json assetUploadRequest(const QString& operationId, const QString& kind,
                                      const std::optional<QString>& receiptId, bool masked,
                                      const FilePayload& file);

// Whether text can name an asset's file: 36 hex digits and dashes.
[[nodiscard]] bool isAssetId(const QString& text);
// The extension a document of mime is written with, from a fixed list; ".pdf" for any other type.
[[nodiscard]] QString documentExtension(const QString& mime);
// The folder documents are written to before they are opened, by its name in the temporary folder.
[[nodiscard]] QString privateDocumentsDir(const AppServices& services);
// That folder when it is this user's alone, else a fresh private one (privateTempFolder); empty when
// none can be made.
[[nodiscard]] QString privateDocumentsFolder(const AppServices& services);

// Shows the photo (an "image/jpeg" asset) in the viewer and completes when it has closed, or fetches
// the document, writes it under the private folder and opens it with the system's viewer. ApiError on
// an unusable id (before anything is fetched or written), a download, write or open failure.
QCoro::Task<void> openCustomerFileAsset(QObject* context, SessionController* session, QString customerFileId,
                                        Json asset);

// The zoom of the photo viewer: scales from 0.5 to 5, by wheel steps and pinches.
class PhotoZoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal scale READ scale WRITE setScale NOTIFY scaleChanged)
public:
    static constexpr qreal kMinScale = 0.5;
    static constexpr qreal kMaxScale = 5.0;

    explicit PhotoZoom(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    // One wheel turn (angle delta in eighths of a degree; 120 a notch): up zooms in.
    Q_INVOKABLE void wheel(qreal angleDelta);
    Q_INVOKABLE void beginPinch() { m_pinchStart = m_scale; }
    Q_INVOKABLE void pinch(qreal factor) { setScale(m_pinchStart * factor); }

Q_SIGNALS:
    void scaleChanged();

private:
    qreal m_scale = 1.0;
    qreal m_pinchStart = 1.0;
};

}  // namespace pelvoran::sales
