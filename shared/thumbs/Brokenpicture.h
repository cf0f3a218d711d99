// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cell of a picture that does not decode: the thumbnail lists draw this in
// the picture's frame so that the picture stays visible and selectable.

class QColor;
class QFont;
class QPainter;
class QRect;
class QString;

namespace pictura {

// Draws a torn-picture symbol in the box (centred, or above the name when one
// is given) and the file name, cut with an ellipsis to the box's width, along
// its bottom in the font and text colour.
void DrawBrokenPicture(QPainter& painter, const QRect& box, const QString& name, const QFont& font,
                       const QColor& textColor);

} // namespace pictura
