// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder on its own: frames handed in faster than it encodes them, and
// a file that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QImage>

#include "Error.h"
#include "TempDir.h"
#include "Videoencoder.h"
#include "Videomusic.h"
#include "VideoReader.h"

namespace fs = std::filesystem;
using namespace pictura;
using namespace pictura::test;
using namespace pictura::video;

namespace {

EncoderSettings smallSettings(VideoContainer container)
{
    EncoderSettings settings;
    settings.width = 128;
    settings.height = 96;
    settings.fps = FrameRate{10, 1};
    settings.container = container;
    return settings;
}

QImage flat(QRgb colour)
{
    QImage image(128, 96, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Pictures held for one to several frames, each changed frame handed in
// while the frames before it still wait for the encoder: every frame shows
// its own picture, in order, though the screen image is overwritten as soon
// as it was handed in.
TEST(VideoEncoderTest, HeldFramesKeepTheirPictureInOrder)
{
    struct Case {
        const char* name;
        VideoContainer container;
        const char* extension;
    };
    const Case cases[] = {{"MP4", VideoContainer::Mp4, ".mp4"}, {"WebM", VideoContainer::WebM, ".webm"}};
    const QRgb palette[] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(40, 50, 230),
                            qRgb(240, 240, 240), qRgb(10, 10, 10), qRgb(230, 210, 20)};
    const int holds[] = {0, 1, 0, 2, 0, 0, 5, 1, 0, 3};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / (std::string("held") + c.extension);
        std::vector<QRgb> expected;
        {
            VideoEncoder encoder(file, smallSettings(c.container), nullptr);
            QImage screen;
            for (int change = 0; change < 40; ++change) {
                const QRgb colour = palette[change % std::size(palette)];
                screen = flat(colour);
                encoder.addFrame(screen, false);
                screen.fill(qRgb(255, 0, 255));  // the screen moves on
                expected.push_back(colour);
                for (int k = 0; k < holds[change % std::size(holds)]; ++k) {
                    encoder.addFrame(screen, true);
                    expected.push_back(colour);
                }
            }
            std::atomic<bool> cancel{false};
            ASSERT_TRUE(encoder.finish(cancel));
            EXPECT_EQ(encoder.framesWritten(), static_cast<int>(expected.size()));
        }
        const ReadVideo video = readVideo(file);
        ASSERT_EQ(video.frames.size(), expected.size());
        EXPECT_DOUBLE_EQ(video.fps, 10.0);
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_GE(psnr(video.frames[i], flat(expected[i])), 30.0) << "frame " << i;
    }
}

// A write that fails while the frames are encoded (a full disk; here the
// process's limit of file size) is thrown by a later call instead of being
// lost, and nothing waits for the encoder that stopped.
TEST(VideoEncoderTest, AFailedWriteIsThrownByALaterCall)
{
    TempDir dir;
    EncoderSettings settings = smallSettings(VideoContainer::Mp4);
    settings.width = 320;
    settings.height = 240;
    settings.shownName = "show.mp4";
    QImage noise(settings.width, settings.height, QImage::Format_RGB32);
    std::mt19937 random(7);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = std::min<rlim_t>(before.rlim_max, 256 * 1024);
    void (*signalBefore)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    struct Restore {
        rlimit limit;
        void (*handler)(int);
        ~Restore()
        {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{before, signalBefore};

    int handed = 0;
    try {
        VideoEncoder encoder(dir.path() / "show.mp4", settings, nullptr);
        for (; handed < 300; ++handed) {
            for (int y = 0; y < noise.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x)
                    line[x] = random() | 0xFF000000u;
            }
            encoder.addFrame(noise, false);
        }
        std::atomic<bool> cancel{false};
        encoder.finish(cancel);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write the video \"show.mp4\""), std::string::npos)
            << e.what();
    }
    EXPECT_GT(handed, 0);  // the file was writable when it was opened
}
