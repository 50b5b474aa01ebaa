/*
 * Gives the QML engine network access managers that refuse every URL the factory does not allow.
 * createRequest checks each request: an allowed one goes through the normal Qt path, and a refused
 * one gets a reply that has already failed and reports it on the next event-loop turn. allows()
 * admits qrc: URLs, and local file: URLs whose fully resolved path lies inside one of the folders
 * given at construction.
 */
#include "core/net/closednetworkfactory.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace pelvoran {
namespace {

// A reply that has failed before anything was sent.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setError(ContentAccessDenied, QStringLiteral("Uygulama dışındaki adreslere erişilmez."));
        open(QIODevice::ReadOnly);
        // The reply is open and finished but holds nothing: bytesAvailable is 0 and readData
        // returns -1, so a reader gets no bytes.
        setFinished(true);
        // Listeners connect after the manager returns the reply.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(ContentAccessDenied);
            Q_EMIT finished();
        });
    }
    // Nothing is in flight, so there is nothing for abort to stop.
    void abort() override {}
    [[nodiscard]] qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class ClosedNetworkAccessManager : public QNetworkAccessManager {
public:
    ClosedNetworkAccessManager(const ClosedNetworkFactory& factory, QObject* parent)
        : QNetworkAccessManager(parent), m_factory(factory) {
        // With manual redirects, a reply to an allowed URL is never followed on its own to another
        // address.
        setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override {
        if (!m_factory.allows(request.url())) {
            return new RefusedReply(operation, request, this);
        }
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }

private:
    // The manager only holds a reference, so the factory must outlive every manager it creates.
    const ClosedNetworkFactory& m_factory;
};

}  // namespace

ClosedNetworkFactory::ClosedNetworkFactory(QStringList ownFolders) {
    for (const QString& folder : ownFolders) {
        // Empty entries are skipped. The rest are stored as absolute, cleaned paths and are
        // resolved to canonical form only when a URL is checked.
        if (!folder.isEmpty()) {
            m_ownFolders.append(QDir::cleanPath(QDir(folder).absolutePath()));
        }
    }
}

QNetworkAccessManager* ClosedNetworkFactory::create(QObject* parent) {
    return new ClosedNetworkAccessManager(*this, parent);
}

bool ClosedNetworkFactory::allows(const QUrl& url) const {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc")) {
        return true;
    }
    // Any other scheme is refused, and so is a file URL that names a host.
    if (scheme != QLatin1String("file") || !url.host().isEmpty()) {
        return false;
    }
    // ".." and links are resolved first, so a path cannot climb out of an own folder.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing file is refused.
    if (path.isEmpty()) {
        return false;
    }
    for (const QString& folder : m_ownFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The "/" after root keeps a sibling such as "/data/app2" from passing as inside
        // "/data/app". A folder that does not exist gives an empty root and admits nothing.
        if (!root.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')))) {
            return true;
        }
    }
    return false;
}

}  // namespace pelvoran
