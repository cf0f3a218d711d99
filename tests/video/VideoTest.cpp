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
#include "Slideshow.h"
#include "Switchpic.h"
#include "TempDir.h"
#include "VideoReader.h"

namespace fs = std::filesystem;
using namespace pictura;
using namespace pictura::test;
using namespace pictura::video;

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kFps = 10;

// Smooth pictures (gradients compress without loss of detail) that differ
// strongly from each other; the second is upright, so the frame shows its
// background colour beside it.
void writePicture(const fs::path& file, int w, int h, int kind)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = x * 255 / w, b = y * 255 / h;
            const QRgb colour = kind == 0 ? qRgb(255 - a / 3, a / 2, 40)
                              : kind == 1 ? qRgb(30, 255 - b / 3, b)
                                          : qRgb(200 - b / 2, 200 - b / 2, 230);
            image.setPixel(x, y, colour);
        }
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG", 95));
}

// A 440 Hz tone, one second, mono 16-bit at 44.1 kHz: shorter than every
// video here, so the music has to repeat, and at another rate than 48 kHz.
void writeToneWav(const fs::path& file)
{
    const std::uint32_t samples = 44100;
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    std::string bytes = "RIFF" + le32(36 + samples * 2) + "WAVE";
    bytes += "fmt " + le32(16) + le16(1) + le16(1) + le32(44100) + le32(88200) + le16(2) + le16(16);
    bytes += "data" + le32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        bytes += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(i * 2 * M_PI * 440 / 44100))));
    writeFile(file, bytes);
}

struct Fixture {
    TempDir dir;
    VideoAlbum album;
    std::vector<ShowPicture> pictures;  // as the show gets them, for composing

    Fixture()
    {
        const int sizes[3][2] = {{400, 300}, {240, 320}, {640, 480}};
        for (int i = 0; i < 3; ++i) {
            const fs::path file = dir / ("p" + std::to_string(i) + ".jpg");
            writePicture(file, sizes[i][0], sizes[i][1], i);
            VideoPicture picture;
            picture.path = file;
            picture.backgroundColor = i == 1 ? 0x00402010u : 0u;
            if (i == 0) {
                picture.caption.setComment("Alps");
                picture.caption.applyDefaultStyle();
            }
            album.pictures.push_back(picture);
        }
        album.name = "Trip";
    }

    // The frame the show composes for picture i at the test's size.
    QImage composed(int i, bool captions = true) const
    {
        ShowPicture picture;
        LoadPicture(album.pictures[static_cast<std::size_t>(i)].path, picture.picture);
        picture.caption = album.pictures[static_cast<std::size_t>(i)].caption;
        picture.backgroundColor = album.pictures[static_cast<std::size_t>(i)].backgroundColor;
        ShowSettings settings;
        settings.ShowComment = captions;
        QImage frame(kW, kH, QImage::Format_RGB32);
        ComposeFrame(frame, picture, settings);
        return frame;
    }
};

VideoOptions smallOptions(int effect)
{
    VideoOptions options;
    options.width = kW;
    options.height = kH;
    options.fps = kFps;
    options.secondsPerPicture = 1;
    options.effect = effect;
    options.seed = 7;
    return options;
}

VideoResult make(const Fixture& f, const VideoOptions& options, const fs::path& target)
{
    std::atomic<bool> cancel{false};
    return MakeVideo(f.album, options, target, cancel);
}

struct MusicCase {
    const char* name;
    const char* music;      // file name of the fixture
    const char* extension;
    const char* videoCodec;
    const char* audioCodec;
    double soundingFrom;  // half a second from here must sound
    double minLevel;
};

class VideoMusicTest : public ::testing::TestWithParam<MusicCase> {};

// The whole file: streams, length, the pictures at their times, the
// transition between them and the music under them.
TEST_P(VideoMusicTest, RendersTheShowWithMusic)
{
    const MusicCase& c = GetParam();
    Fixture f;
    const fs::path music = f.dir / c.music;
    if (std::string(c.music).ends_with(".wav"))
        writeToneWav(music);
    else
        writeOneNoteMidi(music);
    f.album.music = music;
    const fs::path target = f.dir / (std::string("show") + c.extension);

    constexpr int kSlide = 0;  // slide in from the left: 4 pixels a step
    const VideoResult result = make(f, smallOptions(kSlide), target);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_TRUE(result.hasSound);

    const int steps = effectStepCount(kSlide, kW, kH);
    ASSERT_EQ(steps, 80);
    const double seconds = 3 * 1.0 + 2 * steps * 0.008;  // 4.28 s
    const ReadVideo video = readVideo(target);
    ASSERT_TRUE(video.opened);
    EXPECT_EQ(video.videoCodec, c.videoCodec);
    EXPECT_EQ(video.audioCodec, c.audioCodec);
    EXPECT_EQ(video.width, kW);
    EXPECT_EQ(video.height, kH);
    EXPECT_NEAR(video.fps, kFps, 0.01);
    EXPECT_EQ(static_cast<long long>(video.frames.size()), static_cast<long long>(std::ceil(seconds * kFps)));
    EXPECT_EQ(result.frames, static_cast<long long>(video.frames.size()));
    ASSERT_GE(video.frames.size(), 43u);

    const QImage first = f.composed(0), second = f.composed(1), third = f.composed(2);
    EXPECT_GE(psnr(video.frames[0], first), 35.0);
    EXPECT_GE(psnr(video.frames[9], first), 35.0);
    // 1.3 s: 37 steps into the slide that started at 1 s.
    EXPECT_LT(psnr(video.frames[13], first), 20.0);
    EXPECT_LT(psnr(video.frames[13], second), 20.0);
    EXPECT_GE(psnr(video.frames[17], second), 35.0);  // the slide ended at 1.64 s
    EXPECT_GE(psnr(video.frames.back(), third), 35.0);

    EXPECT_NEAR(video.soundSeconds(), video.videoSeconds(), 1.0 / kFps);
    const double sounding = soundLevel(video, c.soundingFrom, c.soundingFrom + 0.5);
    EXPECT_GT(sounding, c.minLevel);
    EXPECT_LT(soundLevel(video, seconds - 0.1, seconds), sounding / 5);  // faded out
}

