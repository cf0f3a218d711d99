// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videoframe.h"
#include "Captiondraw.h"

// Standard library
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Qt
#include <QPainter>

// Project
#include "Colorref.h"
#include "Common.h"

namespace pictura::video {

namespace {

// Used by videoCaption for a caption whose font height is 0, and taken there as a negative height
// so it goes through the same sign handling as a styled caption with a negative height.
constexpr int kUnstyledCaptionHeight = 19;

// Draws picture at `at` on the frame, clipped to it. A 24-bit picture is
// copied into a 32-bit frame row by row: drawing it with a painter would
// first convert all of it (a third more memory than the picture, 33 MB at
// 4K).
void copyInto(QImage& frame, const QImage& picture, QPoint at)
{
    // The row copy below handles only a 32-bit RGB frame with a 24-bit RGB picture; any other pair
    // of formats is drawn with QPainter.
    if (frame.format() != QImage::Format_RGB32 || picture.format() != QImage::Format_RGB888) {
        QPainter(&frame).drawImage(at, picture);
        return;
    }
    // Clipping to the frame lets the picture start off the frame. With at = (-10, 0), area.left()
    // is 0 and reading starts at picture column 10, which is byte 30 of the row.
    const QRect area = QRect(at, picture.size()) & frame.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* in = picture.constScanLine(y - at.y()) + 3 * (area.left() - at.x());
        // qRgb gives each written pixel full alpha, so the frame stays opaque RGB32.
        auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x, in += 3)
            out[x] = qRgb(in[0], in[1], in[2]);
    }
}

} // namespace

QRect videoPlacement(int W, int H, QSize fullSize, int scaleType)
{
    const QRect placed = PlacementRect(W, H, fullSize.width(), fullSize.height(), scaleType);
    if (scaleType == ShowOriginalSize || scaleType == ShowFullScreen || placed.isEmpty())
        return placed;
    // A placement that already spans the frame's whole width or height is kept as the show
    // computed it.
    if (placed.width() >= W || placed.height() >= H)
        return placed;  // already touches two edges
    // The largest scale that fits both ways. For a 1920 x 1080 frame and an 800 x 600 picture, r =
    // min(2.4, 1.8) = 1.8, giving 1440 x 1080 at x = 240, y = 0.
    const double r = std::min(static_cast<double>(W) / fullSize.width(),
                              static_cast<double>(H) / fullSize.height());
    // The clamp keeps rounding from giving a 0-pixel side or one a pixel wider than the frame.
    const int w = std::clamp(static_cast<int>(std::lround(fullSize.width() * r)), 1, W);
    const int h = std::clamp(static_cast<int>(std::lround(fullSize.height() * r)), 1, H);
    return QRect((W - w) / 2, (H - h) / 2, w, h);
}

QRect titleSafeArea(int W, int H)
{
    // For 1920 x 1080 the margins are 96 and 54, leaving a 1728 x 972 area; the max() below keeps
    // at least 1 pixel on tiny frames.
    const int x = static_cast<int>(std::lround(W * 0.05));
    const int y = static_cast<int>(std::lround(H * 0.05));
    return QRect(x, y, std::max(W - 2 * x, 1), std::max(H - 2 * y, 1));
}

Caption videoCaption(const Caption& caption, int frameHeight)
{
    Caption scaled = caption;
    // The height is scaled by its magnitude and the sign is put back afterwards. For example, -19
    // on a 2160-line frame gives 19 * 2160 / 1080 = 38, so -38; on a 720-line frame it gives
    // 12.67, rounded to 13.
    const long long height = caption.font.height == 0 ? -kUnstyledCaptionHeight : caption.font.height;
    const long long pixels = std::max(
        1LL, std::llround(static_cast<double>(std::llabs(height)) * frameHeight / kCaptionReferenceHeight));
    // The record's own range; the drawing caps silly sizes further.
    const auto kept = static_cast<std::int32_t>(std::min(pixels, 1LL << 30));
    scaled.font.height = height < 0 ? -kept : kept;
    return scaled;
}

QImage scaleSmoothly(const QImage& picture, QSize size)
{
    if (picture.size() == size || picture.isNull())
        return picture;
    // Area averaging is used only when neither side grows. A size that shrinks one side and
    // enlarges the other goes to Qt's smooth scaling.
    if (size.width() <= picture.width() && size.height() <= picture.height()) {
        QImage reduced;
        ResampleArea(picture, reduced, size.width(), size.height());
        return reduced;
    }
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void composeVideoFrame(QImage& frame, const QImage& picture, QSize fullSize, const Caption& caption,
                       std::uint32_t backgroundColor, int scaleType, bool captions)
{
    const int W = frame.width();
    const int H = frame.height();
    // The frame is filled first because the placed picture need not cover it (letterbox bars, or
    // no picture at all).
    frame.fill(colorFromRef(backgroundColor));
    // An empty fullSize falls back to the decoded picture's own size.
    const QRect placed = videoPlacement(W, H, fullSize.isEmpty() ? picture.size() : fullSize, scaleType);
    if (!placed.isEmpty() && !picture.isNull())
        copyInto(frame, scaleSmoothly(picture, placed.size()), placed.topLeft());
    QPainter painter(&frame);
    if (captions) {
        const QRect safe = titleSafeArea(W, H);
        // Translating makes the caption's origin the safe area's corner, and DrawCaption is given
        // only the safe area's size to lay it out in.
        painter.translate(safe.topLeft());
        DrawCaption(painter, videoCaption(caption, H), safe.width(), safe.height());
    }
}

} // namespace pictura::video
