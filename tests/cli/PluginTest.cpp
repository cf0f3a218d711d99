// SPDX-License-Identifier: GPL-3.0-or-later
// make-video loads the video plugin, and exif and thumbnails the picture
// plugin, from pictura-cli's own folder only; a copy of the program without a
// usable plugin beside it says so, naming the file, exits non-zero and writes
// nothing, while its other commands work.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CliRun.h"
#include "RunCommand.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace pictura::test;

namespace {

struct PluginCase {
    const char* name;
    const char* file;     // the plugin's file name
    const char* plugin;   // what lies beside the copy: none, bytes, or a library
    const char* because;  // the loader's words after the file's name
};

bool isVideo(const PluginCase& c)
{
    return std::string(c.file) == "pictura-video.so";
}

class PluginTest : public ::testing::TestWithParam<PluginCase> {};

TEST_P(PluginTest, ACopyWithoutAUsablePluginSaysSo)
{
    const PluginCase& c = GetParam();
    TempDir copy;
    TempDir data;
    const fs::path cli = copy / "pictura-cli";
    fs::copy_file(cliProgram(), cli);
    fs::permissions(cli, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path plugin = copy / c.file;
    if (std::string(c.plugin) == "bytes")
        writeFile(plugin, "no library at all");
    else if (std::string(c.plugin) == "library")
        fs::copy_file(PICTURA_TEST_NOT_A_PLUGIN, plugin);
    // The current folder holds a plugin that must not be taken.
    fs::create_symlink(cliProgram().parent_path() / c.file, data / c.file);

    const std::string run = "cd " + shellQuote(data.str()) + " && " + shellQuote(cli.string()) + " --data "
                            + shellQuote(data.str()) + " ";
    const CommandRun album = runCommand(run + "new-album --parent 0 --name Trip");
    ASSERT_EQ(album.code, 0) << "the copy runs its other commands";
    const std::string id = album.out.substr(0, album.out.find('\n'));
    const fs::path target = data / "trip.mp4";
    const std::string command = isVideo(c) ? "make-video --album " + id + " --out " + shellQuote(target.string())
                                           : "exif " + shellQuote((data / "album.adb").string());
    const CommandRun result = runCommand("(" + run + command + " 2>&1)");
    EXPECT_EQ(result.code, 1);
    const std::string says = isVideo(c) ? std::string(PICTURA_PRODUCT_NAME) + " cannot make videos: "
                                        : std::string("pictura-cli cannot read pictures: ");
    EXPECT_EQ(result.out.rfind(says + plugin.string() + ": " + c.because, 0), 0u) << result.out;
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(Plugins, PluginTest,
                         ::testing::Values(PluginCase{"VideoMissing", "pictura-video.so", "none",
                                                      "cannot open shared object file"},
                                           PluginCase{"VideoNotALibrary", "pictura-video.so", "bytes", ""},
                                           PluginCase{"VideoNoEntry", "pictura-video.so", "library",
                                                      "undefined symbol: pictura_video_maker"},
                                           PluginCase{"PicturesMissing", "pictura-cli-pictures.so", "none",
                                                      "cannot open shared object file"},
                                           PluginCase{"PicturesNoEntry", "pictura-cli-pictures.so", "library",
                                                      "undefined symbol: pictura_cli_picture_command"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
