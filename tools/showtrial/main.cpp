// SPDX-License-Identifier: GPL-3.0-or-later
// showtrial: plays the pictures of a folder in the show window, with the real
// transition effects (one chosen effect or drawn at random) and captions, so
// anyone can watch the show without the manager.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Common.h"
#include "ShowWindow.h"
#include "Switchpic.h"

namespace {

using namespace pictura;

// Goes by extension only, lower-cased byte by byte, so .JPG and .Jpeg also count. The file's
// content is not looked at.
bool isPictureName(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// The pictures of one folder in name order, each captioned with its file
// name (or a fixed text).
class FolderSource : public FetchShowPicture {
public:
    FolderSource(std::vector<std::filesystem::path> files, bool loop, Caption caption, bool nameAsComment)
        : m_files(std::move(files)), m_loop(loop), m_caption(caption), m_nameAsComment(nameAsComment)
    {
    }

    // After the last file it returns false, unless looping is on, in which case it wraps to the
    // first file. An empty list always returns false, so looping cannot spin. Each picture is
    // decoded whole on the calling thread, and its name is logged to stderr.
    bool fetch(ShowPicture& next) override
    {
        if (m_next >= m_files.size()) {
            if (!m_loop || m_files.empty())
                return false;
            m_next = 0;
        }
        const std::filesystem::path& path = m_files[m_next++];
        next.id = path.string();
        // Each picture starts from the shared caption, so the previous file name never carries
        // over. Only when no fixed text was given is the comment replaced by this file's name.
        next.caption = m_caption;
        if (m_nameAsComment)
            next.caption.setComment(path.filename().string());
        next.backgroundColor = 0x00201010;
        next.picture = DecodePicture(Source::file(path), WholePicture()).bitmap;
        std::fprintf(stderr, "showtrial: %s\n", path.filename().string().c_str());
        return true;
    }

private:
    std::vector<std::filesystem::path> m_files;
    bool m_loop;
    Caption m_caption;
    bool m_nameAsComment;
    // Index of the next file to hand out; it goes back to 0 when looping wraps.
    std::size_t m_next = 0;
};

// Stands for the program's main window: it receives the show's messages.
class Owner : public QWidget {
public:
    // The show's notices arrive as event types outside QEvent::Type, so they are compared as ints.
    // Handled notices return true, and all others go to QWidget.
    bool event(QEvent* e) override
    {
        if (static_cast<int>(e->type()) == WM_PLAYMUSIC) {
            std::fprintf(stderr, "showtrial: music %s\n",
                         static_cast<WindowMessage*>(e)->wParam() ? "start" : "stop");
            return true;
        }
        if (static_cast<int>(e->type()) == WM_SHOWFINISHED) {
            std::fprintf(stderr, "showtrial: No more pictures to show\n");
            return true;
        }
        return QWidget::event(e);
    }
};

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("showtrial"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the pictures of a folder as a slide show."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of .jpg, .jpeg and .bmp pictures."));
    const QCommandLineOption effect(QStringLiteral("effect"), QStringLiteral("Use only this effect slot (0 ... 69)."), QStringLiteral("n"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Seconds between pictures (1 ... 30, default 3)."), QStringLiteral("s"), QStringLiteral("3"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("0 original size, 1 full screen, 2 fit visible (default)."), QStringLiteral("mode"), QStringLiteral("2"));
    const QCommandLineOption manual(QStringLiteral("manual"), QStringLiteral("Manual mode: Space shows the next picture."));
    const QCommandLineOption loop(QStringLiteral("loop"), QStringLiteral("Start again after the last picture."));
    const QCommandLineOption noAnimate(QStringLiteral("no-animate"), QStringLiteral("Switch pictures without effects."));
    const QCommandLineOption noComment(QStringLiteral("no-comment"), QStringLiteral("Draw no captions."));
    const QCommandLineOption comment(QStringLiteral("comment"), QStringLiteral("Caption text for every picture (default: the file name)."), QStringLiteral("text"));
    const QCommandLineOption position(QStringLiteral("position"), QStringLiteral("Caption corner: 0 right-bottom, 1 left-bottom, 2 left-top, 3 right-top."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption fontSize(QStringLiteral("font-size"), QStringLiteral("Caption height in pixels (default 19)."), QStringLiteral("px"), QStringLiteral("19"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Play in a window of this size instead of full screen."), QStringLiteral("WxH"));
    const QCommandLineOption list(QStringLiteral("list-effects"), QStringLiteral("List the effect slots and exit."));
    // Every option has to be added before process(), which also answers --help and ends on an
    // unknown option.
    for (const auto& o : {effect, delay, scale, manual, loop, noAnimate, noComment, comment, position, fontSize, size, list})
        parser.addOption(o);
    parser.process(app);

    // Listing needs no folder, so it is checked before the positional arguments are counted.
    if (parser.isSet(list)) {
        for (int i = 0; i < kEffectCount; ++i)
            std::printf("%2d\t%s\n", i, effectName(i));
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "showtrial: give one folder of pictures (see --help)\n");
        return 2;
    }

    // Not recursive: only regular files directly inside the folder are taken.
    const std::filesystem::path folder = parser.positionalArguments().front().toStdString();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing. ec is looked at
    // after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && isPictureName(entry.path()))
            files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "showtrial: cannot read %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Paths are sorted by plain string comparison. Within one folder that is name order, with
    // uppercase before lowercase.
    std::sort(files.begin(), files.end());

    ShowSettings settings;
    // toInt gives 0 for text it cannot read. The values are passed on as given.
    settings.PlayDelayTime = parser.value(delay).toInt();
    settings.ShowPictureType = parser.value(scale).toInt();
    settings.LoopPlay = parser.isSet(loop);
    settings.ShowComment = !parser.isSet(noComment);
    settings.AnimateSwitch = !parser.isSet(noAnimate);

    ShowWindowOptions options;
    if (parser.isSet(effect)) {
        bool ok = false;
        const int index = parser.value(effect).toInt(&ok);
        if (!ok || index < 0 || index >= kEffectCount) {
            std::fprintf(stderr, "showtrial: the effect must be a slot from 0 to 69\n");
            return 2;
        }
        options.forcedEffect = index;
    }
    if (parser.isSet(size)) {
        // The value needs exactly one 'x'. Anything else leaves w and h at 0, which the range
        // check rejects; 800x600 gives w = 800 and h = 600.
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        const int w = parts.size() == 2 ? parts[0].toInt() : 0;
        const int h = parts.size() == 2 ? parts[1].toInt() : 0;
        if (w < 16 || h < 16 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "showtrial: --size wants WxH, for example 800x600\n");
            return 2;
        }
        options.size = QSize(w, h);
    }
    // Messages from the show are printed to stderr.
    options.reporter = [](QWidget*, const QString& text) {
        std::fprintf(stderr, "showtrial: %s\n", text.toLocal8Bit().constData());
    };

    Caption caption;
    caption.applyDefaultStyle();
    // The size is clamped to 6..200 and stored negated, so the default 19 becomes -19.
    caption.font.height = -std::clamp(parser.value(fontSize).toInt(), 6, 200);
    caption.position = parser.value(position).toInt();
    const bool nameAsComment = !parser.isSet(comment);
    // A literal backslash-n typed in --comment becomes a CR LF line break.
    if (!nameAsComment)
        caption.setComment(parser.value(comment).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toStdString());

    Owner owner;
    RegisterShowClass();
    // The mode is 0 with --manual and 1 otherwise.
    QPointer<ShowWindow> window =
        OpenShowWindow(&owner, parser.isSet(manual) ? 0 : 1,
                       std::make_unique<FolderSource>(files, settings.LoopPlay, caption, nameAsComment),
                       settings, options);
    // Destroying the show window quits the application and ends exec().
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);

    // Names each transition as it starts, to match screenshots with effects.
    QTimer watch;
    // Polled every 4 ms, an effect is logged only when running() turns from false to true, so a
    // transition is named once.
    bool wasRunning = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // QPointer turns null once the window is gone, so the timer stops using it.
        if (!window)
            return;
        const TransitionEngine& t = window->transitions();
        if (t.running() && !wasRunning)
            std::fprintf(stderr, "showtrial: effect %d, %s\n", t.effectIndex(), effectName(t.effectIndex()));
        wasRunning = t.running();
    });
    watch.start(4);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Any exception leaving run is printed, and the program exits with status 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "showtrial: %s\n", e.what());
        return 1;
    }
}
