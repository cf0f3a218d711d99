// SPDX-License-Identifier: GPL-3.0-or-later
// A short video of HEIC, AVIF, WebP and PNG pictures held turned (by the
// container for HEIF, by EXIF for the others): every picture upright in its
// frame, over its background colour.
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "FormatWriter.h"
#include "JpegWriter.h"
#include "Makevideo.h"
#include "TempDir.h"
#include "VideoReader.h"

using namespace pictura;
using namespace pictura::video;
namespace fs = std::filesystem;

namespace {

// Stored top half red, bottom half blue: shown turned a quarter clockwise,
// the left half is blue and the right half red.
QImage halves()
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::red);
    for (int y = 24; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

void expectColour(const QImage& frame, int x, int y, QColor want)
{
    const QColor got = frame.pixelColor(x, y);
    EXPECT_NEAR(got.red(), want.red(), 40) << x << "," << y;
    EXPECT_NEAR(got.green(), want.green(), 40) << x << "," << y;
    EXPECT_NEAR(got.blue(), want.blue(), 40) << x << "," << y;
}

} // namespace

TEST(VideoFormats, PicturesOfEveryFormatAreUprightOverTheirBackground)
{
    test::TempDir dir;
    sample::ExifBuilder exif;
    exif.shorts(0, 0x0112, {6});
    sample::FormatOptions byExif;
    byExif.exifBlock = exif.save();
    sample::FormatOptions byContainer;
    byContainer.containerOrientation = 6;
    const sample::Bytes files[] = {
        sample::encodeHeif(halves(), byContainer),
        sample::encodeHeif(halves(), byContainer, true),
        sample::encodeWebp(halves(), byExif),
        sample::encodePng(halves(), byExif),
    };
    const char* const names[] = {"a.heic", "b.avif", "c.webp", "d.png"};
    VideoAlbum album;
    album.name = "Phone";
    for (int i = 0; i < 4; ++i) {
        const fs::path path = dir / names[i];
        test::writeFile(path, std::string(files[i].begin(), files[i].end()));
        VideoPicture picture;
        picture.path = path;
        picture.backgroundColor = 0x0000C000u;  // green
        album.pictures.push_back(picture);
    }
    VideoOptions options;
    options.width = 160;
    options.height = 120;
    options.fps = {10, 1};
    options.secondsPerPicture = 1;
    options.effect = kNoEffect;
    options.captions = false;
    std::atomic<bool> cancel{false};
    const fs::path target = dir / "phone.mp4";
    MakeVideo(album, options, target, cancel);

    const test::ReadVideo video = test::readVideo(target);
    ASSERT_EQ(video.frames.size(), 40u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        // Shown 48 x 64, fit into 160 x 120: 90 x 120 from x = 35 on.
        const QImage& frame = video.frames[static_cast<std::size_t>(i * 10 + 5)];
        expectColour(frame, 55, 60, QColor(0, 0, 255));
        expectColour(frame, 105, 60, QColor(255, 0, 0));
        expectColour(frame, 10, 60, QColor(0, 192, 0));
    }
}
