// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a picture on a screen-sized canvas.
#include "Place.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Common.h"

namespace pictura {

using geometry::ratio;
using geometry::scaled;

// For a 4000x3000 picture on a 1920x1080 canvas in a fitting mode, ry is the smaller ratio, so the
// height fills the 1080 rows and the width follows at about 1440, centred at x = (1920 - 1440) / 2
// = 240.
QRect PlacementRect(int canvasWidth, int canvasHeight, int width, int height, int scaleMode,
                    bool preview)
{
    // An empty or negative size yields an empty rectangle, which drawPlaced treats as nothing to
    // draw.
    if (width <= 0 || height <= 0)
        return QRect();
    // Integer division truncates toward zero, so a picture one pixel taller than the canvas gets a
    // y offset of (1080 - 1081) / 2 = 0, not -1.
    const QRect original((canvasWidth - width) / 2, (canvasHeight - height) / 2, width, height);
    if (scaleMode == ShowOriginalSize)
        return original;
    if (scaleMode == ShowFullScreen)
        return QRect(0, 0, canvasWidth, canvasHeight);
    // Outside the preview, a side equal to the canvas does not fit, so a 1920-wide picture on a
    // 1920-wide canvas is still scaled and centred.
    const bool fits = preview ? (width <= canvasWidth && height <= canvasHeight)
                              : (width < canvasWidth && height < canvasHeight);
    if (fits)
        return original;
    const float rx = ratio(canvasWidth, width);
    const float ry = ratio(canvasHeight, height);
    // The smaller ratio keeps both sides within the canvas.
    const float r = rx < ry ? rx : ry;
    // A 10000 x 1 picture would otherwise scale its height to 0 and vanish.
    const int nw = std::max(1, scaled(width, r));
    const int nh = std::max(1, scaled(height, r));
    return QRect((canvasWidth - nw) / 2, (canvasHeight - nh) / 2, nw, nh);
}

namespace {

// Draws picture stretched to target; only the part of it on the canvas is
// stretched, so a picture reduced for the screen and placed at its original
// size (far larger than the screen) costs no more than the screen.
void drawPlaced(QPainter& canvas, int canvasWidth, int canvasHeight, const QRect& target,
                const QImage& picture)
{
    if (target.isEmpty())
        return;
    // A picture already at its target size is drawn directly, without resampling.
    if (target.size() == picture.size()) {
        canvas.drawImage(target.topLeft(), picture);
        return;
    }
    // Only the on-canvas part is resampled; translating it by the target's corner gives the part
    // in the stretched picture's coordinates.
    const QRect visible = target & QRect(0, 0, canvasWidth, canvasHeight);
    if (visible.isEmpty())
        return;
    canvas.drawImage(visible.topLeft(), ResampleNearestPart(picture, target.width(), target.height(),
                                                            visible.translated(-target.topLeft())));
}

} // namespace

void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  int scaleMode)
{
    PlacePicture(canvas, canvasWidth, canvasHeight, picture, picture.size(), scaleMode);
}

void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  QSize fullSize, int scaleMode)
{
    if (picture.isNull())
        return;
    // The rectangle comes from fullSize while picture may be smaller, so drawPlaced stretches it
    // into that rectangle.
    drawPlaced(canvas, canvasWidth, canvasHeight,
               PlacementRect(canvasWidth, canvasHeight, fullSize.width(), fullSize.height(),
                             scaleMode, false),
               picture);
}

void PlacePicturePreview(QPainter& canvas, int canvasWidth, int canvasHeight,
                         const QImage& picture, int scaleMode)
{
    if (picture.isNull())
        return;
    drawPlaced(canvas, canvasWidth, canvasHeight,
               PlacementRect(canvasWidth, canvasHeight, picture.width(), picture.height(),
                             scaleMode, true),
               picture);
}

void PlacePicture(QImage& canvas, const QImage& picture, int scaleMode)
{
    // The painter ends when it goes out of scope at the function's end.
    QPainter painter(&canvas);
    PlacePicture(painter, canvas.width(), canvas.height(), picture, scaleMode);
}

} // namespace pictura
