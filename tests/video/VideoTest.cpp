// SPDX-License-Identifier: GPL-3.0-or-later
// Albums rendered to video files and read back with libavformat.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "Common.h"
#include "Error.h"
#include "Makevideo.h"
#include "MusicFixtures.h"
#include "RunCommand.h"
#include "Switchpic.h"
#include "TempDir.h"
#include "VideoFixtures.h"
#include "VideoReader.h"

namespace fs = std::filesystem;
using namespace pictura;
using namespace pictura::test;
using namespace pictura::video;

namespace {

// One parameter set per container: the music fixture, the extension that chooses the container,
// the codec names readVideo must report, and where and how loud the music must be.
struct MusicCase {
    const char* name;
    const char* music;      // file name of the fixture
    const char* extension;
    const char* videoCodec;
    const char* audioCodec;
    double soundingFrom;  // half a second from here must sound
    // The RMS that the half second from soundingFrom must exceed. The MIDI case uses a much lower
    // bound than the tone.
    double minLevel;
};

class VideoMusicTest : public ::testing::TestWithParam<MusicCase> {};

// The whole file: streams, length, the pictures at their times, the
// transition between them and the music under them.
TEST_P(VideoMusicTest, RendersTheShowWithMusic)
{
    const MusicCase& c = GetParam();
    VideoFixture f;
    const fs::path music = f.dir / c.music;
    // A name ending in .wav gets a tone file; any other name gets a one-note MIDI file.
    if (std::string(c.music).ends_with(".wav"))
        writeToneWav(music);
    else
        writeOneNoteMidi(music);
    f.album.music = music;
    const fs::path target = f.dir / (std::string("show") + c.extension);

    constexpr int kSlide = 0;  // slide in from the left
    VideoOptions options = smallOptions(kSlide);
    // Half-second transitions, so the timings checked below fall on whole frames.
    options.transitionSeconds = 0.5;
    const VideoResult result = make(f, options, target);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_TRUE(result.hasSound);

    // Three pictures of one second each plus two half-second transitions give 4 s, which the
    // checks below expect to be 40 frames.
    const double seconds = 3 * 1.0 + 2 * 0.5;
    const ReadVideo video = readVideo(target);
    ASSERT_TRUE(video.opened);
    EXPECT_EQ(video.videoCodec, c.videoCodec);
    EXPECT_EQ(video.audioCodec, c.audioCodec);
    EXPECT_EQ(video.width, kW);
    EXPECT_EQ(video.height, kH);
    EXPECT_NEAR(video.fps, kFps, 0.01);
    // Rounding up means a partial last frame still counts as a frame.
    EXPECT_EQ(static_cast<long long>(video.frames.size()), static_cast<long long>(std::ceil(seconds * kFps)));
    // The renderer's own frame count must match what was decoded from the file.
    EXPECT_EQ(result.frames, static_cast<long long>(video.frames.size()));
    ASSERT_EQ(video.frames.size(), 40u);

    // With frame 10 at 1.0 s, frames 10 to 15 span the first transition: frame 10 still shows the
    // first picture, and frame 15, at 1.5 s, shows the second one whole.
    const QImage first = f.composed(0), second = f.composed(1), third = f.composed(2);
    EXPECT_GE(psnr(video.frames[0], first), 35.0);
    EXPECT_GE(psnr(video.frames[10], first), 35.0) << "a transition starts with the picture before";
    EXPECT_LT(psnr(video.frames[12], first), 20.0);  // 1.2 s: 40 % into the slide
    EXPECT_LT(psnr(video.frames[12], second), 20.0);
    EXPECT_GE(psnr(video.frames[15], second), 35.0) << "and ends with the new one whole";
    EXPECT_GE(psnr(video.frames.back(), third), 35.0);

    // Sound and picture lengths may differ by at most one frame's time.
    EXPECT_NEAR(video.soundSeconds(), video.videoSeconds(), 1.0 / kFps);
    const double sounding = soundLevel(video, c.soundingFrom, c.soundingFrom + 0.5);
    EXPECT_GT(sounding, c.minLevel);
    // The last 0.1 s must be quieter than a fifth of the level measured earlier.
    EXPECT_LT(soundLevel(video, seconds - 0.1, seconds), sounding / 5);  // faded out
}

// Each instance is named after its case's name field, e.g.
// Music/VideoMusicTest.RendersTheShowWithMusic/WavInMp4.
INSTANTIATE_TEST_SUITE_P(Music, VideoMusicTest,
                         // The one-second tone must have started again by 1.5 s.
                         ::testing::Values(MusicCase{"WavInMp4", "tone.wav", ".mp4", "h264", "aac", 1.5, 0.1},
                                           MusicCase{"MidiInWebm", "tune.mid", ".webm", "vp9", "opus", 0.0, 0.005}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without transitions every frame is one of the composed pictures: the
// change from one to the next falls between two frames.
TEST(VideoTest, NoEffectCutsBetweenFrames)
{
    VideoFixture f;
    const fs::path target = f.dir / "cuts.mp4";
    // kNoEffect plus captions off makes each frame comparable with a plain composed picture.
    VideoOptions options = smallOptions(kNoEffect);
    options.captions = false;
    const VideoResult result = make(f, options, target);
    EXPECT_TRUE(result.effects.empty());
    // This test sets no music, so the result reports no sound and the file has no audio stream.
    EXPECT_FALSE(result.hasSound);

    const ReadVideo video = readVideo(target);
    // Three one-second pictures without transitions give 30 frames. Frame i belongs to picture i /
    // 10, e.g. frames 10 to 19 to the second picture.
    ASSERT_EQ(video.frames.size(), 30u);
    EXPECT_TRUE(video.audioCodec.empty());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // composed gets false here, as in the CLI test that renders with --no-captions.
        EXPECT_GE(psnr(video.frames[static_cast<std::size_t>(i)], f.composed(i / 10, false)), 35.0);
    }
}

// Random effects come from the seed, as the show's engine draws them: the
// same seed gives the same video, whose length does not depend on the
// effects.
TEST(VideoTest, RandomEffectsFollowTheSeed)
{
    VideoFixture f;
    const VideoResult one = make(f, smallOptions(kRandomEffect), f.dir / "one.mp4");
    const VideoResult two = make(f, smallOptions(kRandomEffect), f.dir / "two.mp4");
    // Two effects are drawn, one for each change between the three pictures.
    ASSERT_EQ(one.effects.size(), 2u);
    EXPECT_EQ(one.effects, two.effects);
    // The duration is in microseconds: three seconds of pictures plus two one-second transitions,
    // the same whichever effects were drawn.
    EXPECT_EQ(one.durationUs, 3'000'000 + 2 * 1'000'000);
    const ReadVideo a = readVideo(f.dir / "one.mp4"), b = readVideo(f.dir / "two.mp4");
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        EXPECT_GE(psnr(a.frames[i], b.frames[i]), 45.0) << i;
}

// Cancelling and failing leave nothing behind, and a file that was there
// keeps its contents.
TEST(VideoTest, CancelAndFailureLeaveNoFile)
{
    VideoFixture f;
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    const fs::path target = out / "show.mp4";
    // A file already at the target, so the test can check that neither a cancelled render nor a
    // failed one replaces it.
    writeFile(target, "an earlier video");

    std::atomic<bool> cancel{false};
    const VideoResult cancelled =
        MakeVideo(f.album, smallOptions(kRandomEffect), target, cancel, [&](const VideoProgress& p) {
            if (p.frame == 5)
                cancel = true;
        });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(readFile(target), "an earlier video");
    // Only the earlier file is in the folder: no partial or temporary output is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    struct Failure {
        const char* name;
        fs::path target;
        const char* message;
    };
    // Each row has a target that cannot be written and the text the thrown Error must contain.
    const Failure failures[] = {
        {"missing folder", f.dir / "no-such-folder" / "show.mp4", "Cannot write the video"},
        {"a folder", out, "Cannot make a video of the type"},
        {"a folder named like a video", [&] { fs::create_directories(out / "dir.mp4"); return out / "dir.mp4"; }(),
         "Is a directory"},
        {"unknown type", out / "show.avi", "Cannot make a video of the type \".avi\""},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.name);
        try {
            make(f, smallOptions(kNoEffect), c.target);
            // Reaching this line means make returned normally, which counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Two entries every time: the earlier video and the dir.mp4 folder. A failed render adds
        // nothing.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
    }
}

// From the catalogue through pictura-cli: a picture that cannot be read is
// left out and one cut short is shown; both are named on standard error,
// and the path is printed.
TEST(VideoTest, CliNamesBadPictures)
{
    VideoFixture f;
    // The binary is found through PICTURA_BIN_DIR. The binary path and the data folder are
    // shell-quoted because they may contain spaces.
    const std::string cli = shellQuote((fs::path(std::getenv("PICTURA_BIN_DIR")) / "pictura-cli").string())
                            + " --data " + shellQuote((f.dir / "data").string());
    writeFile(f.dir / "broken.jpg", "this is no picture");
    const std::string whole = readFile(f.album.pictures[2].path);
    // The first half of a real picture: the file starts like a JPEG but is cut short.
    writeFile(f.dir / "cut.jpg", whole.substr(0, whole.size() / 2));
    const CommandRun album = runCommand(cli + " new-album --parent 0 --name Trip");
    ASSERT_EQ(album.code, 0);
    // new-album prints the new album's id on the first line of its output.
    const std::string id = album.out.substr(0, album.out.find('\n'));
    ASSERT_EQ(runCommand(cli + " add-pictures --album " + id + " " + shellQuote(f.album.pictures[0].path.string())
                         + " " + shellQuote((f.dir / "broken.jpg").string()) + " "
                         + shellQuote((f.dir / "cut.jpg").string()))
                  .code,
              0);

    const fs::path target = f.dir / "trip.mp4";
    const fs::path errors = f.dir / "errors.txt";
    // The subshell sends only standard error to a file, while runCommand captures standard output.
    // 4294967295 is the largest seed the usage checks below accept.
    const CommandRun run = runCommand("(" + cli + " make-video --album " + id + " --out " + shellQuote(target.string())
                                      + " --size 320x240 --fps 29.97 --seed 4294967295 --seconds 1 --effect none"
                                        " --no-captions 2>"
                                      + shellQuote(errors.string()) + ")");
    ASSERT_EQ(run.code, 0) << readFile(errors);
    EXPECT_EQ(run.out, target.string() + "\n");
    const std::string stderrText = readFile(errors);
    EXPECT_NE(stderrText.find("Skipped: "), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("broken.jpg"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("Damaged: the picture \"" + (f.dir / "cut.jpg").string()), std::string::npos)
        << stderrText;

    const ReadVideo video = readVideo(target);
    EXPECT_NEAR(video.fps, 29.97, 0.001);
    // The broken picture is left out and two remain: 2 s at 29.97 fps is 59.94, rounded up to 60
    // frames.
    ASSERT_EQ(video.frames.size(), 60u);
    // Frame 15 falls about half a second into the first picture.
    EXPECT_GE(psnr(video.frames[15], f.composed(0, false)), 35.0);
}

// A wrong command line is told with this command's usage alone; SIGTERM
// stops a render at once, removes its temporary and exits 143.
TEST(VideoTest, CliUsageAndTermination)
{
    VideoFixture f;
    const std::string cli = shellQuote((fs::path(std::getenv("PICTURA_BIN_DIR")) / "pictura-cli").string())
                            + " --data " + shellQuote((f.dir / "data").string());
    const CommandRun album = runCommand(cli + " new-album --parent 0 --name Trip");
    const std::string id = album.out.substr(0, album.out.find('\n'));
    ASSERT_EQ(runCommand(cli + " add-pictures --album " + id + " " + shellQuote(f.album.pictures[0].path.string()))
                  .code,
              0);

    struct Usage {
        const char* arguments;
        const char* message;
    };
    // Each row gives wrong arguments and the message that must open standard error.
    const Usage usages[] = {
        {"--size 321x240", "--size needs an even width and height: 321x240"},
        {"--fps 29.96", "--fps must be 1 to 120, 23.976, 29.97, 59.94 or NUM/DEN: 29.96"},
        {"--fps 121", "--fps must be 1 to 120"},
        {"--seed 4294967296", "--seed must be a number from 0 to 4294967295: 4294967296"},
        {"--seed -1", "--seed must be a number"},
        {"--transition-seconds 0", "--transition-seconds must be a number from 0.1 to 60: 0"},
    };
    const fs::path errors = f.dir / "errors.txt";
    for (const Usage& u : usages) {
        SCOPED_TRACE(u.arguments);
        const CommandRun run = runCommand("(" + cli + " make-video --album " + id + " --out x.mp4 " + u.arguments
                                          + " 2>" + shellQuote(errors.string()) + ")");
        // Exit code 2 marks a usage error.
        EXPECT_EQ(run.code, 2);
        const std::string text = readFile(errors);
        // rfind with position 0 only matches at the start, so the message must be the first thing
        // on standard error.
        EXPECT_EQ(text.rfind(std::string("pictura-cli: ") + u.message, 0), 0u) << text;
        EXPECT_NE(text.find("usage: pictura-cli [--data DIR] make-video --album ID"), std::string::npos) << text;
        // The general usage would also list other commands, such as new-album.
        EXPECT_EQ(text.find("new-album"), std::string::npos) << "only this command's usage";
    }

    // Terminated as soon as its temporary exists (polled, no fixed wait).
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    // Starts an hour-long render in the background, then polls the empty out folder every 10 ms
    // for up to 3000 rounds (30 s) until an entry appears, and sends SIGTERM. wait then yields the
    // exit status: 143 is 128 + 15, the number of SIGTERM.
    const CommandRun run = runCommand(
        "(" + cli + " make-video --album " + id + " --out " + shellQuote((out / "long.mp4").string())
        + " --size 320x240 --seconds 3600 --no-captions 2>/dev/null & pid=$!; cd " + shellQuote(out.string())
        + "; n=0; while [ -z \"$(ls -A)\" ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done; kill -TERM $pid;"
          " wait $pid; echo $?)");
    EXPECT_EQ(run.out, "143\n");
    // An empty folder shows the temporary was removed and no video was written.
    EXPECT_TRUE(fs::is_empty(out));
}

} // namespace
