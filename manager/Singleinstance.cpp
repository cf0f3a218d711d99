// SPDX-License-Identifier: GPL-3.0-or-later
#include "Singleinstance.h"

#include <memory>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "Paths.h"

namespace pictura::manager {

namespace {

constexpr int kConnectTimeoutMs = 2000;
// What a later start hands over: its paths, each ended by a zero byte. More
// than this is not a start of ours.
constexpr qint64 kMaxMessageBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent), m_socketPath(socketPath(dataFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(dataFolder, ec);
    if (ec)
        folder = std::filesystem::absolute(dataFolder, ec).lexically_normal();
    const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()),
                                                    QCryptographicHash::Sha256).toHex().left(24);
    // The runtime folder belongs to the user alone (mode 0700), so no one
    // else can take the name first or talk to the socket.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt gives none when its folder could not be made the user's own (one
    // planted by somebody else): the program's private folder then, never
    // the shared temporary folder. Another manager cannot find it there, so
    // a second one may start, which is safer than answering a stranger.
    if (runtime.isEmpty())
        runtime = QString::fromStdString(platform::privateTempFolder().string());
    return runtime + QStringLiteral("/pictura-") + QString::fromLatin1(key) + QStringLiteral(".sock");
}

bool SingleInstance::askRunning(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray message;
    for (const QString& path : paths)
        message += path.toUtf8() + '\0';
    if (!message.isEmpty() && message.size() <= kMaxMessageBytes) {
        socket.write(message);
        socket.waitForBytesWritten(kConnectTimeoutMs);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> activate)
{
    m_activate = std::move(activate);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (m_server->listen(m_socketPath))
        return true;
    // A socket left by a manager that was killed: nobody answers on it.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && !askRunning()) {
        QLocalServer::removeServer(m_socketPath);
        return m_server->listen(m_socketPath);
    }
    return false;
}

void SingleInstance::acceptConnection()
{
    // Every connection is a later start of the manager asking for the front;
    // what it hands over is complete when it hangs up.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            *received += socket->readAll();
            if (received->size() > kMaxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            *received += socket->readAll();
            QStringList paths;
            if (received->size() <= kMaxMessageBytes)
                for (const QByteArray& part : received->split('\0'))
                    if (!part.isEmpty())
                        paths.push_back(QString::fromUtf8(part));
            socket->deleteLater();
            if (m_activate)
                m_activate(paths);
        });
    }
}

} // namespace pictura::manager
