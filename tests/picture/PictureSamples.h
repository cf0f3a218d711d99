// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the picture tests share: sample pictures and their JPEG bytes, a
// comparison, and a folder to write picture files into.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "JpegWriter.h"
#include "TempDir.h"

namespace pictura::test {

using pictura::sample::Bytes;


// A smooth, non-symmetric pattern: JPEG keeps it close, and a mirrored or
// shifted decode would show.
inline QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<uchar>(255 * x / std::max(1, w - 1));
            row[3 * x + 1] = static_cast<uchar>(255 * y / std::max(1, h - 1));
            row[3 * x + 2] = 90;
        }
    }
    return image;
}

inline QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

inline Bytes jpegOf(const QImage& image, const Bytes& exifBlock = {})
{
    sample::JpegOptions options;
    options.quality = 95;
    options.exifBlock = exifBlock;
    return sample::encodeJpeg(image, options);
}

inline std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Mean absolute difference per channel of two same-size images; 1000 when
// their sizes differ.
inline double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1000;
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < 3 * x.width(); ++c)
            sum += std::abs(int(x.constScanLine(r)[c]) - int(y.constScanLine(r)[c]));
    return sum / (3.0 * x.width() * x.height());
}


class LoadPictureTest : public testing::Test {
protected:
    TempDir dir;

    std::filesystem::path write(const std::string& name, const std::string& bytes)
    {
        writeFile(dir / name, bytes);
        return dir / name;
    }
};

} // namespace pictura::test
