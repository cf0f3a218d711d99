// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JPEG files much longer than their heads, for readers that take a picture's
// head first and the rest only when they need it. Users of this header link
// pictura_jpegwriter.

#include <cstddef>
#include <cstdint>

#include <QImage>

#include "JpegWriter.h"

namespace pictura::test {

using sample::Bytes;

// A gradient with grain all over: its JPEG holds hundreds of bytes per line.
inline QImage grainyPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int base[3] = {255 * x / w, 255 * y / h, 90};
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1664525u + 1013904223u;
                row[3 * x + c] = static_cast<uchar>(base[c] / 2 + (seed >> 25));
            }
        }
    }
    return image;
}

// Segments inserted right after a JPEG's start (before its EXIF data, so its
// head grows by count * length), filled with end-of-picture markers: a
// reader that loses its place in them stops there.
inline Bytes withSegmentsFirst(const Bytes& jpeg, int count, std::size_t length)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>((length + 2) >> 8),
                               static_cast<std::uint8_t>((length + 2) & 0xFF)});
        for (std::size_t j = 0; j < length; ++j)
            out.push_back(j % 2 ? 0xD9 : 0xFF);
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace pictura::test
