// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a picture is laid out on a video frame. A video is watched on screens
// of every size, from phones to television sets: the picture is scaled
// smoothly to the rectangle it fills, captions are as large in proportion to
// the frame whatever its size, and they stay inside the title-safe area that
// television sets never crop.

#include <cstdint>

#include <QImage>
#include <QRect>
#include <QSize>

#include "Caption.h"

namespace pictura::video {

// Caption sizes are chosen for a frame of this height.
inline constexpr int kCaptionReferenceHeight = 1080;

// Where a picture of fullSize (as shown) goes on a W x H frame in the show's
// scale type (ShowPictureType): as the show places it, except that a
// picture smaller than the frame is enlarged to fit in "fit visible" too.
QRect videoPlacement(int W, int H, QSize fullSize, int scaleType);

// The part of a W x H frame inside 5 % of each edge.
QRect titleSafeArea(int W, int H);

// The caption as drawn on a frame frameHeight lines high: its font height
// (the editor's 19 pixels when it was never styled) in proportion to that
// height, the chosen size being its size on a 1080-line frame; at least
// 1 pixel.
Caption videoCaption(const Caption& caption, int frameHeight);

// The picture resized to size: reduced by averaging the pixels each output
// pixel covers, enlarged by bilinear interpolation; unchanged when it has
// that size already.
QImage scaleSmoothly(const QImage& picture, QSize size);

// Fills frame with the background colour (0x00BBGGRR), draws the picture
// (decoded at any size up to its fullSize) smoothly scaled where
// videoPlacement puts it and, with captions on, the caption in proportion
// to the frame, inside the title-safe area.
void composeVideoFrame(QImage& frame, const QImage& picture, QSize fullSize, const Caption& caption,
                       std::uint32_t backgroundColor, int scaleType, bool captions);

} // namespace pictura::video
