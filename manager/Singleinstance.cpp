// SPDX-License-Identifier: GPL-3.0-or-later
// The later start and the running manager talk over a Unix-domain socket,
// with the system's calls and a socket notifier: no network library is
// loaded at every start for this one socket.
#include "Singleinstance.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include "Paths.h"

namespace pictura::manager {

namespace {

constexpr int kConnectTimeoutMs = 2000;
// What a later start hands over: its paths, each ended by a zero byte. More
// than this is not a start of ours.
constexpr qsizetype kMaxMessageBytes = 1 << 20;

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Waits until the socket is ready for `events` or the time is up.
bool waitFor(int socket, short events, int timeoutMs)
{
    pollfd entry{socket, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLERR | POLLHUP)) != 0;
}

using platform::files::FileHandle;

FileHandle newSocket()
{
    return FileHandle(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// A socket connected to the running manager's; none open when none answers.
FileHandle connectTo(const QByteArray& path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return {};
    FileHandle socket = newSocket();
    if (!socket.isOpen())
        return {};
    // A listener whose queue is full refuses for now: tried again for a
    // while, as a blocking connection would wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    for (;;) {
        if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return socket;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline)
            break;
        ::poll(nullptr, 0, 10);
    }
    return {};
}

// Writes all of `data` within the time limit.
bool writeAll(int socket, const QByteArray& data)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t sent = ::send(socket, data.constData() + written, static_cast<std::size_t>(data.size() - written),
                                    MSG_NOSIGNAL);
        if (sent > 0) {
            written += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (sent < 0 && errno == EAGAIN && left.count() > 0 && waitFor(socket, POLLOUT, static_cast<int>(left.count())))
            continue;
        return false;
    }
    return true;
}

} // namespace

// One later start's connection: what it hands over is complete when it
// hangs up.
struct SingleInstance::Connection {
    FileHandle socket;
    std::unique_ptr<QSocketNotifier> notifier;   // goes before the socket closes
    QByteArray received;
};

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent), m_socketFile(QFile::encodeName(socketPath(dataFolder)))
{
}

SingleInstance::~SingleInstance()
{
    m_connections.clear();
    if (m_listener.isOpen()) {
        m_listenerNotifier.reset();
        m_listener = FileHandle();
        // Only the socket this manager made: a later manager's stays.
        struct stat now;
        if (::lstat(m_socketFile.constData(), &now) == 0 && now.st_ino == m_socketInode
            && now.st_dev == m_socketDevice)
            ::unlink(m_socketFile.constData());
    }
}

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
    const FileHandle socket = connectTo(m_socketFile);
    if (!socket.isOpen())
        return false;
    QByteArray message;
    for (const QString& path : paths)
        message += path.toUtf8() + '\0';
    if (!message.isEmpty() && message.size() <= kMaxMessageBytes)
        writeAll(socket.get(), message);
    // Hanging up (the socket closes here) tells the running manager that
    // all has been handed over.
    return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> activate)
{
    m_activate = std::move(activate);
    const QByteArray& path = m_socketFile;
    sockaddr_un address;
    if (m_listener.isOpen() || !socketAddress(path, address))
        return false;
    FileHandle socket = newSocket();
    if (!socket.isOpen())
        return false;
    auto bound = [&] { return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool ok = bound();
    // A socket left by a manager that was killed: nobody answers on it.
    if (!ok && errno == EADDRINUSE && !askRunning()) {
        ::unlink(path.constData());
        ok = bound();
    }
    // The folder is the user's alone; the socket is too.
    struct stat made;
    ok = ok && ::chmod(path.constData(), S_IRUSR | S_IWUSR) == 0 && ::lstat(path.constData(), &made) == 0
         && ::listen(socket.get(), SOMAXCONN) == 0;
    if (!ok)
        return false;
    m_listener = std::move(socket);
    m_socketInode = made.st_ino;
    m_socketDevice = made.st_dev;
    m_listenerNotifier = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    // Every connection is a later start of the manager asking for the front.
    for (;;) {
        FileHandle socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.isOpen()) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->notifier = std::make_unique<QSocketNotifier>(socket.get(), QSocketNotifier::Read);
        connection->socket = std::move(socket);
        Connection* raw = connection.get();
        connect(raw->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { readFrom(raw); });
        m_connections.push_back(std::move(connection));
    }
}

void SingleInstance::readFrom(Connection* connection)
{
    char buffer[16384];
    bool ended = false;
    for (;;) {
        const ssize_t got = ::recv(connection->socket.get(), buffer, sizeof buffer, 0);
        if (got > 0) {
            connection->received.append(buffer, got);
            // More than a start of ours sends: hung up on, handed nothing.
            if (connection->received.size() > kMaxMessageBytes) {
                ended = true;
                break;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (!ended)
        return;
    QStringList paths;
    if (connection->received.size() <= kMaxMessageBytes)
        for (const QByteArray& part : connection->received.split('\0'))
            if (!part.isEmpty())
                paths.push_back(QString::fromUtf8(part));
    // The connection goes before the call: what the call does (a dialog
    // with an event loop of its own) cannot come back to it. Its notifier,
    // whose signal is being delivered, goes once that has returned.
    connection->notifier->setEnabled(false);
    connection->notifier.release()->deleteLater();
    std::erase_if(m_connections, [connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
    if (m_activate)
        m_activate(paths);
}

} // namespace pictura::manager
