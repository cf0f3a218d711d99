// SPDX-License-Identifier: GPL-3.0-or-later
// saveshow: the screen-saver stub. A screen saver is a copy of this program
// with an album appended; it plays the album of its own file.
#include <iostream>

#include <QApplication>

#include "Commstr.h"
#include "Infooptions.h"
#include "Packageformat.h"
#include "Packagereader.h"
#include "Saverapp.h"
#include "Stubnote.h"

PICTURA_STUB_NOTE(PICTURA_SAVESHOW_MARKER);

namespace {

constexpr const char* kHelp =
    "Usage: saveshow [/s | /c | /p WINDOW | -root | -window-id ID]\n"
    "\n"
    "The stub every Pictura screen saver is made from; a screen saver plays the\n"
    "album appended to it.\n"
    "\n"
    "  /s                  the full-screen show\n"
    "  /c                  the options dialog (also without an argument)\n"
    "  /p WINDOW           a preview inside the window of that id\n"
    "  -root, -window-id ID  draw into the root window or that window\n"
    "\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n";

} // namespace

int main(int argc, char** argv)
{
    // Only the stub itself answers these: a screen saver's arguments are its own.
    if (pictura::platform::runsAsBareStub(pictura::kSaveshowPayloadOffset))
        if (const auto answered = pictura::platform::answerInfoOption(argc, argv, "saveshow", kHelp, std::cout))
            return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("saveshow"));
    pictura::InstallStubTranslation();
    return pictura::saver::RunSaverProgram(QApplication::arguments().mid(1),
                                           [] { return pictura::OpenOwnPackage(); });
}
