#pragma once
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>
#include <QUrl>

namespace pelvoran {

// The QML engine's network: it reaches nothing outside the app. Every request the engine would make
// itself (an image in rich text, an Image or Loader source, XMLHttpRequest) fails at once without
// touching the network, except for the app's own resources (qrc:) and files under the folders the
// app writes. Server data comes only through the ApiClient; image:// providers never get here.
class ClosedNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ClosedNetworkFactory(QStringList ownFolders = {});

    // Called by the engine from its loader threads as well; the factory holds no mutable state.
    QNetworkAccessManager* create(QObject* parent) override;

    [[nodiscard]] bool allows(const QUrl& url) const;
    [[nodiscard]] const QStringList& ownFolders() const { return m_ownFolders; }

private:
    QStringList m_ownFolders;
};

}  // namespace pelvoran