INSTANTIATE_TEST_SUITE_P(Music, VideoMusicTest,
                         // The one-second tone must have started again by 1.5 s.
                         ::testing::Values(MusicCase{"WavInMp4", "tone.wav", ".mp4", "h264", "aac", 1.5, 0.1},
                                           MusicCase{"MidiInWebm", "tune.mid", ".webm", "vp9", "opus", 0.0, 0.005}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without transitions every frame is one of the composed pictures: the
// change from one to the next falls between two frames.
TEST(VideoTest, NoEffectCutsBetweenFrames)
{
    Fixture f;
    const fs::path target = f.dir / "cuts.mp4";
    VideoOptions options = smallOptions(kNoEffect);
    options.captions = false;
    const VideoResult result = make(f, options, target);
    EXPECT_TRUE(result.effects.empty());
    EXPECT_FALSE(result.hasSound);

    const ReadVideo video = readVideo(target);
    ASSERT_EQ(video.frames.size(), 30u);
    EXPECT_TRUE(video.audioCodec.empty());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(psnr(video.frames[static_cast<std::size_t>(i)], f.composed(i / 10, false)), 35.0);
    }
}

// Random effects come from the seed, as the show's engine draws them: the
// same seed gives the same video, and the length follows the effects.
TEST(VideoTest, RandomEffectsFollowTheSeed)
{
    Fixture f;
    const VideoResult one = make(f, smallOptions(kRandomEffect), f.dir / "one.mp4");
    const VideoResult two = make(f, smallOptions(kRandomEffect), f.dir / "two.mp4");
    ASSERT_EQ(one.effects.size(), 2u);
    EXPECT_EQ(one.effects, two.effects);
    long long steps = 0;
    for (int effect : one.effects)
        steps += effectStepCount(effect, kW, kH);
    EXPECT_EQ(one.durationUs, 3'000'000 + steps * 8000);
    const ReadVideo a = readVideo(f.dir / "one.mp4"), b = readVideo(f.dir / "two.mp4");
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i)
        EXPECT_GE(psnr(a.frames[i], b.frames[i]), 45.0) << i;
}

// Cancelling and failing leave nothing behind, and a file that was there
// keeps its contents.
TEST(VideoTest, CancelAndFailureLeaveNoFile)
{
    Fixture f;
    const fs::path out = f.dir / "out";
    fs::create_directories(out);
    const fs::path target = out / "show.mp4";
    writeFile(target, "an earlier video");

    std::atomic<bool> cancel{false};
    const VideoResult cancelled =
        MakeVideo(f.album, smallOptions(kRandomEffect), target, cancel, [&](const VideoProgress& p) {
            if (p.frame == 5)
                cancel = true;
        });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(readFile(target), "an earlier video");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    struct Failure {
        const char* name;
        fs::path target;
        const char* message;
    };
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
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
    }
}

// From the catalogue through pictura-cli: a picture that cannot be decoded
// is left out and named on standard error; the path is printed.
TEST(VideoTest, CliSkipsAnUndecodablePicture)
{
    Fixture f;
    const std::string cli = shellQuote((fs::path(std::getenv("PICTURA_BIN_DIR")) / "pictura-cli").string())
                            + " --data " + shellQuote((f.dir / "data").string());
    writeFile(f.dir / "broken.jpg", "this is no picture");
    const CommandRun album = runCommand(cli + " new-album --parent 0 --name Trip");
    ASSERT_EQ(album.code, 0);
    const std::string id = album.out.substr(0, album.out.find('\n'));
    ASSERT_EQ(runCommand(cli + " add-pictures --album " + id + " " + shellQuote(f.album.pictures[0].path.string())
                         + " " + shellQuote((f.dir / "broken.jpg").string()) + " "
                         + shellQuote(f.album.pictures[2].path.string()))
                  .code,
              0);

    const fs::path target = f.dir / "trip.mp4";
    const fs::path errors = f.dir / "errors.txt";
    const CommandRun run = runCommand("(" + cli + " make-video --album " + id + " --out " + shellQuote(target.string())
                                      + " --size 320x240 --fps 10 --seconds 1 --effect none --no-captions 2>"
                                      + shellQuote(errors.string()) + ")");
    ASSERT_EQ(run.code, 0) << readFile(errors);
    EXPECT_EQ(run.out, target.string() + "\n");
    const std::string stderrText = readFile(errors);
    EXPECT_NE(stderrText.find("Skipped:"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("broken.jpg"), std::string::npos) << stderrText;

    const ReadVideo video = readVideo(target);
    ASSERT_EQ(video.frames.size(), 20u);
    EXPECT_GE(psnr(video.frames[5], f.composed(0, false)), 35.0);
    EXPECT_GE(psnr(video.frames[15], f.composed(2, false)), 35.0);

    const CommandRun usage = runCommand(cli + " make-video --album " + id + " --out x.mp4 --size 321x240");
    EXPECT_EQ(usage.code, 2);
}

} // namespace
