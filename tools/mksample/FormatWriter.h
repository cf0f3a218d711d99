// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// HEIF, AVIF, WebP and PNG writing for test fixtures and the benchmark set:
// pictures with the parts cameras and phones add (a turn, an EXIF block, an
// ICC profile, a stored thumbnail, alpha). Throws std::runtime_error when an
// encoder fails.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "JpegWriter.h"

namespace pictura::sample {

struct FormatOptions {
    int quality = 90;
    // HEIF/AVIF: the container's turn as an EXIF orientation (1 ... 8):
    // the picture shows as `image` turned so. Ignored elsewhere.
    int containerOrientation = 1;
    Bytes exifBlock;    // "Exif\0\0" + TIFF data, or empty
    QByteArray icc;     // ICC profile, or empty
    int thumbnailSide = 0;  // HEIF/AVIF: a thumbnail item this large; 0 for none
    bool alpha = false;     // keep the image's alpha channel
    bool lossless = false;  // WebP: lossless
};

// HEVC (HEIC) or AV1 (AVIF) in a HEIF container, through libheif.
Bytes encodeHeif(const QImage& image, const FormatOptions& options = {}, bool avif = false);
// WebP through libwebp, its EXIF and ICCP chunks through libwebpmux.
Bytes encodeWebp(const QImage& image, const FormatOptions& options = {});
// An animated WebP of the frames (100 ms each).
Bytes encodeAnimatedWebp(const std::vector<QImage>& frames);
// PNG through Qt's writer (16 bits for 64-bit images), the EXIF block as an
// eXIf chunk, the profile as iCCP.
Bytes encodePng(const QImage& image, const FormatOptions& options = {});
// An interlaced (Adam7) PNG of 8-bit RGB, or RGBA when options.alpha, which
// Qt's writer does not make: written here, every line unfiltered.
Bytes encodeInterlacedPng(const QImage& image, const FormatOptions& options = {});

} // namespace pictura::sample
