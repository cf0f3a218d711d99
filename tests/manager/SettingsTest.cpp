#include <gtest/gtest.h>

#include <string>

#include "Albumini.h"
#include "Error.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
using pictura::test::TempDir;
using pictura::test::readFile;
using pictura::test::writeFile;

TEST(SettingsTest, MissingFileGivesTheDefaults)
{
    TempDir dir;
    AlbumSettings s;
    s.ThumbSize = 1;
    s.LoopPlay = false;
    LoadSettings(dir / "pictura.ini", s);
    EXPECT_EQ(s.ThumbSize, 80);
    EXPECT_EQ(s.BackGroundColor, 15719359);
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
    writeFile(dir / "pictura.ini",
              "[set]\r\n"
              "thumbsize = 120\r\n"
              "LoopPlay=7\r\n"
              "PlayMusic=0\r\n"
              "ShowComment=yes\r\n"
              "PlayDelayTime=12 seconds\r\n"
              "ShowPictureType=\r\n"
              "LeftTreeWidth=-5\r\n"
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
    EXPECT_EQ(s.LeftTreeWidth, -5);
    EXPECT_EQ(s.PreviewImageTop, 122) << "default follows the ThumbSize just read";
    EXPECT_EQ(s.ImageType, 3);
    EXPECT_FALSE(s.ShowStatusLine);

    SaveSettings(dir / "pictura.ini", s);
    AlbumSettings back;
    LoadSettings(dir / "pictura.ini", back);
    const std::string text = readFile(dir / "pictura.ini");
    EXPECT_NE(text.find("LoopPlay=1\n"), std::string::npos);
    EXPECT_NE(text.find("PreviewImageTop=122\n"), std::string::npos);
    EXPECT_NE(text.find("LeftTreeWidth=-5\n"), std::string::npos) << "carried keys go back unchanged";
    EXPECT_NE(text.find("ImageType=3\n"), std::string::npos);
    EXPECT_EQ(back.ThumbSize, 120);
    EXPECT_FALSE(back.ShowStatusLine);
}

TEST(SettingsTest, KeysOfOthersAreKept)
{
    TempDir dir;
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
    const auto path = dir / "file" / "pictura.ini";  // a folder that is a file
    try {
        SaveSettings(path, AlbumSettings{});
        FAIL() << "the write should be refused";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
    }
}
