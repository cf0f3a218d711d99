// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands that decode pictures (exif, thumbnails) live in the plugin
// pictura-cli-pictures.so beside the program: every other command then
// starts without Qt Gui and the picture libraries, which cost a start several
// times what a catalogue command itself takes.

#include "Cli.h"

namespace pictura::cli {

inline constexpr const char* kPicturePluginFile = "pictura-cli-pictures.so";
inline constexpr const char* kPicturePluginEntry = "pictura_cli_picture_command";

// A command's code in the plugin.
using PictureCommandRun = int (*)(Context&);
// The plugin's entry: the code of the command of that name, or null when the
// plugin was built for another version or has no such command.
using PictureCommandEntry = PictureCommandRun (*)(const char* version, const char* name);

// The plugin's side: the commands' code.
int exifCommand(Context& context);
int thumbnailsCommand(Context& context);

} // namespace pictura::cli
