// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting and resampling pictures.
#include "Common.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pictura {

using geometry::ratio;
using geometry::scaled;

// Example: 4000 x 3000 in a 1920 x 1080 box gives rx = 0.48 and ry = 0.36; the smaller, 0.36,
// gives 1440 x 1080.
QSize FitSize(int width, int height, int maxWidth, int maxHeight)
{
    // A picture with no pixels gets an empty size rather than a division by zero.
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    float r = 1.0f;
    // r stays 1 when both sides fit, so a picture is never enlarged.
    if (maxWidth < width || maxHeight < height) {
        const float rx = ratio(maxWidth, width);
        const float ry = ratio(maxHeight, height);
        r = rx < ry ? rx : ry;
    }
    // The floor of 1 keeps thin pictures visible: 10000 x 5 in a 100 x 100 box has r = 0.01, and
    // its height truncates from 0.05 to 0, then becomes 1.
    return QSize(std::max(1, scaled(width, r)), std::max(1, scaled(height, r)));
}

void ScaleToFit(const QImage& source, QImage& destination, int maxWidth, int maxHeight)
{
    if (source.isNull())
        return;
    const QSize size = FitSize(source.width(), source.height(), maxWidth, maxHeight);
    ResampleNearest(source, destination, size.width(), size.height());
}

namespace {

// What a resampling works on: the source in kPictureFormat and a new
// destination of width x height.
std::pair<QImage, QImage> resampleImages(const QImage& source, int width, int height)
{
    // A source already in RGB888 is used as it is; the loops after this read exactly 3 bytes a
    // pixel.
    QImage src = source.format() == kPictureFormat ? source : source.convertToFormat(kPictureFormat);
    QImage out(width, height, kPictureFormat);
    // QImage gives a null image when its memory cannot be allocated; both are checked before any
    // pixel is touched.
    if (out.isNull() || src.isNull())
        throw PictureError("Not enough memory for a " + std::to_string(width) + " x "
                           + std::to_string(height) + " picture");
    return {std::move(src), std::move(out)};
}

} // namespace

// Each pixel of the part maps back through the whole picture's fx and fy, so separately made parts
// join exactly: with a source 1000 wide and width 400, fx = 2.5 and destination column 3 reads
// source column trunc(7.5) = 7.
QImage ResampleNearestPart(const QImage& source, int width, int height, QRect part)
{
    const int w = source.width();
    const int h = source.height();
    auto [src, out] = resampleImages(source, part.width(), part.height());
    const float fx = ratio(w, width);
    const float fy = ratio(h, height);
    // Source columns are computed once and reused for every row.
    std::vector<int> columns(static_cast<std::size_t>(part.width()));
    for (int x = 0; x < part.width(); ++x)
        columns[static_cast<std::size_t>(x)] = std::clamp(scaled(part.left() + x, fx), 0, w - 1);
    for (int y = 0; y < part.height(); ++y) {
        const int sy = std::clamp(scaled(part.top() + y, fy), 0, h - 1);
        const uchar* in = src.constScanLine(sy);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < part.width(); ++x) {
            const uchar* p = in + 3 * columns[static_cast<std::size_t>(x)];
            row[3 * x] = p[0];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[2];
        }
    }
    // out is a structured binding, which return would otherwise copy rather than move.
    return std::move(out);
}

void ResampleNearest(const QImage& source, QImage& destination, int width, int height)
{
    if (source.isNull())
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Only this path keeps the source's own format; every other path gives RGB888.
    if (width == source.width() && height == source.height()) {
        destination = source.copy();
        return;
    }
    destination = ResampleNearestPart(source, width, height, QRect(0, 0, width, height));
}

namespace {

// The source pixels one destination pixel of an axis covers, with weights
// that add up to one.
struct Taps {
    std::vector<int> first;      // per destination pixel: index into pixel/weight
    std::vector<int> pixel;
    std::vector<float> weight;
};

// Destination pixel d covers the source span [d * span, (d + 1) * span), and each source pixel it
// overlaps gets overlap / span as its weight. Example: 5 to 2 gives span 2.5; d = 0 takes pixels
// 0, 1 and 2 at 0.4, 0.4 and 0.2, and d = 1 takes pixels 2, 3 and 4 at 0.2, 0.4 and 0.4.
Taps areaTaps(int from, int to)
{
    Taps taps;
    const double span = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        taps.first.push_back(static_cast<int>(taps.pixel.size()));
        const double start = d * span;
        // Capping end at from keeps floating rounding from opening a tap past the last source
        // pixel.
        const double end = std::min<double>((d + 1) * span, from);
        for (int s = static_cast<int>(start); s < from && s < end; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
            // An overlap that rounding makes zero adds no tap.
            if (covered <= 0)
                continue;
            taps.pixel.push_back(s);
            taps.weight.push_back(static_cast<float>(covered / span));
        }
    }
    // The closing entry makes first[d + 1] the end of d's taps for every d, the last one included.
    taps.first.push_back(static_cast<int>(taps.pixel.size()));
    return taps;
}

} // namespace

void ResampleArea(const QImage& source, QImage& destination, int width, int height)
{
    if (source.isNull())
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto [src, out] = resampleImages(source, width, height);
    const int w = src.width();
    const int h = src.height();
    // The filter is separable, so columns and rows get their taps separately; a pixel's weight is
    // its column weight times its row weight.
    const Taps across = areaTaps(w, width);
    const Taps down = areaTaps(h, height);

    // Row by row of the destination: each source row it covers reduced to
    // the destination's width and added in with its weight. Only two rows of
    // sums are held, so no large buffer is allocated (and freed) per picture.
    auto toByte = [](float v) { return static_cast<uchar>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    std::vector<float> reduced(static_cast<std::size_t>(width) * 3);
    std::vector<float> sum(reduced.size());
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        // Each source row this destination row covers is reduced across and added with its row
        // weight; a row shared by two destination rows is reduced once for each.
        for (int t = down.first[y]; t < down.first[y + 1]; ++t) {
            const uchar* in = src.constScanLine(down.pixel[t]);
            for (int x = 0; x < width; ++x) {
                float r = 0, g = 0, b = 0;
                for (int i = across.first[x]; i < across.first[x + 1]; ++i) {
                    const uchar* p = in + 3 * across.pixel[i];
                    const float k = across.weight[i];
                    r += k * p[0];
                    g += k * p[1];
                    b += k * p[2];
                }
                reduced[3 * x] = r;
                reduced[3 * x + 1] = g;
                reduced[3 * x + 2] = b;
            }
            const float k = down.weight[t];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += k * reduced[i];
        }
        uchar* line = out.scanLine(y);
        // toByte rounds to the nearest value and clamps, so float sums a little above 255 stay
        // 255.
        for (std::size_t i = 0; i < sum.size(); ++i)
            line[i] = toByte(sum[i]);
    }
    // destination is assigned only here, so a throw from resampleImages leaves it unchanged.
    destination = std::move(out);
}

} // namespace pictura
