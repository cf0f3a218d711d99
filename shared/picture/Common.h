// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every picture operation shares: its error, its pixel format and
// size limits, the show's scale modes, and fitting and resampling. Reading a
// picture goes through the pipeline (Pipeline.h), placing one on a canvas
// through Place.h.
//
// Bitmaps are QImage. Everything the pipeline delivers and everything
// ResampleNearest makes are QImage::Format_RGB888 (24 bits, bytes R, G, B).
//
// Geometry is exact: ratios are integer quotients rounded to single precision,
// products are truncated toward zero, halving for centring truncates toward
// zero. A one-pixel difference shows on the screen.
//
// All functions are stateless and may run on any thread with images the
// caller owns. Failures throw PictureError whose text names the file and the
// reason.

#include <cmath>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Error.h"

namespace pictura {

class PictureError : public Error {
public:
    using Error::Error;
};

// Pixel format of every picture the pipeline delivers and of every resampled
// bitmap.
constexpr QImage::Format kPictureFormat = QImage::Format_RGB888;

// Pictures are refused before any pixel memory is allocated when a side
// exceeds kMaxPictureSide or the pixel count exceeds kMaxPicturePixels
// (128 megapixels, about 400 MB at 24 bits).
constexpr int kMaxPictureSide = 65500;
constexpr long long kMaxPicturePixels = 128LL * 1024 * 1024;

// The show's scale modes (setting ShowPictureType); any other value means
// fit visible.
enum ShowPictureType : int {
    ShowOriginalSize = 0,
    ShowFullScreen = 1,
    ShowFitVisible = 2,
};

// The size ScaleToFit gives a width x height picture in a maxWidth x maxHeight
// box: unchanged when it fits, otherwise reduced by the smaller of the two
// single-precision ratios, each side truncated. A side that would truncate to
// 0 (a very thin picture) is 1 pixel.
QSize FitSize(int width, int height, int maxWidth, int maxHeight);

// Makes destination a copy of source reduced to fit the box, keeping the
// aspect ratio (FitSize); a source that fits is copied at its own size.
// A null source leaves destination unchanged.
void ScaleToFit(const QImage& source, QImage& destination, int maxWidth, int maxHeight);

// Makes destination a kPictureFormat copy of source resized to width x height
// by nearest-neighbour sampling: fx = w / width rounded to single precision,
// source column = trunc(x * fx) clamped to the picture (rows likewise). Same
// size gives an unchanged copy (in source's own format). A null source leaves
// destination unchanged; a width or height under 1 counts as 1. source is not
// modified.
void ResampleNearest(const QImage& source, QImage& destination, int width, int height);

// Makes destination a kPictureFormat copy of source resized to width x height
// by averaging the source pixels each destination pixel covers, each in
// proportion to the area it covers: a smooth reduction for thumbnails, made
// on the calling thread alone (several list workers at once would otherwise
// crowd each other out in the shared pool Qt's own smooth scaling uses). A
// null source leaves destination unchanged.
void ResampleArea(const QImage& source, QImage& destination, int width, int height);

// The part `part` (within 0, 0, width, height) of source resized to width x
// height by ResampleNearest: each pixel is the one the whole resized picture
// has there, and only the part is made.
QImage ResampleNearestPart(const QImage& source, int width, int height, QRect part);

namespace geometry {

// A ratio of two integers rounded to single precision, as all picture
// geometry uses it.
inline float ratio(int numerator, int denominator)
{
    return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

// A side times a single-precision ratio, truncated toward zero.
inline int scaled(int side, float r)
{
    return static_cast<int>(std::trunc(static_cast<double>(side) * static_cast<double>(r)));
}

} // namespace geometry

} // namespace pictura

#include "Place.h"
