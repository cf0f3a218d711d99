// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped sample pictures and `pictura-cli exif`, as a user meets them.
#include <map>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Exif.h"
#include "RunCommand.h"

using namespace pictura;

namespace {

// The PICTURA_BIN_DIR environment variable, when set, overrides the built-in folder, and both the
// sample pictures and pictura-cli are looked up under the result.
std::filesystem::path binDir()
{
    const char* dir = std::getenv("PICTURA_BIN_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(PICTURA_TEST_BIN_DIR);
}

// Only the command's standard output is kept, so a failing run shows up as a text mismatch rather
// than a separate error.
std::string run(const std::string& command)
{
    return test::runCommand(command).out;
}

TEST(SamplePictures, CameraSampleCarriesItsExif)
{
    const auto sample = binDir() / "sample" / "sample.jpg";
    // A build without the sample pictures skips the test instead of failing it.
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "sample pictures not placed in " << binDir();
    ExifInfo info;
    ASSERT_EQ(ReadExif(sample, info), 0);
    EXPECT_EQ(info.pixelWidth, 1280);
    EXPECT_EQ(info.pixelHeight, 960);
    EXPECT_GT(GetExifThumbnail(info).size(), 1000u);
    // Rows are keyed by tag number, and operator[] yields an empty string for a tag with no row,
    // so each EXPECT_FALSE also fails when that row is missing.
    std::map<std::uint16_t, std::string> values;
    for (const auto& row : GetExifRows(info))
        values[row.tag] = row.value;
    EXPECT_EQ(values[0x829A], "1/250 秒");
    EXPECT_EQ(values[0x829D], "f/8.0");
    EXPECT_EQ(values[0x8827], "100");
    EXPECT_EQ(values[0x9209], "未闪光(强制)");
    EXPECT_EQ(values[0x920A], "35.0 mm");
    EXPECT_FALSE(values[0x010F].empty());
    EXPECT_FALSE(values[0x0110].empty());
    EXPECT_FALSE(values[0x9003].empty());

    ExifInfo none;
    // A picture without EXIF still reads with result 0 but gives no rows.
    ASSERT_EQ(ReadExif(binDir() / "sample" / "flower.jpg", none), 0);
    EXPECT_TRUE(GetExifRows(none).empty());
}

TEST(SamplePictures, CliPrintsRowsPixelSizeAndThumbnail)
{
    const auto cli = binDir() / "pictura-cli";
    const auto sample = binDir() / "sample" / "sample.jpg";
    if (!std::filesystem::exists(cli) || !std::filesystem::exists(sample))
        GTEST_SKIP() << "pictura-cli or the samples are not built";
    ExifInfo info;
    ASSERT_EQ(ReadExif(sample, info), 0);
    // The expected text is built from the library's own rows, so this test checks only the CLI's
    // layout: label, tab and value per row, then the pixel size and the thumbnail's byte count.
    std::string expected;
    for (const auto& row : GetExifRows(info))
        expected += row.label + "\t" + row.value + "\n";
    expected += "pixel size: 1280 x 960\n";
    expected += "thumbnail: " + std::to_string(GetExifThumbnail(info).size()) + " bytes\n";
    // Paths are wrapped in single quotes so that spaces in them survive the shell.
    EXPECT_EQ(run("'" + cli.string() + "' exif '" + sample.string() + "'"), expected);
    EXPECT_EQ(run("'" + cli.string() + "' exif '" + (binDir() / "sample" / "flower.jpg").string() + "'"),
              "pixel size: 0 x 0\nthumbnail: 0 bytes\n");
}

} // namespace
