#include "core/net/imagestore.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>
#include <QQmlEngine>

namespace pelvoran {

ImageStore::ImageStore() : QQuickImageProvider(QQuickImageProvider::Image) {}

ImageStore* ImageStore::of(QObject* object) {
    QQmlEngine* engine = object ? qmlEngine(object) : nullptr;
    return engine ? dynamic_cast<ImageStore*>(engine->imageProvider(QString::fromLatin1(kProviderId)))
                  : nullptr;
}

void ImageStore::addTo(QQmlEngine& engine) {
    engine.addImageProvider(QString::fromLatin1(kProviderId), new ImageStore);
}

QUrl ImageStore::put(QImage image) {
    QMutexLocker lock(&m_mutex);
    // Ids count up and are not handed out again, so a released URL does not show a later image.
    const QString id = QString::number(++m_next);
    m_images.insert(id, std::move(image));
    return QUrl(QStringLiteral("image://") + QString::fromLatin1(kProviderId) + u'/' + id);
}

void ImageStore::release(const QUrl& url) {
    if (url.scheme() != QLatin1String("image") || url.host() != QLatin1String(kProviderId)) {
        return;
    }
    QMutexLocker lock(&m_mutex);
    // The URL path is "/<id>", and mid(1) drops the slash. Removing an unknown id changes nothing.
    m_images.remove(url.path().mid(1));
}

int ImageStore::count() const {
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_images.size());
}

QImage ImageStore::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    {
        QMutexLocker lock(&m_mutex);
        // The image is taken under the lock and scaled outside it, so scaling does not hold up put
        // or release.
        image = m_images.value(id);
    }
    // size reports the stored size, not the scaled one. An unknown id gives a null image of null
    // size.
    if (size) {
        *size = image.size();
    }
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty()) {
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::optional<QImage> decodeImage(const QByteArray& bytes, int width) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    if (width > 0 && own.isValid() && own.width() > 0) {
        // The height keeps the aspect ratio, is computed in 64-bit arithmetic and is at least 1.
        // For example, a 4000×3000 image read at width 400 becomes 400×300.
        const int height = std::max(1, static_cast<int>(qint64(own.height()) * width / own.width()));
        reader.setScaledSize(QSize(width, height));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

}  // namespace pelvoran
