// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DesktopSaver.h"
#include "Error.h"
#include "TempDir.h"

using namespace pictura;
namespace fs = std::filesystem;

namespace {

// A file as XScreenSaver's settings write it, shortened.
const std::string kUserFile =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t7\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "  \"Old trip\"  '/home/u/trip.scr' -root\t\t\t    \\n\\\n"
    "\t\t\t\txscreensaver-text -cols 40 | xmatrix -root \\\n"
    "\t\t\t\t  -font variable\t\t\t    \\n\\\n"
    "\t\t\t\tattraction -root\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis: 10\n";

} // namespace

TEST(DesktopSaver, XScreenSaverFileGetsThePackageAsItsOneMode)
{
    struct Case {
        const char* name;
        std::string file;
        std::string package;
        std::string expected;
    };
    // Our entry line is two tabs, the quoted name, the single-quoted package path and -root.
    const std::string ours = "\t\t\"Garden\" '/home/u/trip.scr' -root";
    // In the first case the old entry with the same path, "Old trip", is dropped from inside the
    // list, and the new entry goes first. mode becomes one, and selected becomes 0, the index of
    // that first entry. The two-line xmatrix entry stays as it was.
    const Case cases[] = {
        {"our entry replaced, every other line kept", kUserFile, "/home/u/trip.scr",
         "# XScreenSaver Preferences File\n"
         "timeout:\t0:10:00\n"
         "mode:\t\tone\n"
         "selected:\t0\n"
         "\n"
         "programs:\t\t\t\t\t\t\t\t      \\\n"
             + ours + "\t\\n\\\n"
         "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
         "- GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
         "\t\t\t\txscreensaver-text -cols 40 | xmatrix -root \\\n"
         "\t\t\t\t  -font variable\t\t\t    \\n\\\n"
         "\t\t\t\tattraction -root\t\t\t    \\n\n"
         "\n"
         "pointerHysteresis: 10\n"},
        {"the file created", "", "/home/u/trip.scr",
         "mode:\t\tone\n"
         "selected:\t0\n"
         "programs:\t\t\t\t\t\t\t\t      \\\n"
             + ours + "\t\\n\n"},
        {"a file without a list gets one, its lines kept", "timeout:\t0:05:00\nlock:\t\tFalse\n",
         "/home/u/trip.scr",
         "timeout:\t0:05:00\n"
         "lock:\t\tFalse\n"
         "mode:\t\tone\n"
         "selected:\t0\n"
         "programs:\t\t\t\t\t\t\t\t      \\\n"
             + ours + "\t\\n\n"},
        {"a list of our entry only", "programs: \"Old\" '/home/u/trip.scr' -root \\n\n", "/home/u/trip.scr",
         "programs:\t\t\t\t\t\t\t\t      \\\n"
             + ours + "\t\\n\n"
         "mode:\t\tone\n"
         "selected:\t0\n"},
        {"a path with a quote and a backslash stays one shell word", "", "/home/u/it's\\odd.scr",
         "mode:\t\tone\n"
         "selected:\t0\n"
         "programs:\t\t\t\t\t\t\t\t      \\\n"
         "\t\t\"Garden\" '/home/u/it'\\\\''s\\\\odd.scr' -root\t\\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result must also be a fixed point: a second call on it changes nothing.
        const std::string result = platform::WithXScreenSaverProgram(c.file, "Garden", c.package);
        EXPECT_EQ(result, c.expected);
        // Done twice, the entry is still there once.
        EXPECT_EQ(platform::WithXScreenSaverProgram(result, "Garden", c.package), result);
    }
}

TEST(DesktopSaver, PathsThatCannotBeWrittenIntoASettingAreRefused)
{
    // A line break in the package path would end a settings line early, so it throws instead.
    EXPECT_THROW(platform::WithXScreenSaverProgram("", "Garden", "/tmp/a\nb.scr"), Error);
    EXPECT_THROW(platform::ScreenSaverThemeEntry("Garden", "/tmp/a\rb.scr", "/usr/libexec/xscreensaver/pictura-saver"),
                 Error);
}

// The name's newline becomes a space. Both paths are double-quoted, and $ is written as \\$ in the
// file.
TEST(DesktopSaver, ThemeEntryHasTheLauncherRunThePackageAsOneArgument)
{
    // Not hidden: the screen savers list no hidden themes. They expand no
    // field codes, so the percent sign stays single.
    EXPECT_EQ(platform::ScreenSaverThemeEntry("Our \"trip\"\n2", "/home/u/My $trip 100%.scr",
                                              "/usr/libexec/xscreensaver/pictura-saver"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Our \"trip\" 2\n"
              "Comment=Pictura screen saver\n"
              "Exec=\"/usr/libexec/xscreensaver/pictura-saver\" \"/home/u/My \\\\$trip 100%.scr\"\n"
              "Categories=Screensaver;\n");
}

TEST(DesktopSaver, OnlyOurOwnThemesAreRemovedAndTheKeptOneStays)
{
    test::TempDir folder;
    const fs::path launcher = "/usr/libexec/xscreensaver/pictura-saver";
    // Each call overwrites or creates one file in the temporary folder.
    auto write = [&](const std::string& file, const std::string& text) { std::ofstream(folder / file) << text; };
    write("pictura-old.desktop", platform::ScreenSaverThemeEntry("Old", "/home/u/old.scr", launcher));
    write("pictura-gone.desktop", platform::ScreenSaverThemeEntry("Gone", "/home/u/gone.scr", launcher));
    // The current theme's file name is derived from the package path. The space in "new trip"
    // becomes an underscore, as the later checks expect.
    write(platform::ScreenSaverThemeFileName("/home/u/new trip.scr"),
          platform::ScreenSaverThemeEntry("New", "/home/u/new trip.scr", launcher));
    // pictura-theirs.desktop carries our file-name prefix but not our comment line.
    // popsquares.desktop has our comment but not our prefix. Both are kept, so removal evidently
    // needs both marks.
    write("pictura-theirs.desktop", "[Desktop Entry]\nType=Application\nName=Someone else's\nExec=x\n");
    write("popsquares.desktop", "[Desktop Entry]\nComment=Pictura screen saver\n");

    // A package that is gone: only its theme.
    EXPECT_EQ(platform::RemoveOwnScreenSaverThemes(folder.path(), {}, fs::path("/home/u/gone.scr")),
              (std::vector<std::string>{"pictura-gone.desktop"}));
    // A screen saver replaced by another: every other theme of ours.
    EXPECT_EQ(platform::RemoveOwnScreenSaverThemes(folder.path(), "pictura-new_trip.desktop"),
              (std::vector<std::string>{"pictura-old.desktop"}));
    EXPECT_TRUE(fs::exists(folder / "pictura-new_trip.desktop"));
    EXPECT_TRUE(fs::exists(folder / "pictura-theirs.desktop"));
    EXPECT_TRUE(fs::exists(folder / "popsquares.desktop"));
    // A folder that does not exist removes nothing and returns an empty list rather than throwing.
    EXPECT_TRUE(platform::RemoveOwnScreenSaverThemes(folder / "missing", {}).empty());
}

TEST(DesktopSaver, TheLauncherIsTheFirstProgramOfThatNameInTheFolders)
{
    test::TempDir temp;
    const fs::path none = temp.path() / "none";
    const fs::path plain = temp.path() / "plain";
    const fs::path program = temp.path() / "program";
    const fs::path folder = temp.path() / "folder";
    for (const fs::path& dir : {none, plain, program, folder})
        fs::create_directories(dir);
    // A regular file without execute permission is not taken as the launcher.
    std::ofstream(plain / platform::kSaverLauncherName) << "not a program";
    std::ofstream(program / platform::kSaverLauncherName) << "#!/bin/sh\n";
    fs::permissions(program / platform::kSaverLauncherName, fs::perms::owner_all);
    // A directory with execute bits is skipped too, although it has the right name.
    fs::create_directories(folder / platform::kSaverLauncherName);
    fs::permissions(folder / platform::kSaverLauncherName, fs::perms::owner_all);

    // Folders are searched in the given order. none, plain and folder are passed over, so the
    // program folder's launcher is found even though it comes last.
    EXPECT_EQ(platform::FindSaverLauncher({none, plain, folder, program}), program / platform::kSaverLauncherName);
    EXPECT_EQ(platform::FindSaverLauncher({none, plain, folder}), std::nullopt);
    EXPECT_EQ(platform::FindSaverLauncher({}), std::nullopt);
}
