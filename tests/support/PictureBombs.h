// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Decompression bombs made in the test: small JPEG files whose frame header
// declares 11585 x 11585 pixels (just under the 128-megapixel limit), so a
// decoder that trusts the header sizes its buffers for a gigabyte. Users of
// this header link pictura_jpegwriter.

#include <cstddef>
#include <stdexcept>

#include <QColor>
#include <QImage>

#include "JpegWriter.h"

namespace pictura::test {

using sample::Bytes;

inline constexpr int kBombSide = 11585;

// The JPEG with the size in its first frame header (SOF0..SOF15 but DHT, JPG
// and DAC) replaced; the coded data stays that of the small picture.
inline Bytes withDeclaredSize(Bytes jpeg, int width, int height)
{
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const unsigned char m = jpeg[i + 1];
        if (jpeg[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC)
            continue;
        // FF Cn, length (2), precision (1), height (2), width (2)
        jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
        jpeg[i + 6] = static_cast<unsigned char>(height & 0xFF);
        jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
        jpeg[i + 8] = static_cast<unsigned char>(width & 0xFF);
        return jpeg;
    }
    throw std::runtime_error("no frame header");
}

inline QImage bombPattern()
{
    QImage image(16, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, QColor(x * 16, y * 16, 90));
    return image;
}

// About 600 bytes: a progressive file, where the decoder keeps every
// coefficient of the declared picture.
inline Bytes progressiveBomb()
{
    sample::JpegOptions options;
    options.progressive = true;
    return withDeclaredSize(sample::encodeJpeg(bombPattern(), options), kBombSide, kBombSide);
}

// The same as four-channel Adobe CMYK.
inline Bytes cmykBomb()
{
    sample::JpegOptions options;
    options.progressive = true;
    options.adobeCmyk = true;
    return withDeclaredSize(sample::encodeJpeg(bombPattern(), options), kBombSide, kBombSide);
}

// A bomb of side x side pixels padded with zero bytes behind its end to
// fileBytes, so that it passes the rule of bytes per pixel: 11000 x 11000 in
// 130 KB is as long as a real picture of that size can be.
inline Bytes paddedBomb(int side, bool progressive, std::size_t fileBytes)
{
    sample::JpegOptions options;
    options.progressive = progressive;
    Bytes bytes = withDeclaredSize(sample::encodeJpeg(bombPattern(), options), side, side);
    if (bytes.size() < fileBytes)
        bytes.resize(fileBytes, 0);
    return bytes;
}

// About 1.4 KB: a plain 16 x 16 picture whose EXIF thumbnail is the
// progressive bomb.
inline Bytes exifThumbnailBomb()
{
    sample::ExifBuilder exif;
    exif.thumbnail(progressiveBomb());
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    return sample::encodeJpeg(bombPattern(), options);
}

} // namespace pictura::test
