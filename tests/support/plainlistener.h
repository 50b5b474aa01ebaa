#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace pelvoran::test {

// A plain-HTTP listener on 127.0.0.1 that answers nothing and counts who reached it: a view test
// points markup at it to show that nothing outside the server client fetches anything.
class PlainListener {
public:
    PlainListener() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { m_received += socket->readAll(); });
            }
        });
    }

    [[nodiscard]] QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }
    [[nodiscard]] int connections() const {
        return m_connections + (m_server.hasPendingConnections() ? 1 : 0);
    }
    [[nodiscard]] const QByteArray& received() const { return m_received; }

private:
    QTcpServer m_server;
    int m_connections = 0;
    QByteArray m_received;
};

}  // namespace pelvoran::test
