// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The saver's start-up: it picks the mode from the command line and runs it
// to its end.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "Config.h"
#include "Packagereader.h"
#include "Savermode.h"
#include "Savershow.h"

namespace pictura::platform {
class MediaPlayer;
class RegistryKey;
class ScreenSaverServices;
}

namespace pictura::saver {

struct SaverEnvironment {
    platform::RegistryKey& settingsKey;
    platform::MediaPlayer& player;
    platform::ScreenSaverServices& services;
    // Opens the saver's own program file.
    std::function<std::unique_ptr<PackageStream>()> openPackage;
    std::int64_t payloadOffset = kSaveshowPayloadOffset;
};

// Runs one mode to its end and returns the exit code. The options dialog
// runs modally; the show modes run the event loop until their window is
// destroyed. Preview and XScreenSaver modes end without a message when their
// window does not exist.
int RunSaver(const SaverCommand& command, SaverEnvironment& environment);

// The saver program: reads its command line (the arguments without the
// program name, with $XSCREENSAVER_WINDOW) and runs that mode on the real
// services over the package that `openPackage` opens, which is the saver's
// own file or one given to the viewer. An exception that reaches it is shown
// and gives exit code 1. Needs the QApplication.
// `opened`: the package was opened by the album player (`runshow PACKAGE`,
// a double click on a screen saver); without further arguments it then plays
// its show (SaverMode::Play) instead of opening its options.
int RunSaverProgram(const QStringList& args, std::function<std::unique_ptr<PackageStream>()> openPackage,
                    bool opened = false);

// The text shown for an exception that reached the start-up: its own text,
// or "scr unhandled error" when it has none.
QString UnhandledErrorText(std::exception_ptr error);

} // namespace pictura::saver
