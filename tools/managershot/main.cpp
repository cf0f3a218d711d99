// SPDX-License-Identifier: GPL-3.0-or-later
// managershot: a picture of the manager's main window on the sample album,
// for the software centres' screenshots and for looking at a translation.
//
//   managershot --out FILE.png [--size WxH]
//
// The window works on a new catalogue in a temporary data folder (so it
// shows the sample album) and speaks the language of the locale, as the
// manager does. Without a display it draws off-screen. A message the
// window shows (a missing sample picture) is printed, and no picture made.

// Standard library
#include <chrono>
#include <cstdio>
#include <filesystem>

// Qt
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>

// Local
#include "Albumdb.h"
#include "Albumini.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "Paths.h"
#include "ShowWindow.h"
#include "Thumbcache.h"
#include "Translation.h"
#include "Windowmessage.h"

namespace {

// Whether the window's thumbnail loader has finished a listing.
class LoaderWatch : public QObject {
public:
    int ended = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(pictura::WM_PROGRESS_END))
            ++ended;
        return false;
    }
};

void waitFor(const LoaderWatch& watch, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (watch.ended < count && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The last thumbnails' paint events.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pictura"));
    using namespace pictura;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A picture of the manager's main window on the sample album."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write."), QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size (default 900x560)."),
                                  QStringLiteral("WxH"), QStringLiteral("900x560"));
    parser.addOptions({out, size});
    parser.process(app);
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    const int width = wh.size() == 2 ? wh[0].toInt() : 0;
    const int height = wh.size() == 2 ? wh[1].toInt() : 0;
    if (!parser.isSet(out) || width < 200 || height < 200 || width > 4000 || height > 4000) {
        std::fprintf(stderr, "managershot: --out FILE.png needed, --size between 200x200 and 4000x4000\n");
        return 2;
    }

    manager::InstallManagerTranslation();
    // A message would wait for a click: it is printed instead, and the
    // picture is not made.
    bool told = false;
    platform::setMessageHandler([&told](const platform::MessageRequest& request) {
        std::fprintf(stderr, "managershot: the window said: %s\n", qPrintable(request.text));
        told = true;
        return request.defaultButton;
    });
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "managershot: no temporary folder\n");
        return 1;
    }
    try {
        const std::filesystem::path folder = data.path().toStdString();
        manager::setSettingsFile(folder / "pictura.ini");
        AlbumDB db(folder);
        RegisterShowClass();
        LoaderWatch watch;
        int result = 0;
        {
            manager::TMainFrm window(db, platform::programFolder());
            window.installEventFilter(&watch);
            window.resize(width, height);
            window.show();
            waitFor(watch, 1);
            const QImage shot = window.grab().toImage();
            if (told) {
                result = 1;
            } else if (!shot.save(parser.value(out), "PNG")) {
                std::fprintf(stderr, "managershot: cannot write %s\n", qPrintable(parser.value(out)));
                result = 1;
            }
        }
        ThumbnailCache::FinishWriting(std::chrono::seconds(2));
        return result;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "managershot: %s\n", e.what());
        return 1;
    }
}
