#include "core/shell/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWindow>

#include "core/shell/instancelockfile.h"

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pelvoran {
namespace {

constexpr int kAskMs = 3000;
const QByteArray kFrontRequest = QByteArrayLiteral("front\n");

void sayAlreadyOpen() {
#ifdef Q_OS_WIN
    const std::wstring text = SingleInstance::kAlreadyOpenText.toStdWString();
    MessageBoxW(nullptr, text.c_str(), L"Pelvoran", MB_OK | MB_ICONINFORMATION);
#else
    std::fprintf(stderr, "%s\n", SingleInstance::kAlreadyOpenText.toUtf8().constData());
#endif
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::held() const {
    return m_lock && m_lock->held();
}

QString SingleInstance::serverName() const {
#ifndef Q_OS_WIN
    // Beside the lock, where only this user reaches, unless the path is too long for a socket.
    const QString beside = QDir(m_folder).filePath(QStringLiteral("instance.socket"));
    if (QFile::encodeName(beside).size() < 100) {
        return beside;
    }
#endif
    // A pipe (Windows) or a socket in the temporary folder named after this user's folder.
    const QByteArray digest =
        QCryptographicHash::hash(QDir(m_folder).absolutePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("pelvoran-") + QString::fromLatin1(digest.toHex().left(32));
}

SingleInstance::Attempt SingleInstance::tryLock(const QString& folder) {
    Attempt attempt;
    if (!QDir().mkpath(folder)) {
        qWarning("No instance lock: the application support folder cannot be made.");
        attempt.usable = false;
        return attempt;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(lockName));
    attempt.lock = std::make_unique<InstanceLockFile>(path.toStdU16String());
    // Read by people only (and by a later start on Windows for the front request): id, program, host.
    const QByteArray note = QByteArray::number(QCoreApplication::applicationPid()) + "\nnorvik_shop\n" +
                            QHostInfo::localHostName().toUtf8() + '\n';
    switch (attempt.lock->take(note.toStdString())) {
        case InstanceLockFile::Result::Held:
            return attempt;
        case InstanceLockFile::Result::Unusable:
            qWarning("No instance lock: %s cannot be locked.", qPrintable(path));
            attempt.lock.reset();
            attempt.usable = false;
            return attempt;
        case InstanceLockFile::Result::Busy:
            break;
    }
    attempt.holder = InstanceLockFile::notedProcess(attempt.lock->path());
    attempt.lock.reset();
    return attempt;
}

void SingleInstance::beginAcquire() {
    if (!held() && !m_attempt.valid()) {
        m_attempt = std::async(std::launch::async, &SingleInstance::tryLock, m_folder);
    }
}

bool SingleInstance::acquire() {
    if (held()) {
        return true;
    }
    Attempt attempt = m_attempt.valid() ? m_attempt.get() : tryLock(m_folder);
    if (!attempt.usable) {
        // A folder where no lock can be made does not keep the app from running.
        return true;
    }
    if (attempt.lock) {
        m_lock = std::move(attempt.lock);
        listen();
        return true;
    }
    if (!askToFront(attempt.holder)) {
        sayAlreadyOpen();
    }
    return false;
}

void SingleInstance::listen() {
    const QString name = serverName();
    // What is left of a socket is stale now that this process holds the lock.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kFrontRequest.size()) {
                    socket->abort();
                    return;
                }
                if (socket->canReadLine() && socket->readLine() == kFrontRequest) {
                    Q_EMIT activationRequested();
                }
            });
        }
    });
    if (!m_server->listen(name)) {
        qWarning("Later starts cannot reach this one: %s", qPrintable(m_server->errorString()));
    }
}

bool SingleInstance::askToFront(qint64 holder) const {
#ifdef Q_OS_WIN
    // The process the user just started may hand the foreground on; the running one may not take it.
    if (holder > 0) {
        AllowSetForegroundWindow(static_cast<DWORD>(holder));
    }
#else
    (void)holder;
#endif
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kAskMs)) {
        return false;
    }
    socket.write(kFrontRequest);
    const bool sent = socket.waitForBytesWritten(kAskMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kAskMs);
    }
    return sent;
}

void bringToFront(QWindow* window) {
    if (!window || !window->isVisible()) {
        return;
    }
#ifdef Q_OS_WIN
    // The view is embedded in the host's frame: the frame is what comes to the front.
    HWND top = GetAncestor(reinterpret_cast<HWND>(window->winId()), GA_ROOT);
    if (IsIconic(top)) {
        ShowWindow(top, SW_RESTORE);
    }
    SetForegroundWindow(top);
#else
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
#endif
}

}  // namespace pelvoran
