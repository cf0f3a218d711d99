// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Making a screen-saver package the desktop's screen saver. The desktops of
// this system each keep their own setting: XScreenSaver its ~/.xscreensaver
// file, the xfce4 and MATE screen savers a theme (a desktop file in the
// user's applications/screensavers folder) chosen in xfconf or GSettings.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pictura::platform {

// The text of ~/.xscreensaver (empty when there is none) with the package
// made XScreenSaver's one display mode: every entry of the `programs:` list
// that runs this package is dropped, the package is put first in the list
// under `name` with its `-root` command line, and `mode:` and `selected:`
// choose it. Every other line stays as it was. Throws pictura::Error when
// the path cannot be written into the file (a line break in it).
std::string WithXScreenSaverProgram(const std::string& file, const std::string& name,
                                    const std::filesystem::path& package);

// The xfce4 and MATE screen savers run only programs that lie in the
// system's screen-saver folders, so they reach a package through Pictura's
// launcher there: a link named `pictura-saver` to `runshow`, which the
// installed suite puts into <prefix>/libexec/xscreensaver.
inline constexpr const char* kSaverLauncherName = "pictura-saver";
// The folders those screen savers run programs from.
std::vector<std::filesystem::path> SaverProgramFolders();
// The launcher in the first of `folders` that holds it as a program;
// nullopt when none does.
std::optional<std::filesystem::path> FindSaverLauncher(const std::vector<std::filesystem::path>& folders);

// The desktop file of a screen-saver theme that has the launcher run the
// package (the xfce4 and MATE savers give it their window in
// $XSCREENSAVER_WINDOW). Throws pictura::Error when a path cannot be
// written into it.
std::string ScreenSaverThemeEntry(const std::string& name, const std::filesystem::path& package,
                                  const std::filesystem::path& launcher);

// The folder of the user's screen-saver themes for the xfce4 and MATE
// screen savers ($XDG_DATA_HOME/applications/screensavers).
std::filesystem::path ScreenSaverThemeFolder();
// The file name of a package's theme in that folder.
std::string ScreenSaverThemeFileName(const std::filesystem::path& package);
// Removes the themes this program wrote into `folder` (files pictura-*.desktop
// made by ScreenSaverThemeEntry) except the one named `keep`, and, when
// `package` is given, only the theme that runs that package. A replaced or
// vanished screen saver leaves no theme of ours behind that runs another
// package or a missing one. Returns the names of the files removed.
std::vector<std::string> RemoveOwnScreenSaverThemes(const std::filesystem::path& folder, const std::string& keep,
                                                    const std::optional<std::filesystem::path>& package = std::nullopt);

// What the user should know beyond which screen savers were set: names (as
// MakeDesktopScreenSaver gives them) of the savers found but not set because
// the launcher is not installed, and of those set whose daemon sees a theme
// in a folder that did not exist when it started only when it starts again.
struct DesktopSaverNotes {
    std::vector<std::string> needLauncher;
    std::vector<std::string> afterLogIn;
};

// Makes the package the current screen saver of every supported screen
// saver found on this system and returns their names for the user (English,
// translated in the context "DesktopSaver"); empty when none was found.
// XScreenSaver when it is installed or the user has its file (a running
// daemon notices the changed file by itself); the xfce4 screen saver when it
// and xfconf-query are there, the MATE screen saver when GSettings knows its
// schema, both only when the launcher is installed; the theme of the
// package they showed before, if it was one of ours, goes. `notes`, when
// given, gets the rest. Throws pictura::Error when a setting cannot be written.
std::vector<std::string> MakeDesktopScreenSaver(const std::string& name, const std::filesystem::path& package,
                                                DesktopSaverNotes* notes = nullptr);

} // namespace pictura::platform
