// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "Showvalues.h"

namespace pictura::manager {

// The manager's user settings, held for the whole run as one set of values
// that the windows read directly. Field names are the keys of the file.
struct AlbumSettings {
    // [Set]
    int ThumbSize = 80;                 // bound of thumbnail width and height, pixels
    int BackGroundColor = 15719359;     // 0x00BBGGRR, light blue
    int PlayDelayTime = 5;              // seconds per picture in the slide show
    int ShowPictureType = 2;            // 0 original size, 1 full screen, 2 fit visible
    bool LoopPlay = true;
    bool PlayMusic = true;
    bool ShowComment = true;
    bool AnimateSwitch = true;
    int LeftTreeWidth = 249;            // width of the left side (tree and EXIF panel)
    int ExifViewTop = 257;              // height of the tree area above the EXIF panel
    int PreviewImageTop = 82;           // carried
    // [View], carried
    bool ShowToolBar = true;
    bool ShowPreviewImg = true;
    bool ShowStatusLine = true;
    int ImageType = 1;
    bool AutoRotate = true;             // turn pictures as their EXIF orientation says
    bool SharedThumbnails = true;       // keep thumbnails in the desktop's shared cache
    std::string AddPictureFolder;       // where the add-pictures dialog was left; empty: home
};

// The settings of the running manager.
extern AlbumSettings Settings;

// The six show values of the settings, as the options panel and the show
// take them, and back.
ShowValues ShowValuesOf(const AlbumSettings& settings);
void SetShowValues(AlbumSettings& settings, const ShowValues& values);

// The settings file of this run: pictura.ini in the data folder. Set once at
// start-up, before LoadSettings.
void setSettingsFile(const std::filesystem::path& file);
const std::filesystem::path& settingsFile();

// Reads every key with its default; a missing file gives all defaults.
// Booleans read any non-zero integer as true; a value that does not start
// with a number reads as the default; a number outside the key's range is
// clamped into it (a colour keeps its low three bytes). Keys and sections
// match without regard to letter case.
// A file that cannot be read (not a regular file, such as a FIFO or a
// device, larger than a settings file can be, or refused by the system)
// leaves all defaults and throws pictura::Error naming the file and the
// reason.
void LoadSettings(const std::filesystem::path& file, AlbumSettings& settings);
// Loads the settings of the running manager and applies AutoRotate and
// SharedThumbnails to the picture decoding; throws like the above, after
// applying the defaults.
void LoadSettings();

// Writes every key, section by section in a fixed order, each with its
// current value clamped into its range; keys and sections of the file that
// are not ours are kept. The file is replaced in one step (a temporary
// written, flushed and checked, then renamed over it). Throws pictura::Error
// "Unable to write to <file>: <reason>." when it cannot be written, or when
// its present content cannot be read to keep the keys of others; the old
// file then stays exactly as it was.
void SaveSettings(const std::filesystem::path& file, const AlbumSettings& settings);
void SaveSettings();

} // namespace pictura::manager
