// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the picture commands' plugin (Picturecommands.h); the plugin
// exports this function only (pictura-cli-pictures.map).
#include <cstring>

#include "Picturecommands.h"

extern "C" __attribute__((visibility("default"))) pictura::cli::PictureCommandRun
pictura_cli_picture_command(const char* version, const char* name)
{
    using namespace pictura::cli;
    if (!version || !name || std::strcmp(version, PICTURA_VERSION) != 0)
        return nullptr;
    if (std::strcmp(name, "exif") == 0)
        return exifCommand;
    if (std::strcmp(name, "thumbnails") == 0)
        return thumbnailsCommand;
    return nullptr;
}
