// pictura: the album manager.
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QScreen>

#include "Albumdb.h"
#include "Albumini.h"
#include "Appmessage.h"
#include "Mainform.h"
#include "Paths.h"
#include "Singleinstance.h"
#include "Thumbcache.h"
#include "Translation.h"
#include "ShowWindow.h"

namespace {

std::optional<std::filesystem::path> dataOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data") == 0)
            return std::filesystem::path(argv[i + 1]);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pictura"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pictura.svg")));
    using namespace pictura;
    manager::InstallManagerTranslation();
    try {
        const std::filesystem::path data = platform::dataFolder(dataOption(argc, argv));
        // A manager already working on this data folder comes to the front
        // instead.
        manager::SingleInstance instance(data);
        if (instance.askRunning())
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
            instance.listen([&window] { window.BringToFront(); });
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
