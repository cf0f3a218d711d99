// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing a caption block's comment over a picture: the show, its previews
// and the video frames draw it alike.

#include <QFont>
#include <QRect>

#include "Caption.h"

class QPainter;

namespace pictura {

// The font to draw a caption with: pixel size from the height (a record that
// was never styled gets the editor's 19 pixels), weight, italic, underline,
// strike-out and face name.
QFont captionFont(const LogFont& font);

// Where DrawCaption puts the comment on a W x H area: the comment is measured
// with word breaking at W / 2 and placed in the block's corner, touching the
// left, top and bottom edges and keeping 10 pixels from the right edge. An
// empty comment gives an empty rectangle.
QRect captionRect(const Caption& block, int W, int H);

// Draws the comment of the block over whatever the painter's device holds,
// with a transparent background, in the block's font and text colour. "&" is
// drawn as itself; an empty comment draws nothing.
void DrawCaption(QPainter& dc, const Caption& block, int W, int H);
// The same for a block kept as raw bytes.
inline void DrawCaption(QPainter& dc, const CaptionBlock& block, int W, int H)
{
    DrawCaption(dc, Caption::fromBytes(block), W, H);
}

} // namespace pictura
