// SPDX-License-Identifier: GPL-3.0-or-later
// runshow: the self-running album viewer. A package is a copy of this
// program with an album appended; every run shows the album of its own file.
//
// Given a package file (`runshow PACKAGE`), it plays that one instead, as
// if it were the package's own program: a received album opens with a
// double click even when it has lost its run bit. A screen saver, told
// apart by its stub's marker, runs as the saver with the arguments that
// follow; with none it plays its show full-screen as a player does (Escape
// ends it, its options are in its pop-up).
#include <exception>
#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QFileInfo>

#include "Answerfile.h"
#include "Commstr.h"
#include "Infooptions.h"
#include "Main.h"
#include "MessageBox.h"
#include "Packagereader.h"
#include "Saverapp.h"
#include "Stubnote.h"

PICTURA_STUB_NOTE(PICTURA_RUNSHOW_MARKER);

namespace {

using namespace pictura;

constexpr const char* kHelp =
    "Usage: runshow [PACKAGE [SCREEN-SAVER ARGUMENTS]]\n"
    "\n"
    "Plays a self-running album or a screen saver made with Pictura, known by\n"
    "its content whatever its name. A screen saver plays full screen; the\n"
    "arguments that follow it choose otherwise:\n"
    "\n"
    "  /s                  the full-screen show\n"
    "  /c                  the options dialog (O or the pop-up menu in the show)\n"
    "  /p WINDOW           a preview inside the window of that id\n"
    "  -root, -window-id ID  draw into the root window or that window\n"
    "\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n";

int runAlbum(viewer::AnswerFile& answers, const QString& title, const std::filesystem::path& package)
{
    try {
        viewer::TExeMainForm window(viewer::ExeMainFormOptions{package});
        if (!window.ready())
            return 0;
        answers.watch(window);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        platform::MessageBox(nullptr, title, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Only the player itself answers these: a package's arguments are its own.
    if (platform::runsAsBareStub(kRunshowPayloadOffset))
        if (const auto answered = platform::answerInfoOption(argc, argv, "runshow", kHelp, std::cout))
            return *answered;
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    const QString file = args.isEmpty() ? QCoreApplication::applicationFilePath() : args.first();
    // The title of every message is the package file's name without its
    // extension.
    const QString title = QFileInfo(file).completeBaseName();
    QApplication::setApplicationName(title);
    InstallStubTranslation();
    viewer::AnswerFile answers;
    if (args.isEmpty())
        return runAlbum(answers, title, {});

    const std::filesystem::path package = file.toStdString();
    std::unique_ptr<PackageStream> stream = PackageStream::openFile(package);
    if (!stream) {
        platform::MessageBox(nullptr, title, CommStr(CommStrId::CannotOpenAlbum), platform::MsgIcon::Error);
        return 1;
    }
    switch (PackageKindOf(*stream)) {
    case PackageKind::SelfRunningAlbum:
        return runAlbum(answers, title, package);
    case PackageKind::ScreenSaver:
        return saver::RunSaverProgram(args.mid(1), [package] { return PackageStream::openFile(package); }, true);
    case PackageKind::Unknown:
        break;
    }
    platform::MessageBox(nullptr, title, CommStr(CommStrId::NoAlbumInFile), platform::MsgIcon::Error);
    return 1;
}
