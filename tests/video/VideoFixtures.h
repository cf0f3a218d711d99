// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The album, pictures and music the video tests render.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "Common.h"
#include "Pipeline.h"
#include "Makevideo.h"
#include "TempDir.h"
#include "Videoframe.h"

namespace pictura::test {

namespace fs = std::filesystem;
using namespace pictura::video;


inline constexpr int kW = 320;
inline constexpr int kH = 240;
inline constexpr int kFps = 10;

// Smooth pictures (gradients compress without loss of detail) that differ
// strongly from each other; the second is upright, so the frame shows its
// background colour beside it.
inline void writePicture(const fs::path& file, int w, int h, int kind)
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
inline void writeToneWav(const fs::path& file)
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

struct VideoFixture {
    TempDir dir;
    VideoAlbum album;

    VideoFixture()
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

    // The frame a video composes for picture i at the test's size.
    QImage composed(int i, bool captions = true) const
    {
        const VideoPicture& p = album.pictures[static_cast<std::size_t>(i)];
        const QImage picture = DecodePicture(Source::file(p.path), WholePicture()).bitmap;
        QImage frame(kW, kH, QImage::Format_RGB32);
        composeVideoFrame(frame, picture, picture.size(), p.caption, p.backgroundColor, ShowFitVisible, captions);
        return frame;
    }
};

inline VideoOptions smallOptions(int effect)
{
    VideoOptions options;
    options.width = kW;
    options.height = kH;
    options.fps = {kFps, 1};
    options.secondsPerPicture = 1;
    options.effect = effect;
    options.seed = 7;
    return options;
}

inline VideoResult make(const VideoFixture& f, const VideoOptions& options, const fs::path& target)
{
    std::atomic<bool> cancel{false};
    return MakeVideo(f.album, options, target, cancel);
}

} // namespace pictura::test
