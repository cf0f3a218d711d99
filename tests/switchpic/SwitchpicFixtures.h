// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QImage>
#include <QPoint>

namespace pictura::test {

// The new picture: every pixel tells its own position, so a piece copied to
// the wrong place shows.
inline QImage makeNewPicture(int W, int H)
{
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] = 0xff000000u | (static_cast<quint32>(x & 0xfff) << 12) | static_cast<quint32>(y & 0xfff);
    }
    return image;
}

// The old picture on the screen: differs from the new one at every pixel.
inline QImage makeOldPicture(int W, int H)
{
    QImage image = makeNewPicture(W, H);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] ^= 0x00ffffffu;
    }
    return image;
}

// First pixel (row by row) where the images differ; none when they are equal.
inline std::optional<QPoint> firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x])
                return QPoint(x, y);
    }
    return std::nullopt;
}

} // namespace pictura::test
