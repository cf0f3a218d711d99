// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One manager per data folder: a later start on the same catalogue asks the
// running manager to come to the front (and to open the files it was given)
// and ends, instead of opening a window whose catalogue it cannot open.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Files.h"

class QSocketNotifier;

namespace pictura::manager {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const std::filesystem::path& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a manager of the same data folder runs; it has been asked to
    // come to the front and handed `paths` (absolute) to open.
    bool askRunning(const QStringList& paths = {});
    // Answers later starts: each one calls activate with the paths it
    // handed over. Returns false when the socket cannot be set up (the
    // manager then runs without it).
    bool listen(std::function<void(const QStringList& paths)> activate);

    // The socket's path: in the user's private runtime folder, named after
    // the data folder's canonical path.
    static QString socketPath(const std::filesystem::path& dataFolder);

private:
    struct Connection;

    void acceptConnections();
    void readFrom(Connection* connection);

    QByteArray m_socketFile;  // the socket's path, as the system names it
    platform::files::FileHandle m_listener;
    ino_t m_socketInode = 0;    // the socket file this manager made
    dev_t m_socketDevice = 0;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::function<void(const QStringList&)> m_activate;
};

} // namespace pictura::manager
