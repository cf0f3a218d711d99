// SPDX-License-Identifier: GPL-3.0-or-later
// make-video loads the video plugin from pictura-cli's own folder only; a
// copy of the program without a usable plugin beside it says so, naming the
// file, exits non-zero and writes nothing, while its other commands work.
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
    const char* plugin;   // what lies beside the copy: none, bytes, or a library
    const char* because;  // the loader's words after the file's name
};

class VideoPluginTest : public ::testing::TestWithParam<PluginCase> {};

TEST_P(VideoPluginTest, ACopyWithoutAUsablePluginSaysSo)
{
    const PluginCase& c = GetParam();
    TempDir copy;
    TempDir data;
    const fs::path cli = copy / "pictura-cli";
    fs::copy_file(cliProgram(), cli);
    fs::permissions(cli, fs::perms::owner_exec, fs::perm_options::add);
    const fs::path plugin = copy / "pictura-video.so";
    if (std::string(c.plugin) == "bytes")
        writeFile(plugin, "no library at all");
    else if (std::string(c.plugin) == "library")
        fs::copy_file(PICTURA_TEST_NOT_A_PLUGIN, plugin);
    // The current folder holds a plugin that must not be taken.
    fs::create_symlink(cliProgram().parent_path() / "pictura-video.so", data / "pictura-video.so");

    const std::string run = "cd " + shellQuote(data.str()) + " && " + shellQuote(cli.string()) + " --data "
                            + shellQuote(data.str()) + " ";
    const CommandRun album = runCommand(run + "new-album --parent 0 --name Trip");
    ASSERT_EQ(album.code, 0) << "the copy runs its other commands";
    const std::string id = album.out.substr(0, album.out.find('\n'));
    const fs::path target = data / "trip.mp4";
    const CommandRun video = runCommand("(" + run + "make-video --album " + id + " --out "
                                        + shellQuote(target.string()) + " 2>&1)");
    EXPECT_EQ(video.code, 1);
    EXPECT_EQ(video.out.rfind(std::string(PICTURA_PRODUCT_NAME) + " cannot make videos: " + plugin.string() + ": " + c.because, 0), 0u)
        << video.out;
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(Plugins, VideoPluginTest,
                         ::testing::Values(PluginCase{"Missing", "none", "cannot open shared object file"},
                                           PluginCase{"NotALibrary", "bytes", ""},
                                           PluginCase{"NoEntry", "library", "undefined symbol: pictura_video_maker"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
