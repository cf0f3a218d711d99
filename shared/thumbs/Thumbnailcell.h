// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame of a picture in the thumbnail lists of the manager and the
// viewer.

class QColor;
class QFont;
class QImage;
class QPainter;
class QPoint;
class QString;

namespace pictura {

struct ThumbnailCell {
    bool selected = false;
    // A picture that does not decode gets the broken-picture sign with its
    // name (an empty name: the sign alone).
    bool broken = false;
};

// Draws the frame of side box + 2 at topLeft: a grey line, or a line three
// pixels wide in the highlight colour when selected, around the background;
// inside, the thumbnail (made in device pixels) centred in the box, or the
// broken-picture sign in the font and text colour. A picture without a
// thumbnail yet shows its empty frame.
void DrawThumbnailCell(QPainter& painter, const QPoint& topLeft, int box, const QImage& thumbnail,
                       const ThumbnailCell& cell, const QColor& highlight, const QColor& background,
                       const QString& name, const QFont& font, const QColor& textColor);

} // namespace pictura
