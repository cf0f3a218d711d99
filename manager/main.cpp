// SPDX-License-Identifier: GPL-3.0-or-later
// pictura: the album manager.
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "Albumdb.h"
#include "Albumini.h"
#include "Appmessage.h"
#include "Infooptions.h"
#include "Mainform.h"
#include "Paths.h"
#include "Singleinstance.h"
#include "Thumbcache.h"
#include "Translation.h"
#include "Windowicon.h"
#include "ShowWindow.h"

namespace {

constexpr const char* kHelp =
    "Usage: pictura [--data DIR] [FILE... | FOLDER]\n"
    "\n"
    "The Pictura album manager: albums of photos in a tree of folders, slide\n"
    "shows, self-running albums and screen savers.\n"
    "\n"
    "  --data DIR   keep the catalogue and the settings in DIR (created when\n"
    "               missing) instead of the data folder\n"
    "  FILE...      show the Browse tab at the first file's folder, the first\n"
    "               picture selected (file: addresses are taken too)\n"
    "  FOLDER       offer to make an album of the folder's pictures\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

std::optional<std::filesystem::path> dataOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data") == 0)
            return std::filesystem::path(argv[i + 1]);
    return std::nullopt;
}

// The files and folders named on the command line (local paths or file:
// addresses), made absolute: a running manager may have another working
// folder.
QStringList pathArguments(const QStringList& arguments)
{
    QStringList paths;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && arg == QLatin1String("--data")) {
            ++i;
        } else if (options && arg.startsWith(QLatin1Char('-'))) {
            continue;
        } else if (arg.startsWith(QLatin1String("file:"))) {
            const QUrl url(arg);
            if (url.isLocalFile())
                paths.push_back(QFileInfo(url.toLocalFile()).absoluteFilePath());
        } else if (!arg.contains(QLatin1String("://"))) {
            paths.push_back(QFileInfo(arg).absoluteFilePath());
        }
    }
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before a display or the catalogue is opened.
    if (const auto answered = pictura::platform::answerInfoOption(argc, argv, "pictura", kHelp, std::cout))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pictura"));
    QApplication::setWindowIcon(pictura::form::windowIcon(QStringLiteral(":/icons/pictura.svg")));
    using namespace pictura;
    manager::InstallManagerTranslation();
    try {
        const std::filesystem::path data = platform::dataFolder(dataOption(argc, argv));
        // A manager already working on this data folder comes to the front
        // instead.
        manager::SingleInstance instance(data);
        const QStringList paths = pathArguments(QApplication::arguments());
        if (instance.askRunning(paths))
            return 0;
        manager::setSettingsFile(data / "pictura.ini");
        AlbumDB db(data);
        RegisterShowClass();
        int result = 0;
        {
            manager::TMainFrm window(db, platform::programFolder());
            if (window.QuitChosen())
                return 0;
            // Without a window manager a maximised window keeps its size:
            // start from the whole screen.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                window.setGeometry(screen->availableGeometry());
            window.showMaximized();
            instance.listen([&window](const QStringList& handed) {
                window.BringToFront();
                window.OpenPaths(handed);
            });
            // Once the window is up, so that a question about a folder has
            // the window behind it.
            if (!paths.isEmpty())
                QTimer::singleShot(0, &window, [&window, paths] { window.OpenPaths(paths); });
            result = QApplication::exec();
        }
        // Thumbnails made last may still wait for the cache's writer: a
        // moment to write them, the window already gone.
        ThumbnailCache::FinishWriting(std::chrono::seconds(2));
        return result;
    } catch (const std::exception& e) {
        manager::ShowMessage(nullptr, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return 1;
    }
}
