// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Placing a picture on a screen-sized canvas in one of the show's scale
// modes (ShowPictureType): geometry exact as Common.h describes it.

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace pictura {

// Where PlacePicture draws a width x height picture on a canvasWidth x
// canvasHeight canvas in the given scale mode: the target rectangle (offsets
// may be negative in original size). preview = true is the comment preview's
// variant, which keeps a picture unscaled when it fits with a side equal to
// the canvas. A fit-visible side that would truncate to 0 is 1 pixel.
QRect PlacementRect(int canvasWidth, int canvasHeight, int width, int height,
                    int scaleMode, bool preview = false);

// Draws picture onto the canvas (painter's device area canvasWidth x
// canvasHeight) as the scale mode says; the caller has filled the background.
// Stretching samples nearest-neighbour. A null picture draws nothing.
void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  int scaleMode);
// The same for a picture decoded at a reduced size (FrameDecoder): placed
// where its fullSize original would go and stretched to that rectangle.
void PlacePicture(QPainter& canvas, int canvasWidth, int canvasHeight, const QImage& picture,
                  QSize fullSize, int scaleMode);
// The comment preview's variant (see PlacementRect).
void PlacePicturePreview(QPainter& canvas, int canvasWidth, int canvasHeight,
                         const QImage& picture, int scaleMode);
// Convenience: the canvas is a whole image.
void PlacePicture(QImage& canvas, const QImage& picture, int scaleMode);

} // namespace pictura
