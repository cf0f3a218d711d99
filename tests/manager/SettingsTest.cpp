// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "Albumini.h"
#include "Error.h"
#include "Files.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
using pictura::test::TempDir;
using pictura::test::readFile;
using pictura::test::writeFile;

namespace {

// Tests loading and saving the album settings file. Cases cover defaults for a missing file, the
// exact saved layout, lenient reading, keeping others' keys, clamping, errors for failed writes
// and for paths that are not regular files, and copying the show values. messageOf runs an action
// and returns the text of the Error it throws, or (no error), so error texts can be compared
// whole. DiskFull fails every write through the file seam for as long as it exists.
std::string messageOf(auto&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Every write fails as on a full disk while it lives.
class DiskFull : public platform::files::FileSeam {
public:
    // Installs itself as the file seam on construction and removes it on destruction, so writes
    // fail only inside its scope.
    DiskFull() { platform::files::setFileSeam(this); }
    ~DiskFull() override { platform::files::setFileSeam(nullptr); }
    int fail(platform::files::Op op, const std::string&) override
    {
        // A write fails with ENOSPC as on a full disk; returning 0 lets every other operation
        // through.
        return op == platform::files::Op::Write ? ENOSPC : 0;
    }
};

} // namespace

TEST(SettingsTest, MissingFileGivesTheDefaults)
{
    TempDir dir;
    AlbumSettings s;
    // Non-default values are set first to show that loading a missing file resets the struct
    // rather than keeping what was there.
    s.ThumbSize = 1;
    s.LoopPlay = false;
    LoadSettings(dir / "pictura.ini", s);
    EXPECT_EQ(s.ThumbSize, 80);
    EXPECT_EQ(s.BackGroundColor, 15719359);
    // The default colour holds 191 in its low byte, 219 in the next and 239 in the third.
    EXPECT_EQ(s.BackGroundColor & 0xFF, 191);
    EXPECT_EQ((s.BackGroundColor >> 8) & 0xFF, 219);
    EXPECT_EQ((s.BackGroundColor >> 16) & 0xFF, 239);
    EXPECT_EQ(s.PlayDelayTime, 5);
    EXPECT_EQ(s.ShowPictureType, 2);
    EXPECT_TRUE(s.LoopPlay && s.PlayMusic && s.ShowComment && s.AnimateSwitch);
    EXPECT_EQ(s.LeftTreeWidth, 249);
    EXPECT_EQ(s.ExifViewTop, 257);
    EXPECT_EQ(s.PreviewImageTop, 82);
    EXPECT_TRUE(s.ShowToolBar && s.ShowPreviewImg && s.ShowStatusLine);
    EXPECT_EQ(s.ImageType, 1);
}

TEST(SettingsTest, SavedFileHasEveryKeyInOrder)
{
    TempDir dir;
    SaveSettings(dir / "pictura.ini", AlbumSettings{});
    // Every key is written, [Set] then [View], with one blank line between them, booleans as 1 and
    // LF line ends.
    EXPECT_EQ(readFile(dir / "pictura.ini"),
              "[Set]\n"
              "ThumbSize=80\n"
              "BackGroundColor=15719359\n"
              "PlayDelayTime=5\n"
              "ShowPictureType=2\n"
              "LoopPlay=1\n"
              "PlayMusic=1\n"
              "ShowComment=1\n"
              "AnimateSwitch=1\n"
              "LeftTreeWidth=249\n"
              "ExifViewTop=257\n"
              "PreviewImageTop=82\n"
              "\n"
              "[View]\n"
              "ShowToolBar=1\n"
              "ShowPreviewImg=1\n"
              "ShowStatusLine=1\n"
              "ImageType=1\n"
              "AutoRotate=1\n"
              "SharedThumbnails=1\n");
}

TEST(SettingsTest, ValuesAreReadAsTheSystemReadsThem)
{
    TempDir dir;
    // CR LF line ends, a lower-case section and key, spaces around the equals sign, and
    // non-numeric, trailing-text and empty values are all accepted.
    writeFile(dir / "pictura.ini",
              "[set]\r\n"
              "thumbsize = 120\r\n"
              "LoopPlay=7\r\n"
              "PlayMusic=0\r\n"
              "ShowComment=yes\r\n"
              "PlayDelayTime=12 seconds\r\n"
              "ShowPictureType=\r\n"
              "LeftTreeWidth=300\r\n"
              "[View]\r\n"
              "ImageType=3\r\n"
              "ShowStatusLine=0\r\n");
    AlbumSettings s;
    LoadSettings(dir / "pictura.ini", s);
    EXPECT_EQ(s.ThumbSize, 120) << "keys and sections match in any case";
    EXPECT_TRUE(s.LoopPlay) << "any non-zero integer is true";
    EXPECT_FALSE(s.PlayMusic);
    EXPECT_TRUE(s.ShowComment) << "not a number: the default";
    EXPECT_EQ(s.PlayDelayTime, 12) << "the leading number counts";
    EXPECT_EQ(s.ShowPictureType, 2);
    EXPECT_EQ(s.LeftTreeWidth, 300);
    // PreviewImageTop is absent, so its default is the ThumbSize just read plus 2: 120 gives 122,
    // just as the default 80 gives 82.
    EXPECT_EQ(s.PreviewImageTop, 122) << "default follows the ThumbSize just read";
    EXPECT_EQ(s.ImageType, 3);
    EXPECT_FALSE(s.ShowStatusLine);

    // Saving and loading again shows the lenient values are written in normalized form (LoopPlay=7
    // comes back as 1) and survive a round trip.
    SaveSettings(dir / "pictura.ini", s);
    AlbumSettings back;
    LoadSettings(dir / "pictura.ini", back);
    const std::string text = readFile(dir / "pictura.ini");
    EXPECT_NE(text.find("LoopPlay=1\n"), std::string::npos);
    EXPECT_NE(text.find("PreviewImageTop=122\n"), std::string::npos);
    EXPECT_NE(text.find("LeftTreeWidth=300\n"), std::string::npos) << "carried keys go back unchanged";
    EXPECT_NE(text.find("ImageType=3\n"), std::string::npos);
    EXPECT_EQ(back.ThumbSize, 120);
    EXPECT_FALSE(back.ShowStatusLine);
}

TEST(SettingsTest, KeysOfOthersAreKept)
{
    TempDir dir;
    // An unknown key in [Set] and a whole foreign section must survive a save, while the known
    // ThumbSize is replaced.
    writeFile(dir / "pictura.ini",
              "[Set]\nThumbSize=100\nFuture=abc\n[Other]\nKey=Value\n");
    SaveSettings(dir / "pictura.ini", AlbumSettings{});
    const std::string text = readFile(dir / "pictura.ini");
    EXPECT_NE(text.find("ThumbSize=80\n"), std::string::npos);
    EXPECT_EQ(text.find("ThumbSize=100"), std::string::npos);
    EXPECT_NE(text.find("Future=abc\n"), std::string::npos);
    EXPECT_NE(text.find("[Other]\nKey=Value\n"), std::string::npos);
}

TEST(SettingsTest, RefusedWriteRaisesUnableToWrite)
{
    TempDir dir;
    writeFile(dir / "file", "x");
    // The folder part of the path is a regular file, so the file cannot be created; the message
    // names both the path and the reason.
    const auto path = dir / "file" / "pictura.ini";  // a folder that is a file
    EXPECT_EQ(messageOf([&] { SaveSettings(path, AlbumSettings{}); }),
              "Unable to write to " + path.string() + ": a part of its path is not a folder.");
}

TEST(SettingsTest, AFullDiskAtQuitKeepsTheOldFile)
{
    TempDir dir;
    const auto path = dir / "pictura.ini";
    // The old text is loaded first and then a save fails inside DiskFull, to check the old file is
    // left byte for byte. Once the seam is gone the same save succeeds.
    const std::string old = "[Set]\nThumbSize=120\nBackGroundColor=15719359\nPlayDelayTime=5\n\n[View]\nShowToolBar=1\n";
    writeFile(path, old);
    AlbumSettings s;
    LoadSettings(path, s);
    s.ThumbSize = 160;
    {
        DiskFull full;
        EXPECT_EQ(messageOf([&] { SaveSettings(path, s); }),
                  "Unable to write to " + path.string() + ": the disk is full. The old file is unchanged.");
    }
    EXPECT_EQ(readFile(path), old);
    SaveSettings(path, s);
    EXPECT_NE(readFile(path).find("ThumbSize=160\n"), std::string::npos);
}

TEST(SettingsTest, OutOfRangeValuesAreClampedWhenReadAndWhenSaved)
{
    struct Case {
        const char* name;
        const char* line;   // in section [Set]
        const char* saved;  // the key as written back
    };
    // ThumbSize is limited to 40..200: the largest integer and values past 32 bits give 200, and
    // garbage gives 80. The delay is limited to 1..30, an unknown picture type falls back to 2,
    // window parts go to 0..16384 and booleans to 1. The colour keeps only its low 24 bits:
    // 33554687 is 0x020000FF and saves as 255, and -16777216 leaves 0.
    const Case cases[] = {
        {"largest integer", "ThumbSize=2147483647", "ThumbSize=200"},
        {"past 32 bits", "ThumbSize=99999999999999999999", "ThumbSize=200"},
        {"negative", "ThumbSize=-80", "ThumbSize=40"},
        {"garbage", "ThumbSize=big", "ThumbSize=80"},
        {"no delay", "PlayDelayTime=0", "PlayDelayTime=1"},
        {"a day of delay", "PlayDelayTime=86400", "PlayDelayTime=30"},
        {"unknown picture type", "ShowPictureType=9", "ShowPictureType=2"},
        {"negative picture type", "ShowPictureType=-1", "ShowPictureType=2"},
        {"colour as unsigned 32 bits", "BackGroundColor=4294967295", "BackGroundColor=16777215"},
        {"colour with a high byte", "BackGroundColor=33554687", "BackGroundColor=255"},
        {"negative colour", "BackGroundColor=-16777216", "BackGroundColor=0"},
        {"window part off any screen", "LeftTreeWidth=2147483647", "LeftTreeWidth=16384"},
        {"negative window part", "ExifViewTop=-40", "ExifViewTop=0"},
        {"boolean", "LoopPlay=-7", "LoopPlay=1"},
        {"preview top past the range", "PreviewImageTop=70000", "PreviewImageTop=16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir / "pictura.ini";
        writeFile(path, std::string("[Set]\n") + c.line + "\n");
        AlbumSettings s;
        LoadSettings(path, s);
        // After any single bad line, the loaded struct already holds ThumbSize within 40..200 and
        // PreviewImageTop at most 16384.
        EXPECT_GE(s.ThumbSize, 40);
        EXPECT_LE(s.ThumbSize, 200);
        EXPECT_LE(s.PreviewImageTop, 16384);
        SaveSettings(path, s);
        EXPECT_NE(readFile(path).find(std::string("\n") + c.saved + "\n"), std::string::npos) << readFile(path);
    }

    // Values set in memory out of range are written clamped too.
    TempDir dir;
    AlbumSettings s;
    s.ThumbSize = 1000;
    s.PlayDelayTime = -1;
    SaveSettings(dir / "pictura.ini", s);
    const std::string text = readFile(dir / "pictura.ini");
    EXPECT_NE(text.find("ThumbSize=200\n"), std::string::npos);
    EXPECT_NE(text.find("PlayDelayTime=1\n"), std::string::npos);
    // The thumbnail size read sets the preview's default without overflow.
    writeFile(dir / "pictura.ini", "[Set]\nThumbSize=2147483647\n");
    LoadSettings(dir / "pictura.ini", s);
    // The huge size is clamped to 200 first, so the derived preview top is 200 + 2 = 202.
    EXPECT_EQ(s.PreviewImageTop, 202);
}

TEST(SettingsTest, AFileThatIsNoFileGivesTheDefaultsAndAMessage)
{
    TempDir dir;
    // Three paths that are not ordinary settings files: a named pipe, a symbolic link to a device,
    // and a sparse 4 GiB file made by resizing an empty one.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    writeFile(dir / "huge.ini", "");
    std::filesystem::resize_file(dir / "huge.ini", 4ULL << 30);
    struct Case {
        const char* name;
        const char* words;
    };
    const Case cases[] = {
        {"fifo.ini", "it is a FIFO (a named pipe), not a file"},
        {"zero.ini", "it is a device, not a file"},
        {"huge.ini", "it holds more than 1024 KB, far more than a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        AlbumSettings s;
        s.ThumbSize = 150;
        // Loading throws an Error giving the reason, yet the struct is still reset to its defaults
        // (150 becomes 80).
        EXPECT_EQ(messageOf([&] { LoadSettings(path, s); }),
                  "Cannot read the file " + path.string() + ": " + c.words
                      + ". The settings start from their defaults.");
        EXPECT_EQ(s.ThumbSize, 80);
        // What is there is neither read nor replaced at quit.
        const std::string saving = messageOf([&] { SaveSettings(path, s); });
        // The save message starts with the write prefix and repeats the reason given when loading.
        EXPECT_EQ(saving.rfind("Unable to write to " + path.string() + ": ", 0), 0u) << saving;
        EXPECT_NE(saving.find(c.words), std::string::npos) << saving;
    }
    // Each entry keeps its kind and, for the large file, its full size.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero.ini"));
    EXPECT_EQ(std::filesystem::file_size(dir / "huge.ini"), 4ULL << 30);
}

TEST(SettingsTest, TheSixShowValuesGoToTheShowAndBack)
{
    AlbumSettings settings;
    settings.PlayDelayTime = 17;
    settings.ShowPictureType = 1;
    settings.LoopPlay = false;
    settings.PlayMusic = true;
    settings.ShowComment = false;
    settings.AnimateSwitch = true;
    settings.AutoRotate = false;  // a setting of the picture decoding, not of the show
    // The six show values become integers, with the booleans as 0 or 1. AutoRotate is not copied,
    // so it keeps the ShowValues default.
    const ShowValues values = ShowValuesOf(settings);
    EXPECT_EQ(values.PlayDelayTime, 17);
    EXPECT_EQ(values.ShowPictureType, 1);
    EXPECT_EQ(values.LoopPlay, 0);
    EXPECT_EQ(values.PlayMusic, 1);
    EXPECT_EQ(values.ShowComment, 0);
    EXPECT_EQ(values.AnimateSwitch, 1);
    EXPECT_EQ(values.AutoRotate, ShowValues{}.AutoRotate);

    ShowValues changed;
    changed.PlayDelayTime = 3;
    changed.ShowPictureType = 0;
    changed.LoopPlay = 5;  // any non-zero number is on
    changed.PlayMusic = 0;
    changed.ShowComment = 1;
    changed.AnimateSwitch = 0;
    changed.AutoRotate = 1;
    // On the way back any non-zero integer becomes true, and AutoRotate and ThumbSize are left
    // untouched.
    SetShowValues(settings, changed);
    EXPECT_EQ(settings.PlayDelayTime, 3);
    EXPECT_EQ(settings.ShowPictureType, 0);
    EXPECT_TRUE(settings.LoopPlay);
    EXPECT_FALSE(settings.PlayMusic);
    EXPECT_TRUE(settings.ShowComment);
    EXPECT_FALSE(settings.AnimateSwitch);
    EXPECT_FALSE(settings.AutoRotate) << "left as it was";
    EXPECT_EQ(settings.ThumbSize, AlbumSettings{}.ThumbSize);
}
