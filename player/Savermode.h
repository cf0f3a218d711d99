// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The saver's command line: which of its modes runs, and over which window.

#include <cstdint>
#include <optional>
#include <string>

#include <QStringList>

namespace pictura::saver {

enum class SaverMode {
    Options,        // "c", or no argument: the options dialog
    Preview,        // "p <window>": a reduced show inside that window
    Show,           // "s": the full-screen show
    ChangePassword, // "a <window>": the password-change dialog
    Nothing,        // an unknown mode letter: end at once
    XScreenSaver,   // "-root", "-window-id ID" or $XSCREENSAVER_WINDOW: draw
                    // into that window and leave ending and locking to it
    Play,           // a screen saver opened by the album player: the
                    // full-screen show as a player shows it (never parsed
                    // from a command line; see RunSaverProgram)
};

struct SaverCommand {
    SaverMode mode = SaverMode::Options;
    // Preview and change password: the window from the second argument (0
    // when it is not a decimal number; the preview also takes 0x hexadecimal,
    // as xwininfo prints window ids). XScreenSaver: the window to draw
    // into; 0 with `root` set means the root window.
    std::uint64_t window = 0;
    bool root = false;

    bool operator==(const SaverCommand&) const = default;
};

// Reads the arguments (without the program name). The mode letter is the
// second character of the first argument in lower case ("/S", "-s", "xs" run
// the show; "/c:1234" the options); a first argument shorter than two
// characters or with another letter does nothing. The XScreenSaver
// arguments "-root" and "-window-id ID" (decimal or 0x hexadecimal) win over
// that; `xscreensaverWindow`, the XSCREENSAVER_WINDOW variable, does when it
// holds a window id and the first argument names no mode of its own (c, s, p
// or a).
SaverCommand ParseSaverCommandLine(const QStringList& args,
                                   const std::optional<std::string>& xscreensaverWindow = std::nullopt);

// A window id written as a decimal number, or with base 0x as hexadecimal
// when `allowHex`; nullopt for anything else.
std::optional<std::uint64_t> parseWindowId(const QString& text, bool allowHex);

} // namespace pictura::saver
