// SPDX-License-Identifier: GPL-3.0-or-later
// A video looks the same at every frame size: transitions take the same
// time, captions the same share of the frame, and pictures are reduced
// smoothly.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "Common.h"
#include "Makevideo.h"
#include "VideoFixtures.h"
#include "VideoReader.h"
#include "Videoframe.h"

namespace fs = std::filesystem;
using namespace pictura;
using namespace pictura::test;
using namespace pictura::video;

namespace {

void writeFlat(const fs::path& file, QRgb colour)
{
    QImage image(320, 180, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG", 95));
}

// Columns of the frame's middle row that are mostly blue.
double blueShare(const QImage& frame)
{
    int blue = 0;
    for (int x = 0; x < frame.width(); ++x)
        blue += qBlue(frame.pixel(x, frame.height() / 2)) > 128;
    return static_cast<double>(blue) / frame.width();
}

// The same album at 360 lines, 1080 lines and 4K: the same length, and at
// each time the transition has come equally far, though the effect has
// many more steps in the larger frames.
TEST(VideoFrameTest, TransitionsTakeTheSameTimeAtEverySize)
{
    TempDir dir;
    writeFlat(dir / "red.jpg", qRgb(255, 0, 0));
    writeFlat(dir / "blue.jpg", qRgb(0, 0, 255));
    VideoAlbum album;
    album.pictures = {{dir / "red.jpg", {}, 0}, {dir / "blue.jpg", {}, 0}};
    const QSize sizes[] = {{640, 360}, {1920, 1080}, {3840, 2160}};
    constexpr int kStrip = 9;  // the new picture uncovered from the left
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.height());
        VideoOptions options;
        options.width = size.width();
        options.height = size.height();
        options.fps = {4, 1};
        options.secondsPerPicture = 0.5;
        options.transitionSeconds = 1;
        options.effect = kStrip;
        options.captions = false;
        std::atomic<bool> cancel{false};
        const fs::path target = dir / "show.mp4";
        const VideoResult result = MakeVideo(album, options, target, cancel);
        EXPECT_EQ(result.durationUs, 2'000'000);
        const ReadVideo video = readVideo(target);
        ASSERT_EQ(video.frames.size(), 8u);
        // 0.5 s: the transition starts with the picture before; 1.0 s:
        // half-way; 1.5 s: the new picture whole.
        const double expected[] = {0, 0, 0, 0.25, 0.5, 0.75, 1, 1};
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(blueShare(video.frames[i]), expected[i], 0.02) << "frame " << i;
    }
}

// The caption's box of text pixels (white on black).
QRect textBox(const QImage& frame)
{
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGreen(frame.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A caption is the same share of the frame at every size, the size chosen
// being its size at 1080 lines, and it stays in the title-safe area in
// every corner.
TEST(VideoFrameTest, CaptionsScaleWithTheFrameInsideTheSafeArea)
{
    Caption caption;
    caption.applyDefaultStyle();  // 19 pixels
    caption.font.height = -48;
    caption.setComment("Lake at dusk");
    for (int corner = 0; corner < 4; ++corner) {
        caption.position = corner;
        std::vector<double> shares;
        for (const QSize size : {QSize(640, 360), QSize(1920, 1080), QSize(3840, 2160)}) {
            SCOPED_TRACE(std::to_string(corner) + " at " + std::to_string(size.height()));
            QImage frame(size, QImage::Format_RGB32);
            composeVideoFrame(frame, QImage(), QSize(), caption, 0, ShowFitVisible, true);
            const QRect text = textBox(frame);
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(titleSafeArea(size.width(), size.height()).contains(text)) << text.x() << "," << text.y();
            shares.push_back(static_cast<double>(text.height()) / size.height());
        }
        EXPECT_NEAR(shares[0], shares[2], 0.006);
        EXPECT_NEAR(shares[1], shares[2], 0.003);
    }
    EXPECT_EQ(videoCaption(caption, 1080).font.height, -48);
    EXPECT_EQ(videoCaption(caption, 2160).font.height, -96);
    caption.font.height = 0;  // never styled: the editor's 19 pixels
    EXPECT_EQ(videoCaption(caption, 540).font.height, -10);
}

// On a video frame a small picture fills the frame when the scale type is
// "fit visible" (a show would keep it at its size); the other types place
// it as the show does.
TEST(VideoFrameTest, SmallPicturesAreEnlargedToFit)
{
    struct Case {
        const char* name;
        QSize picture;
        int scaleType;
        QRect expected;
    };
    const Case cases[] = {
        {"fit, small and wide", {160, 90}, ShowFitVisible, {0, 0, 640, 360}},
        {"fit, small and upright", {90, 160}, ShowFitVisible, {218, 0, 203, 360}},
        {"fit, large", {1280, 960}, ShowFitVisible, {80, 0, 480, 360}},
        {"original size", {160, 90}, ShowOriginalSize, {240, 135, 160, 90}},
        {"full screen", {160, 90}, ShowFullScreen, {0, 0, 640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoPlacement(640, 360, c.picture, c.scaleType), c.expected);
    }
}

// Fine lines, 1 pixel wide, in a picture reduced by 3.125: each must be
// seen, lighter, in every row of the frame (sampling single pixels would
// drop most of them), and at high quality the held frame must match a
// smooth reduction of the whole picture closely (the decoder's own
// reduction rings around such lines).
TEST(VideoFrameTest, FineLinesSurviveTheReduction)
{
    TempDir dir;
    QImage lines(1000, 750, QImage::Format_RGB888);
    lines.fill(Qt::white);
    for (int x = 7; x < lines.width(); x += 25)
        for (int y = 0; y < lines.height(); ++y)
            lines.setPixel(x, y, qRgb(0, 0, 0));
    const fs::path file = dir / "lines.jpg";
    ASSERT_TRUE(lines.save(QString::fromStdString(file.string()), "JPG", 98));
    VideoAlbum album;
    album.pictures = {{file, {}, 0}};
    VideoOptions options;
    options.width = 320;
    options.height = 240;
    options.fps = {5, 1};
    options.secondsPerPicture = 1;
    options.captions = false;
    options.quality = VideoQuality::High;
    std::atomic<bool> cancel{false};
    MakeVideo(album, options, dir / "lines.mp4", cancel);
    const ReadVideo video = readVideo(dir / "lines.mp4");
    ASSERT_EQ(video.frames.size(), 5u);
    const QImage& frame = video.frames[2];

    for (int y = 20; y < 220; y += 10) {
        SCOPED_TRACE(y);
        for (int k = 0; k < 40; ++k) {
            const int x = static_cast<int>((7 + 25 * k) / 3.125);
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, qGreen(frame.pixel(std::clamp(x + dx, 0, 319), y)));
            EXPECT_LT(darkest, 230) << "line " << k;
            EXPECT_GT(darkest, 100) << "line " << k;
        }
    }
    const QImage decoded = DecodePicture(Source::file(file), WholePicture()).bitmap;
    const QImage smooth = decoded.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GE(psnr(frame, smooth), 45.0);
}

} // namespace
