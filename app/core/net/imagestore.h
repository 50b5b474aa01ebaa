#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QUrl>
#include <optional>

class QQmlEngine;

namespace pelvoran {

// Images the app has fetched itself, served to QML as "image://pelvoran/<n>". A QML Image cannot
// carry the session's token, so its bytes come through the server client, are decoded by the view
// model that fetched them and handed over here until that model lets them go.
class ImageStore : public QQuickImageProvider {
public:
    static constexpr const char* kProviderId = "pelvoran";

    ImageStore();

    // The store of the engine that made object (nullptr when there is none); prepareEngine adds it.
    [[nodiscard]] static ImageStore* of(QObject* object);
    static void addTo(QQmlEngine& engine);

    // Keeps image and gives the URL a QML Image shows it by.
    [[nodiscard]] QUrl put(QImage image);
    void release(const QUrl& url);
    [[nodiscard]] int count() const;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    mutable QMutex m_mutex;  // the engine may ask from its image reader thread
    QHash<QString, QImage> m_images;
    quint64 m_next = 0;
};

// bytes decoded as an image scaled to width (keeping its aspect ratio; 0 keeps its own size); nothing
// when the bytes are not an image the platform can read.
[[nodiscard]] std::optional<QImage> decodeImage(const QByteArray& bytes, int width);

}  // namespace pelvoran
